/*
 * Registers CanvasGroup with the reflection system under its Behaviour base and binds its four
 * public settings to field names.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Reflect.h"

namespace engine {

TR_REGISTER_TYPE(CanvasGroup, Behaviour) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace engine

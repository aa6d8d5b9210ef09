/*
 * Registers the group's four settings as reflected fields of a Behaviour type.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Reflect.h"

namespace engine {

TR_REGISTER_TYPE(CanvasGroup, Behaviour) {
    TR_FIELD(alpha);
    TR_FIELD(interactable);
    TR_FIELD(blocksRaycasts);
    TR_FIELD(ignoreParentGroups);
}

}  // namespace engine

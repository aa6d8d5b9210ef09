/*
 * Reflects color and raycastTarget but not the widget tint, and searches for the canvas afresh on
 * every call.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TR_REGISTER_TYPE(Graphic, Behaviour) {
    TR_FIELD(color);
    TR_FIELD(raycastTarget);
}

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>(true) : nullptr; }

}  // namespace engine

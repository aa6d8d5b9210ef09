/*
 * Sends pointer clicks and presses from code through one check before onClick is invoked.
 */
#include "engine/ui/Button.h"

#include "engine/core/Reflect.h"

namespace engine {

TR_REGISTER_TYPE(Button, Selectable) { TR_FIELD(onClick); }

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine

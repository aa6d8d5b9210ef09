#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Runs onClick when pressed and released over it while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // What a click does, for code that presses the button itself.
    void Press();
};

}  // namespace engine

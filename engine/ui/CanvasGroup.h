#pragma once

#include "engine/core/Component.h"

namespace engine {

// Settings for everything at and below its object: alpha multiplies into what is drawn,
// interactable=false switches every selectable off, blocksRaycasts=false lets the pointer
// through. Groups above count too unless ignoreParentGroups is set. A disabled group does
// nothing.
class CanvasGroup final : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace engine

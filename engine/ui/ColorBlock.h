#pragma once

#include "engine/math/Color.h"

namespace engine {

// The tint a selectable gives its graphic in each state, times colorMultiplier.
struct ColorBlock {
    Color normalColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1.0f);
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
    float colorMultiplier = 1.0f;
};

}  // namespace engine

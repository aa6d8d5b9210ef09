#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger on the screen as of this frame. A touch that ended or was cancelled is listed for
// the frame it ended in and gone the frame after.
struct Touch {
    // Small and stable while the finger stays down; freed ids are given out again, lowest first.
    int32_t fingerId = 0;
    // Screen pixels from the bottom-left corner.
    Vector2 position;
    // Where the touch began.
    Vector2 startPosition;
    // Movement since the previous frame.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int32_t tapCount = 1;
};

}  // namespace engine

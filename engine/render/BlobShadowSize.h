#pragma once

#include "engine/math/Bounds.h"

namespace engine {

// Soft blob shadows go under things about the size of a vehicle; roads, ground and buildings are
// flat or too large to read as one soft patch.
struct BlobShadowSize {
    static constexpr float MAX_HALF_SIZE = 7.0f;
    static constexpr float MIN_HEIGHT = 0.25f;
    static constexpr float MAX_HEIGHT = 8.0f;

    // For a box in the world.
    static bool Fits(const Bounds& world) {
        const float height = world.extents.y * 2.0f;
        return height >= MIN_HEIGHT && height <= MAX_HEIGHT && world.extents.x <= MAX_HALF_SIZE &&
               world.extents.z <= MAX_HALF_SIZE;
    }
    // Whether a box of these local extents could fit once turned about the vertical or a little
    // tilted: the sum of the two flat extents never shrinks under a turn.
    static bool MayFit(const Bounds& local) {
        return local.extents.y * 2.0f <= MAX_HEIGHT * 1.25f && local.extents.x + local.extents.z <= 2.0f * MAX_HALF_SIZE;
    }
};

}  // namespace engine

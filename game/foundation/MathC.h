#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Rect.h"

namespace game {

struct BoundsG;

// Constants and clip tests shared by the track geometry.
struct MathC {
    enum class ClipStatus : int32_t { Inside = 0, Overlapping = 1, Outside = 2 };

    static constexpr float ToDegrees = 57.29578f;
    static constexpr float ToRadians = 0.017453292f;
    static constexpr float Epsilon = 0.00001f;
    static constexpr float SqrEpsilon = Epsilon * Epsilon;

    static float RateLimit(float prevValue, float value, float posRateLimit, float negRateLimit);

    static ClipStatus GetClipStatus(const BoundsG& a, const BoundsG& b);  // defined in BoundsG.h

    // Both tests are inclusive on every edge, unlike the boxes' Contains.
    static bool RectContains(const engine::Rect& r1, const engine::Rect& r2);
    static bool RectIntersect(const engine::Rect& r1, const engine::Rect& r2);
    static ClipStatus GetClipStatus(const engine::Rect& a, const engine::Rect& b);

    // Shortest text that reads back to the same float, always with "." as the decimal point.
    static std::string FormatFloat(float value);
};

}  // namespace game

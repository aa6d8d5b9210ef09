/*
 * Stateless float helpers for clamping, interpolation, wrapping and rounding, with the angle
 * factors used by the quaternion code. The larger helpers build on Clamp, Clamp01 and Repeat.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// Scalar helpers in the engine's conventions: angles in degrees at interfaces, clamped lerps.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Epsilon = 1.17549435e-38f;

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Equal ends return 0 instead of dividing by zero. Reversed ends work too: from 20 to 10, the
    // value 15 gives 0.5.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    static float MoveTowards(float current, float target, float maxDelta) {
        // Snapping to the target prevents overshoot: from 0 to 1 in steps of 0.3 gives 0.3, 0.6,
        // 0.9, then 1.
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + (target > current ? maxDelta : -maxDelta);
    }
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static float Abs(float v) { return std::fabs(v); }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static bool Approximately(float a, float b) {
        // The tolerance scales with the larger value; the tiny floor lets 0 equal 0 under the
        // strict comparison.
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-37f);
    }
    // Floor makes negatives wrap upwards: Repeat(-1, 5) is 4.
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    static float PingPong(float t, float length) {
        // With length 5, 7 stays 7 in the doubled range and folds back to 3.
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
};

}  // namespace engine

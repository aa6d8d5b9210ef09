/*
 * Limits how fast a value may change, classifies one rectangle against another, and prints floats
 * as text.
 */
#include "game/foundation/MathC.h"

#include <charconv>

#include "game/foundation/BoundsG.h"

namespace game {

// Both limits are positive sizes: from 10 towards 20 with posRateLimit 3 gives 13, from 10 towards
// 0 with negRateLimit 4 gives 6.
float MathC::RateLimit(float prevValue, float value, float posRateLimit, float negRateLimit) {
    float delta = value - prevValue;
    if (delta > posRateLimit) return prevValue + posRateLimit;
    if (delta < -negRateLimit) return prevValue - negRateLimit;
    return value;
}

bool MathC::RectContains(const engine::Rect& r1, const engine::Rect& r2) {
    return r1.xMin() <= r2.xMin() && r1.yMin() <= r2.yMin() && r2.xMax() <= r1.xMax() && r2.yMax() <= r1.yMax();
}

bool MathC::RectIntersect(const engine::Rect& r1, const engine::Rect& r2) {
    return r2.xMin() <= r1.xMax() && r2.yMin() <= r1.yMax() && r1.xMin() <= r2.xMax() && r1.yMin() <= r2.yMax();
}

MathC::ClipStatus MathC::GetClipStatus(const engine::Rect& a, const engine::Rect& b) {
    // Containment is tested first because a contained rectangle also passes RectIntersect.
    if (RectContains(a, b)) return ClipStatus::Inside;
    if (RectIntersect(a, b)) return ClipStatus::Overlapping;
    return ClipStatus::Outside;
}

std::string MathC::FormatFloat(float value) {
    char buffer[32];
    // The shortest form of a float fits well within 32 characters. to_chars writes no terminator,
    // so the length comes from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

}  // namespace game

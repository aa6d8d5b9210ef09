/*
 * Holds the vector operations that need square roots, trigonometry, rotations or text. Normalize
 * is the base: normalized runs it on a copy, Angle takes the arccosine of two such copies, and
 * Rotate uses Angle to turn one vector part of the way to another. Parse cuts text at commas and
 * hands each piece to ParseComponent, so bad input becomes zeros instead of an error.
 */
#include "game/foundation/Vector3G.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "game/foundation/MathC.h"
#include "game/foundation/QuaternionG.h"

namespace game {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A component that is not entirely one finite number reads 0.
float ParseComponent(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // from_chars rejects a leading plus, so it is removed first; without the check for a following
    // minus, "+-5" would then read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return 0.0f;
    }
    if (text.empty()) return 0.0f;
    float value = 0.0f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0.0f;
    return value;
}

}  // namespace

float Vector3G::magnitude() const { return std::sqrt(sqrMagnitude()); }

float Vector3G::Normalize() {
    float sqr = sqrMagnitude();
    // Stops before the division below could blow up on a zero or tiny length.
    if (sqr < MathC::SqrEpsilon) return 0.0f;
    float length = std::sqrt(sqr);
    ScaleBy(1.0f / length);
    return length;
}

Vector3G Vector3G::normalized() const {
    Vector3G copy = *this;
    copy.Normalize();
    return copy;
}

float Vector3G::Angle(const Vector3G& v0, const Vector3G& v1) {
    float c = Dot(v0.normalized(), v1.normalized());
    // Rounding pushes the dot product of parallel unit vectors just past 1.
    c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    return std::acos(c) * MathC::ToDegrees;
}

float Vector3G::Distance(const Vector3G& v0, const Vector3G& v1) { return (v1 - v0).magnitude(); }

Vector3G Vector3G::Lerp(const Vector3G& from, const Vector3G& to, float t) {
    // Limits t to 0..1, so the result stays between the two ends: from 0 to 10, t 0.25 gives 2.5
    // and t 3 gives 10.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return from * (1.0f - t) + to * t;
}

Vector3G Vector3G::Rotate(const Vector3G& from, const Vector3G& to, float t) {
    Vector3G axis = Cross(from, to);
    // Parallel vectors have a cross product near zero and so no usable axis; they get the target
    // itself, whatever t is. Here t is not limited to 0..1.
    if (axis.sqrMagnitude() > 0.001f) return QuaternionG::AngleAxis(Angle(from, to) * t, axis) * from;
    return to;
}

Vector3G Vector3G::Parse(std::string_view str) {
    float values[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        size_t comma = str.find(',');
        values[i] = ParseComponent(str.substr(0, comma));
        // Ends at the last component, so "1,2" gives (1, 2, 0); text after a third comma is
        // ignored.
        if (comma == std::string_view::npos) break;
        str.remove_prefix(comma + 1);
    }
    return {values[0], values[1], values[2]};
}

std::string Vector3G::ToString() const {
    return "(" + MathC::FormatFloat(x) + ", " + MathC::FormatFloat(y) + ", " + MathC::FormatFloat(z) + ")";
}

}  // namespace game

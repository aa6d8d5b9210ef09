/*
 * Provides a three-float vector that converts implicitly to and from the engine's own, so game
 * code can do its arithmetic here and pass results across without casts. The operators return new
 * vectors, while Normalize, Set, Negate, ScaleBy, IncrementBy and DecrementBy change the object in
 * place. Simple arithmetic is constexpr and defined here; work needing roots, angles or text is
 * only declared. The comparison helpers test component by component, either requiring all three to
 * hold or accepting any one.
 */
#pragma once

#include <string>
#include <string_view>

#include "engine/math/Vector3.h"

namespace game {

struct Vector3G {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3G() = default;
    constexpr Vector3G(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    constexpr Vector3G(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Not explicit, and neither is the conversion below: this pair is what lets either vector type
    // stand in for the other.
    constexpr Vector3G(const engine::Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    constexpr operator engine::Vector3() const { return {x, y, z}; }

    static constexpr Vector3G zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3G one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3G right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3G up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3G forward() { return {0.0f, 0.0f, 1.0f}; }

    float magnitude() const;
    // Needs no square root, so it is the cheaper choice for comparing lengths: (3, 4, 0) gives 25,
    // where magnitude gives 5.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // Returns the old length, or 0 (leaving the vector as it is) when it is too short to have a direction.
    float Normalize();
    // Works on a copy, so a vector too short to normalize comes back unchanged, not as a unit
    // vector.
    Vector3G normalized() const;

    constexpr Vector3G operator+(const Vector3G& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vector3G operator-(const Vector3G& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector3G operator-() const { return {-x, -y, -z}; }
    constexpr Vector3G operator*(float s) const { return {x * s, y * s, z * s}; }
    // Divides once and multiplies three times, so results can differ in the last bit from dividing
    // each component. The divisor is not checked; the caller must not pass 0.
    constexpr Vector3G operator/(float s) const { return *this * (1.0f / s); }
    // Compares components exactly, with no tolerance, so two results that differ by rounding are
    // unequal.
    constexpr bool operator==(const Vector3G&) const = default;

    constexpr void Set(float x_, float y_, float z_) {
        x = x_;
        y = y_;
        z = z_;
    }
    // The new values are computed as arguments before Set stores the first one, so no component is
    // read after being overwritten.
    constexpr void Negate() { Set(-x, -y, -z); }
    constexpr void ScaleBy(float s) { Set(x * s, y * s, z * s); }
    constexpr void IncrementBy(const Vector3G& v) { Set(x + v.x, y + v.y, z + v.z); }
    constexpr void DecrementBy(const Vector3G& v) { Set(x - v.x, y - v.y, z - v.z); }

    static constexpr float Dot(const Vector3G& v0, const Vector3G& v1) {
        return v0.x * v1.x + v0.y * v1.y + v0.z * v1.z;
    }
    static constexpr Vector3G Cross(const Vector3G& v0, const Vector3G& v1) {
        // Order matters: right by up gives forward, (0, 0, 1), and swapping the arguments flips
        // the sign. Parallel vectors give zero.
        return {v0.y * v1.z - v0.z * v1.y, v0.z * v1.x - v0.x * v1.z, v0.x * v1.y - v0.y * v1.x};
    }
    // Degrees. Parallel vectors give 0, not NaN.
    static float Angle(const Vector3G& v0, const Vector3G& v1);
    static float Distance(const Vector3G& v0, const Vector3G& v1);
    static constexpr float SqrDistance(const Vector3G& v0, const Vector3G& v1) { return (v1 - v0).sqrMagnitude(); }
    static Vector3G Lerp(const Vector3G& from, const Vector3G& to, float t);
    static Vector3G Rotate(const Vector3G& from, const Vector3G& to, float t);
    // "x,y,z" with "." as the decimal point; missing or unreadable components are 0.
    static Vector3G Parse(std::string_view str);

    // The All tests are not a full ordering: for (1, 5, 0) and (2, 3, 1) both LessAll and
    // GreaterAll are false, because y disagrees with x and z. Do not use them as a sort order.
    static constexpr bool LessAll(const Vector3G& v1, const Vector3G& v2) {
        return v1.x < v2.x && v1.y < v2.y && v1.z < v2.z;
    }
    static constexpr bool LessEqualAll(const Vector3G& v1, const Vector3G& v2) {
        return v1.x <= v2.x && v1.y <= v2.y && v1.z <= v2.z;
    }
    static constexpr bool GreaterAll(const Vector3G& v1, const Vector3G& v2) {
        return v1.x > v2.x && v1.y > v2.y && v1.z > v2.z;
    }
    static constexpr bool GreaterEqualAll(const Vector3G& v1, const Vector3G& v2) {
        return v1.x >= v2.x && v1.y >= v2.y && v1.z >= v2.z;
    }
    // One matching component is enough, so LessAny and GreaterAny can both be true for the same
    // pair, as with (1, 5, 0) and (2, 3, 1).
    static constexpr bool LessAny(const Vector3G& v1, const Vector3G& v2) {
        return v1.x < v2.x || v1.y < v2.y || v1.z < v2.z;
    }
    static constexpr bool LessEqualAny(const Vector3G& v1, const Vector3G& v2) {
        return v1.x <= v2.x || v1.y <= v2.y || v1.z <= v2.z;
    }
    static constexpr bool GreaterAny(const Vector3G& v1, const Vector3G& v2) {
        return v1.x > v2.x || v1.y > v2.y || v1.z > v2.z;
    }
    static constexpr bool GreaterEqualAny(const Vector3G& v1, const Vector3G& v2) {
        return v1.x >= v2.x || v1.y >= v2.y || v1.z >= v2.z;
    }

    std::string ToString() const;
};

// Allows the scalar on the left as well; it forwards to the member operator, so both orders give
// the same result.
constexpr Vector3G operator*(float s, const Vector3G& v) { return v * s; }

}  // namespace game

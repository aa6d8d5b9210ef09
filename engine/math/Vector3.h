/*
 * Three-component float vector used for positions, directions, sizes and scales across the maths
 * types. Operators and helpers return new values, while Normalize, the compound assignments and
 * the mutable index change the vector in place. Everything is defined in the header, and the
 * constexpr parts can be used in constants.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    // Leaving out z puts a two-component position on the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        // Vectors of length 1e-5 or less become zero instead of being divided by a tiny number.
        // Callers can test for that zero, as Quaternion::LookRotation does.
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    // There is no range check: any index other than 0 or 1 selects z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order sets the sign: Cross(right, up) is forward, and Cross(up, right) is back. Parallel
    // inputs give zero.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // Returning the target itself avoids overshoot and rounding leftovers. The zero test also
        // protects the division below when maxDelta is negative.
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        float m = v.magnitude();
        // Shortens without turning: (6, 8, 0) limited to 5 has length 10 and becomes (3, 4, 0).
        return m > maxLength ? v / m * maxLength : v;
    }
    // Works per component, so the result may equal neither input: (1, 5, 0) and (3, 2, 0) give (1,
    // 2, 0). Bounds uses this and Max to merge corners.
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    static float Angle(const Vector3& a, const Vector3& b);

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

// Unsigned angle in degrees, from 0 to 180, whatever the lengths. Being defined outside the class
// in a header, it needs inline to avoid duplicate definitions.
inline float Vector3::Angle(const Vector3& a, const Vector3& b) {
    float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    // A zero vector has no direction, so the angle is reported as 0 instead of dividing by zero.
    if (denom < 1e-15f) return 0.0f;
    float c = Dot(a, b) / denom;
    // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
    c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    return std::acos(c) * 57.29578f;
}

}  // namespace engine

/*
 * Rotation type used to turn vectors, chain rotations and convert to and from Euler angles. Its
 * formulas assume unit length, which the plain constructor doesn't enforce; normalized() restores
 * it.
 */
#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// Unit rotation, vector part first. Euler angles are in degrees, applied z, then x, then y.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    // Negating the vector part gives the inverse only for a unit quaternion, as there is no
    // division by the squared length.
    static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Angle(const Quaternion& a, const Quaternion& b);

    Vector3 eulerAngles() const;
    Quaternion normalized() const;

    // The right operand acts first: (a * b) * v equals a * (b * v), so swapping operands generally
    // changes the result.
    constexpr Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vector3 operator*(const Vector3& v) const;
    // Compares components exactly, so q and -q differ here although they rotate alike; Angle gives
    // 0 for that pair.
    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine

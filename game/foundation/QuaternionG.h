/*
 * Value type for rotations, convertible both ways with the engine's quaternion, so either can be
 * passed where the other is expected. The arithmetic works on the four components alone and keeps
 * no unit length, while the rotation routines expect it. Code that sums or scales quaternions
 * therefore calls Normalize before using the result as a rotation. The in-place methods and those
 * with an output parameter give the same results as the ones returning a value.
 */
#pragma once

#include <string>

#include "engine/math/Quaternion.h"
#include "game/foundation/AngleAxisG.h"
#include "game/foundation/Vector3G.h"

namespace game {

// Vector part first, scalar part last. Rotations apply as q·(v, 0)·conjugate(q).
struct QuaternionG {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr QuaternionG() = default;
    constexpr QuaternionG(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr QuaternionG(const engine::Quaternion& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
    constexpr operator engine::Quaternion() const { return {x, y, z, w}; }

    static constexpr QuaternionG identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Takes its arguments by value, so the in-place methods can pass expressions of the very
    // fields being overwritten.
    constexpr void Set(float x_, float y_, float z_, float w_) {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    // The conjugate: the inverse of a unit quaternion only.
    constexpr QuaternionG inverse() const { return {-x, -y, -z, w}; }
    constexpr void Invert() { Set(-x, -y, -z, w); }
    // A quaternion too short to normalize becomes the identity.
    void Normalize();
    QuaternionG normalized() const;

    static QuaternionG AngleAxis(float angle, const Vector3G& axis);
    // The angle is in degrees, and the axis may have a length other than 1, as it is normalized on
    // the way.
    static QuaternionG AngleAxis(const AngleAxisG& angleAxis) { return AngleAxis(angleAxis.angle, angleAxis.axis); }
    void SetAngleAxis(float angle, const Vector3G& axis) { *this = AngleAxis(angle, axis); }
    void SetAngleAxis(const AngleAxisG& angleAxis) { *this = AngleAxis(angleAxis); }
    AngleAxisG angleAxis() const;

    static QuaternionG LookRotation(const Vector3G& forward, const Vector3G& up);
    static QuaternionG LookRotation(const Vector3G& forward) { return LookRotation(forward, Vector3G::up()); }

    // Hamilton product: q1 is applied first, then q0 (this).
    constexpr QuaternionG operator*(const QuaternionG& q) const {
        // The order matters: (1, 0, 0, 0) times (0, 1, 0, 0) gives (0, 0, 1, 0), and swapping the
        // two gives (0, 0, -1, 0).
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vector3G operator*(const Vector3G& v) const;
    // The product is complete before o is written, so v and o may be the same vector.
    void Rotate(const Vector3G& v, Vector3G& o) const { o = *this * v; }

    constexpr QuaternionG operator+(const QuaternionG& q) const { return {x + q.x, y + q.y, z + q.z, w + q.w}; }
    constexpr QuaternionG operator-(const QuaternionG& q) const { return {x - q.x, y - q.y, z - q.z, w - q.w}; }
    constexpr QuaternionG operator-() const { return {-x, -y, -z, -w}; }
    constexpr QuaternionG operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr QuaternionG operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    // Exact comparison of components: q and -q turn a vector alike yet compare unequal.
    constexpr bool operator==(const QuaternionG&) const = default;

    constexpr void Negate() { Set(-x, -y, -z, -w); }
    constexpr void ScaleBy(float s) { Set(x * s, y * s, z * s, w * s); }
    constexpr void IncrementBy(const QuaternionG& q) { Set(x + q.x, y + q.y, z + q.z, w + q.w); }
    constexpr void DecrementBy(const QuaternionG& q) { Set(x - q.x, y - q.y, z - q.z, w - q.w); }

    // With itself this gives the squared length, which Normalize uses. Between unit quaternions it
    // is the cosine of the angle separating them in four dimensions, half the angle of the
    // rotation between them; a negative value tells Slerp to flip one end.
    static constexpr float Dot(const QuaternionG& q0, const QuaternionG& q1) {
        return q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    }
    // t is not clamped, so callers may extrapolate.
    static QuaternionG Slerp(const QuaternionG& q0, const QuaternionG& q1, float t);
    // o may be q0 or q1, since it is assigned only after the blend is computed.
    static void Slerp(const QuaternionG& q0, const QuaternionG& q1, float t, QuaternionG& o) { o = Slerp(q0, q1, t); }
    // One explicit step of dq/dt = ½·(ω, 0)·q, with ω in radians per second.
    static QuaternionG Integrate(const QuaternionG& rotation, const Vector3G& omega, float dt);

    std::string ToString() const;
};

constexpr QuaternionG operator*(float s, const QuaternionG& q) { return q * s; }

}  // namespace game

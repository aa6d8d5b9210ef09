/*
 * Builds, blends, compares and decomposes rotations. AngleAxis is the base of Euler, and
 * eulerAngles reverses Euler's order, so the two must change together. Interpolation and Angle
 * treat q and -q as the same rotation, and results that could drift in length go through
 * normalized().
 */
#include "engine/math/Quaternion.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.normalized();
    // Quaternions hold the half angle: 90 degrees about up gives y and w of about 0.707. The axis
    // needn't be unit length but must be longer than 1e-5, or it normalizes to zero.
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Rotation about z first, then x, then y: q = qy * qx * qz.
    Quaternion qx = AngleAxis(xDeg, Vector3::right());
    Quaternion qy = AngleAxis(yDeg, Vector3::up());
    Quaternion qz = AngleAxis(zDeg, Vector3::forward());
    return qy * qx * qz;
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q(x, y, z);
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(Dot(*this, *this));
    if (n < 1e-10f) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // Flipping b when the dot product is negative blends along the shorter arc.
    float s = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    Quaternion r(a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t,
                 a.w + (b.w * s - a.w) * t);
    return r.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    float c = Dot(a, b);
    Quaternion bb = b;
    if (c < 0.0f) {
        c = -c;
        bb = {-b.x, -b.y, -b.z, -b.w};
    }
    // Nearly equal rotations make sin(theta) approach zero, so the division below would lose
    // precision; a normalized lerp is almost identical there.
    if (c > 0.9995f) return Lerp(a, bb, t);
    float theta = std::acos(c);
    float sn = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sn;
    float wb = std::sin(t * theta) / sn;
    return Quaternion(a.x * wa + bb.x * wb, a.y * wa + bb.y * wb, a.z * wa + bb.z * wb, a.w * wa + bb.w * wb)
        .normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::fabs(Dot(a, b));
    // Rounding can lift the dot product above 1, where acos returns NaN. Differences under about
    // 0.16 degrees then read as 0.
    d = d > 1.0f ? 1.0f : d;
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    // A forward parallel to up gives a zero cross product, so world right replaces up.
    if (r.sqrMagnitude() < 1e-12f) r = Vector3::Cross(Vector3::right(), f).normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is well away from zero, then divides by it.
    // The identity has trace 3, so s = 4 and w = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): q = qy * qx * qz.
    float sinX = 2.0f * (w * x - y * z);
    sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // Near x = 90 or -90 degrees, y and z turn about the same line, so only their combination is
    // recoverable. It goes into y: Euler(90, 50, 20) reads back as about (90, 30, 0).
    if (std::fabs(sinX) > 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * Mathf::Rad2Deg;
        ez = 0.0f;
    } else {
        ex = std::asin(sinX) * Mathf::Rad2Deg;
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * Mathf::Rad2Deg;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * Mathf::Rad2Deg;
    }
    // Negative angles gain a full turn, so -30 reads back as 330.
    auto wrap = [](float a) { return a < 0.0f ? a + 360.0f : a; };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace engine

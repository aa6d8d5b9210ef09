/*
 * Builds, reads back, blends and applies rotations held as quaternions, taking and returning
 * angles in degrees but working in radians. Rotating a vector and Slerp expect unit quaternions.
 * Integrate and the near branch of Slerp renormalize, because adding quaternions changes their
 * length.
 */
#include "game/foundation/QuaternionG.h"

#include <cmath>

#include "game/foundation/MathC.h"
#include "game/foundation/Matrix4x4G.h"

namespace game {

void QuaternionG::Normalize() {
    float sqr = Dot(*this, *this);
    if (sqr < MathC::SqrEpsilon) {
        *this = identity();
        return;
    }
    ScaleBy(1.0f / std::sqrt(sqr));
}

QuaternionG QuaternionG::normalized() const {
    QuaternionG copy = *this;
    copy.Normalize();
    return copy;
}

QuaternionG QuaternionG::AngleAxis(float angle, const Vector3G& axis) {
    // The product acts on both sides of a vector, so each side carries half the angle: 90 degrees
    // about y gives about (0, 0.707, 0, 0.707).
    float half = angle * MathC::ToRadians * 0.5f;
    Vector3G v = axis.normalized() * std::sin(half);
    return {v.x, v.y, v.z, std::cos(half)};
}

AngleAxisG QuaternionG::angleAxis() const {
    // Only a quaternion whose scalar part leaves [-1, 1] is normalized first; acos would give NaN otherwise.
    QuaternionG q = std::fabs(w) > 1.0f ? normalized() : *this;
    float cw = q.w < -1.0f ? -1.0f : (q.w > 1.0f ? 1.0f : q.w);
    float angle = 2.0f * std::acos(cw) * MathC::ToDegrees;
    float s = std::sqrt(1.0f - cw * cw);
    Vector3G axis(q.x, q.y, q.z);
    // Near 0 or 360 degrees s vanishes, so the vector part is returned undivided and is not of
    // unit length.
    if (s >= MathC::Epsilon) axis = axis / s;
    return {angle, axis};
}

QuaternionG QuaternionG::LookRotation(const Vector3G& forward, const Vector3G& up) {
    Vector3G f = forward.normalized();
    Vector3G r = Vector3G::Cross(up.normalized(), f).normalized();
    // f and r are perpendicular unit vectors, so u needs no normalizing.
    Vector3G u = Vector3G::Cross(f, r);
    // The rotation taking x, y and z to r, u and f is the one of the matrix with those rows.
    Matrix4x4G m;
    m.SetXAxis(r);
    m.SetYAxis(u);
    m.SetZAxis(f);
    return m.rotation();
}

Vector3G QuaternionG::operator*(const Vector3G& v) const {
    // The conjugate does not cancel length: a quaternion of length 2 would scale v by 4.
    QuaternionG p = *this * QuaternionG(v.x, v.y, v.z, 0.0f) * inverse();
    return {p.x, p.y, p.z};
}

QuaternionG QuaternionG::Slerp(const QuaternionG& q0, const QuaternionG& q1, float t) {
    float c = Dot(q0, q1);
    QuaternionG end = q1;
    // q and -q are the same rotation, so flipping the end takes the shorter arc.
    if (c < 0.0f) {
        end = -q1;
        c = -c;
    }
    // Close ends blend linearly, which keeps the division by sinTheta away from 0.
    if (c >= 0.95f) return (q0 + (end - q0) * t).normalized();
    float theta = std::acos(c);
    float sinTheta = std::sin(theta);
    return q0 * (std::sin((1.0f - t) * theta) / sinTheta) + end * (std::sin(t * theta) / sinTheta);
}

QuaternionG QuaternionG::Integrate(const QuaternionG& rotation, const Vector3G& omega, float dt) {
    QuaternionG spin = QuaternionG(omega.x, omega.y, omega.z, 0.0f) * rotation;
    return (rotation + spin * (0.5f * dt)).normalized();
}

std::string QuaternionG::ToString() const {
    return "(" + MathC::FormatFloat(x) + ", " + MathC::FormatFloat(y) + ", " + MathC::FormatFloat(z) + ", " +
           MathC::FormatFloat(w) + ")";
}

}  // namespace game

#pragma once

#include "engine/math/Matrix4x4.h"
#include "game/foundation/AngleAxisG.h"
#include "game/foundation/QuaternionG.h"
#include "game/foundation/Vector3G.h"

namespace game {

// Row-vector convention: a point transforms as p·M. Rows 0 to 2 are the images of the x, y and z axes, row 3
// is the translation. The floats lie in memory in field order, which is also the engine matrix's memory order,
// so conversion either way copies them unchanged.
struct Matrix4x4G {
    float m00 = 1.0f, m01 = 0.0f, m02 = 0.0f, m03 = 0.0f;
    float m10 = 0.0f, m11 = 1.0f, m12 = 0.0f, m13 = 0.0f;
    float m20 = 0.0f, m21 = 0.0f, m22 = 1.0f, m23 = 0.0f;
    float m30 = 0.0f, m31 = 0.0f, m32 = 0.0f, m33 = 1.0f;

    constexpr Matrix4x4G() = default;
    constexpr Matrix4x4G(float _00, float _01, float _02, float _03, float _10, float _11, float _12, float _13,
                         float _20, float _21, float _22, float _23, float _30, float _31, float _32, float _33)
        : m00(_00),
          m01(_01),
          m02(_02),
          m03(_03),
          m10(_10),
          m11(_11),
          m12(_12),
          m13(_13),
          m20(_20),
          m21(_21),
          m22(_22),
          m23(_23),
          m30(_30),
          m31(_31),
          m32(_32),
          m33(_33) {}
    Matrix4x4G(const engine::Matrix4x4& m);
    operator engine::Matrix4x4() const;

    static constexpr Matrix4x4G identity() { return {}; }
    static constexpr Matrix4x4G zero() { return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }

    constexpr bool operator==(const Matrix4x4G&) const = default;

    Matrix4x4G transposed() const;
    void Transpose() { *this = transposed(); }
    float determinant() const;
    // All zero when the matrix is singular.
    Matrix4x4G inverse() const;
    // Returns false and leaves the matrix unchanged when it is singular.
    bool Invert();
    // For affine matrices only: inverts the 3x3 part and the translation.
    Matrix4x4G inverseFast() const;
    bool InvertFast();

    constexpr Vector3G xAxis() const { return {m00, m01, m02}; }
    constexpr Vector3G yAxis() const { return {m10, m11, m12}; }
    constexpr Vector3G zAxis() const { return {m20, m21, m22}; }
    constexpr Vector3G position() const { return {m30, m31, m32}; }
    constexpr void SetXAxis(const Vector3G& v) {
        m00 = v.x;
        m01 = v.y;
        m02 = v.z;
    }
    constexpr void SetYAxis(const Vector3G& v) {
        m10 = v.x;
        m11 = v.y;
        m12 = v.z;
    }
    constexpr void SetZAxis(const Vector3G& v) {
        m20 = v.x;
        m21 = v.y;
        m22 = v.z;
    }
    constexpr void SetPosition(const Vector3G& v) {
        m30 = v.x;
        m31 = v.y;
        m32 = v.z;
    }
    Vector3G scale() const;
    void SetScale(const Vector3G& s);
    QuaternionG rotation() const;
    void SetRotation(const QuaternionG& q) { SetTRS(position(), q, scale()); }
    AngleAxisG angleAxis() const { return rotation().angleAxis(); }
    void SetAngleAxis(const AngleAxisG& a) { SetTRS(position(), a, scale()); }

    // Scale first, then rotation, then translation.
    static Matrix4x4G TRS(const Vector3G& t, const QuaternionG& q, const Vector3G& s);
    static Matrix4x4G TRS(const Vector3G& t, const AngleAxisG& a, const Vector3G& s);
    void SetTRS(const Vector3G& t, const QuaternionG& q, const Vector3G& s) { *this = TRS(t, q, s); }
    void SetTRS(const Vector3G& t, const AngleAxisG& a, const Vector3G& s) { *this = TRS(t, a, s); }
    // Places an object at eye with its z axis towards target.
    static Matrix4x4G LookAt(const Vector3G& eye, const Vector3G& target, const Vector3G& up);

    // m1 * m0 applies m0 first, then m1.
    Matrix4x4G operator*(const Matrix4x4G& m0) const;
    void Append(const Matrix4x4G& m0) { *this = *this * m0; }
    void Prepend(const Matrix4x4G& m1) { *this = m1 * *this; }

    constexpr Vector3G MultiplyPoint3x4(float px, float py, float pz) const {
        return {px * m00 + py * m10 + pz * m20 + m30, px * m01 + py * m11 + pz * m21 + m31,
                px * m02 + py * m12 + pz * m22 + m32};
    }
    constexpr Vector3G MultiplyPoint3x4(const Vector3G& p) const { return MultiplyPoint3x4(p.x, p.y, p.z); }
    constexpr void MultiplyPoint3x4(const Vector3G& p, Vector3G& o) const { o = MultiplyPoint3x4(p.x, p.y, p.z); }
    constexpr Vector3G operator*(const Vector3G& p) const { return MultiplyPoint3x4(p.x, p.y, p.z); }

    constexpr Vector3G MultiplyVector(float vx, float vy, float vz) const {
        return {vx * m00 + vy * m10 + vz * m20, vx * m01 + vy * m11 + vz * m21, vx * m02 + vy * m12 + vz * m22};
    }
    constexpr Vector3G MultiplyVector(const Vector3G& v) const { return MultiplyVector(v.x, v.y, v.z); }
    constexpr void MultiplyVector(const Vector3G& v, Vector3G& o) const { o = MultiplyVector(v.x, v.y, v.z); }

    // Projective: divides by w, which callers keep away from 0.
    constexpr Vector3G MultiplyPoint(float px, float py, float pz) const {
        float w = px * m03 + py * m13 + pz * m23 + m33;
        return MultiplyPoint3x4(px, py, pz) / w;
    }
    constexpr Vector3G MultiplyPoint(const Vector3G& p) const { return MultiplyPoint(p.x, p.y, p.z); }
    constexpr void MultiplyPoint(const Vector3G& p, Vector3G& o) const { o = MultiplyPoint(p.x, p.y, p.z); }
};

}  // namespace game

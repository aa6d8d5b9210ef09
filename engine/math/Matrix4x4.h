/*
 * A 4x4 transform type for placing, projecting and combining, whose operations all share one
 * column-major array. With column vectors, the right-hand matrix of a product acts first, so A * B
 * applies B and then A.
 */
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// Column-vector convention (p' = M p), stored column by column: m[c * 4 + r] is row r, column c.
struct Matrix4x4 {
    // A default matrix is the identity, which identity() relies on.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float operator()(int row, int col) const { return m[col * 4 + row]; }
    float& operator()(int row, int col) { return m[col * 4 + row]; }

    static Matrix4x4 identity() { return Matrix4x4(); }
    static Matrix4x4 zero() {
        Matrix4x4 r;
        // Clears the ones that the default constructor put on the diagonal.
        for (float& v : r.m) v = 0.0f;
        return r;
    }
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& q, const Vector3& s);
    static Matrix4x4 Translate(const Vector3& t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    bool operator==(const Matrix4x4& o) const;

    Vector3 MultiplyPoint(const Vector3& p) const;
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    // Translation is column 3, rows 0 to 2, hence indices 3 * 4 + 0 to 3 * 4 + 2.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
};

}  // namespace engine

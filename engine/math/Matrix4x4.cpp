/*
 * Builds, combines and applies 4x4 transforms for column vectors, with the translation in column
 * 3. In a * b the right-hand matrix acts first. Most code addresses elements by (row, column);
 * equality and the inverse work on the flat array m instead. Points, directions and full
 * four-component vectors each have their own multiply, which differ in how they treat translation
 * and the bottom row.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

// Equals translate * rotate * scale: each column is a rotated axis times that axis's scale, so
// scaling happens first. The quaternion must have unit length, as nothing here normalises it. For
// a quarter turn about z, z = w = 0.707, so r(0, 0) is 0 and r(1, 0) is 1 before scaling: the x
// axis turns onto y.
Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r;
    r(0, 0) = (1 - 2 * (y * y + z * z)) * s.x;
    r(1, 0) = (2 * (x * y + w * z)) * s.x;
    r(2, 0) = (2 * (x * z - w * y)) * s.x;
    r(3, 0) = 0;
    r(0, 1) = (2 * (x * y - w * z)) * s.y;
    r(1, 1) = (1 - 2 * (x * x + z * z)) * s.y;
    r(2, 1) = (2 * (y * z + w * x)) * s.y;
    r(3, 1) = 0;
    r(0, 2) = (2 * (x * z + w * y)) * s.z;
    r(1, 2) = (2 * (y * z - w * x)) * s.z;
    r(2, 2) = (1 - 2 * (x * x + y * y)) * s.z;
    r(3, 2) = 0;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    r(3, 3) = 1;
    return r;
}

// The field of view is vertical and in degrees; aspect is width over height. Depth maps to -1 at
// zNear and 1 at zFar after the divide by w. With zNear 1 and zFar 3 the depth terms are -2 and
// -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1. The two planes must differ and aspect
// must not be zero.
Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    Matrix4x4 r = zero();
    float f = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Copies -z into w, so the later divide shrinks things with distance.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    // A view matrix looking down -z in camera space (the OpenGL convention).
    Vector3 f = (target - eye).normalized();
    // The up vector must not be parallel to the viewing direction, or this cross product vanishes
    // and leaves no sideways axis.
    Vector3 s = Vector3::Cross(f, up).normalized();
    // Recomputing up makes it perpendicular to the view even when the given one is tilted. Both
    // inputs are perpendicular unit vectors, so the result needs no normalising.
    Vector3 u = Vector3::Cross(s, f);
    // Only the top three rows are written, so the result depends on a default-constructed matrix
    // already having 0, 0, 0, 1 at the bottom.
    Matrix4x4 r;
    r(0, 0) = s.x; r(0, 1) = s.y; r(0, 2) = s.z;
    r(1, 0) = u.x; r(1, 1) = u.y; r(1, 2) = u.z;
    r(2, 0) = -f.x; r(2, 1) = -f.y; r(2, 2) = -f.z;
    // This column moves the eye to the origin. The last term is positive because its row holds -f:
    // from an eye at (0, 0, 5) looking at the origin it is -5, placing the origin five units ahead
    // on -z.
    r(0, 3) = -Vector3::Dot(s, eye);
    r(1, 3) = -Vector3::Dot(u, eye);
    r(2, 3) = Vector3::Dot(f, eye);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * o(k, col);
            r(row, col) = sum;
        }
    return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

// Compares exactly, with no tolerance, so matrices that differ only by rounding are unequal, and
// one containing a NaN does not equal itself.
bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 16; ++i)
        if (m[i] != o.m[i]) return false;
    return true;
}

// Takes w as 1 and ignores the bottom row, which suits matrices from TRS or LookAt. A projection
// needs MultiplyPoint, which adds the divide.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// The point must not lie where w comes out as 0; for a Perspective matrix that is the plane z = 0
// through the camera.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Matrix4x4& a = *this;
    Vector3 r = MultiplyPoint3x4(p);
    float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    return r / w;
}

// Leaves out column 3, so directions are rotated and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    return r;
}

// Divides the transposed matrix of cofactors by the determinant. The flat indices work for row or
// column storage alike, because transposing a matrix also transposes its inverse.
Matrix4x4 Matrix4x4::inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands the determinant along one line of the matrix, reusing four cofactors computed above.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A matrix with no inverse, such as a TRS with a zero scale on one axis, yields the zero
    // matrix, so callers can test for that.
    if (det == 0.0f) return zero();
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

}  // namespace engine

/*
 * Inverts, takes apart, builds and multiplies 4x4 matrices whose first three rows are the axes and
 * whose last row is the translation. The inverse paths take their determinant from Adjugate and
 * ask Singular whether to go on, so they agree on what can be inverted. scale and rotation read
 * the axis rows back, and TRS writes them in the same layout. Code that needs indexed access goes
 * through ToElements and FromElements, where element i * 4 + j is row i, column j.
 */
#include "game/foundation/Matrix4x4G.h"

#include <array>
#include <bit>
#include <cmath>
#include <type_traits>

#include "game/foundation/MathC.h"

namespace game {

namespace {

using Elements = std::array<float, 16>;

// The bit casts below rely on this: sixteen floats with no padding, in the same size as the array
// and the engine matrix.
static_assert(sizeof(Matrix4x4G) == sizeof(Elements) && std::is_standard_layout_v<Matrix4x4G>);
static_assert(sizeof(engine::Matrix4x4) == sizeof(Elements) && std::is_trivially_copyable_v<engine::Matrix4x4>);

Elements ToElements(const Matrix4x4G& m) { return std::bit_cast<Elements>(m); }
Matrix4x4G FromElements(const Elements& e) { return std::bit_cast<Matrix4x4G>(e); }

// The full inverse scaled by the determinant (the adjugate), and the determinant itself.
float Adjugate(const Matrix4x4G& m, Matrix4x4G* adjugate) {
    // s0 to s5 are the 2x2 determinants of rows 0 and 1, c0 to c5 those of rows 2 and 3, one for
    // each pair of columns. The sixteen cofactors and the determinant are all built from these
    // twelve values.
    float s0 = m.m00 * m.m11 - m.m10 * m.m01;
    float s1 = m.m00 * m.m12 - m.m10 * m.m02;
    float s2 = m.m00 * m.m13 - m.m10 * m.m03;
    float s3 = m.m01 * m.m12 - m.m11 * m.m02;
    float s4 = m.m01 * m.m13 - m.m11 * m.m03;
    float s5 = m.m02 * m.m13 - m.m12 * m.m03;
    float c5 = m.m22 * m.m33 - m.m32 * m.m23;
    float c4 = m.m21 * m.m33 - m.m31 * m.m23;
    float c3 = m.m21 * m.m32 - m.m31 * m.m22;
    float c2 = m.m20 * m.m33 - m.m30 * m.m23;
    float c1 = m.m20 * m.m32 - m.m30 * m.m22;
    float c0 = m.m20 * m.m31 - m.m30 * m.m21;
    // determinant() passes null and so skips the cofactors.
    if (adjugate != nullptr) {
        *adjugate = Matrix4x4G(m.m11 * c5 - m.m12 * c4 + m.m13 * c3, -m.m01 * c5 + m.m02 * c4 - m.m03 * c3,
                               m.m31 * s5 - m.m32 * s4 + m.m33 * s3, -m.m21 * s5 + m.m22 * s4 - m.m23 * s3,
                               -m.m10 * c5 + m.m12 * c2 - m.m13 * c1, m.m00 * c5 - m.m02 * c2 + m.m03 * c1,
                               -m.m30 * s5 + m.m32 * s2 - m.m33 * s1, m.m20 * s5 - m.m22 * s2 + m.m23 * s1,
                               m.m10 * c4 - m.m11 * c2 + m.m13 * c0, -m.m00 * c4 + m.m01 * c2 - m.m03 * c0,
                               m.m30 * s4 - m.m31 * s2 + m.m33 * s0, -m.m20 * s4 + m.m21 * s2 - m.m23 * s0,
                               -m.m10 * c3 + m.m11 * c1 - m.m12 * c0, m.m00 * c3 - m.m01 * c1 + m.m02 * c0,
                               -m.m30 * s3 + m.m31 * s1 - m.m32 * s0, m.m20 * s3 - m.m21 * s1 + m.m22 * s0);
    }
    // Each pair of columns in the top rows meets the opposite pair in the bottom rows. For a
    // diagonal of 2, 3, 4, 1 only s0 = 6 and c5 = 4 are non-zero, which gives 24.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

// The limit is absolute, not relative to the matrix: a uniform scale of 0.02 has determinant
// 0.000008 and already counts as singular.
bool Singular(float det) { return std::fabs(det) < MathC::Epsilon; }

// Inverts the 3x3 part by its cofactors. det is the determinant of the whole matrix, which equals
// that of the 3x3 part only while the last column is 0, 0, 0, 1.
Matrix4x4G FastInverse(const Matrix4x4G& m, float det) {
    float k = 1.0f / det;
    Matrix4x4G r((m.m11 * m.m22 - m.m12 * m.m21) * k, (m.m02 * m.m21 - m.m01 * m.m22) * k,
                 (m.m01 * m.m12 - m.m02 * m.m11) * k, 0.0f, (m.m12 * m.m20 - m.m10 * m.m22) * k,
                 (m.m00 * m.m22 - m.m02 * m.m20) * k, (m.m02 * m.m10 - m.m00 * m.m12) * k, 0.0f,
                 (m.m10 * m.m21 - m.m11 * m.m20) * k, (m.m01 * m.m20 - m.m00 * m.m21) * k,
                 (m.m00 * m.m11 - m.m01 * m.m10) * k, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    // Undoing p·R + t gives the translation -t·R⁻¹, so the inverted rows must be in place first. A
    // scale of 2 with translation (4, 0, 0) inverts to a scale of 0.5 with translation (-2, 0, 0).
    r.SetPosition(-r.MultiplyVector(m.position()));
    return r;
}

}  // namespace

Matrix4x4G::Matrix4x4G(const engine::Matrix4x4& m) : Matrix4x4G(std::bit_cast<Matrix4x4G>(m)) {}

Matrix4x4G::operator engine::Matrix4x4() const { return std::bit_cast<engine::Matrix4x4>(*this); }

Matrix4x4G Matrix4x4G::transposed() const {
    return {m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33};
}

float Matrix4x4G::determinant() const { return Adjugate(*this, nullptr); }

Matrix4x4G Matrix4x4G::inverse() const {
    Matrix4x4G adjugate;
    float det = Adjugate(*this, &adjugate);
    if (Singular(det)) return zero();
    Elements e = ToElements(adjugate);
    float k = 1.0f / det;
    for (float& v : e) v *= k;
    return FromElements(e);
}

bool Matrix4x4G::Invert() {
    // Tested first because inverse() answers a singular matrix with all zeros, which would
    // overwrite this one.
    if (Singular(determinant())) return false;
    *this = inverse();
    return true;
}

Matrix4x4G Matrix4x4G::inverseFast() const {
    float det = determinant();
    if (Singular(det)) return zero();
    return FastInverse(*this, det);
}

bool Matrix4x4G::InvertFast() {
    float det = determinant();
    if (Singular(det)) return false;
    *this = FastInverse(*this, det);
    return true;
}

// Lengths are never negative, so a mirrored axis reads back with a positive scale.
Vector3G Matrix4x4G::scale() const { return {xAxis().magnitude(), yAxis().magnitude(), zAxis().magnitude()}; }

void Matrix4x4G::SetScale(const Vector3G& s) {
    // Keeps the row's direction and replaces its length: (0, 3, 0) with length 6 becomes (0, 6,
    // 0). A row of almost no length has no direction to keep and stays as it is, so an axis scaled
    // to 0 cannot be scaled up again.
    auto rescale = [](Vector3G row, float length) {
        float sqr = row.sqrMagnitude();
        return sqr > MathC::SqrEpsilon ? row * (length / std::sqrt(sqr)) : row;
    };
    SetXAxis(rescale(xAxis(), s.x));
    SetYAxis(rescale(yAxis(), s.y));
    SetZAxis(rescale(zAxis(), s.z));
    // Clears the projective terms of the axis rows; m33 and the translation are left alone.
    m03 = 0.0f;
    m13 = 0.0f;
    m23 = 0.0f;
}

QuaternionG Matrix4x4G::rotation() const {
    // The scale is divided out of the rows first: the formula below holds for a pure rotation only.
    Vector3G rows[3] = {xAxis(), yAxis(), zAxis()};
    for (Vector3G& row : rows) {
        float sqr = row.sqrMagnitude();
        if (sqr > MathC::SqrEpsilon) row = row * (1.0f / std::sqrt(sqr));
    }
    float a00 = rows[0].x, a01 = rows[0].y, a02 = rows[0].z;
    float a10 = rows[1].x, a11 = rows[1].y, a12 = rows[1].z;
    float a20 = rows[2].x, a21 = rows[2].y, a22 = rows[2].z;
    // With m33 at 1 this sum is 4w² for a pure rotation, so r is 2w and k is 1 / (4w). A quarter
    // turn about z sums to 2, giving w = z = 0.7071.
    float trace = a00 + a11 + a22 + m33;
    QuaternionG q;
    if (trace > MathC::Epsilon) {
        float r = std::sqrt(trace);
        float k = 0.5f / r;
        q = {(a12 - a21) * k, (a20 - a02) * k, (a01 - a10) * k, r * 0.5f};
    } else if (a00 > a11 && a00 > a22) {
        // Near a half turn w is close to 0 and cannot be divided by, so the largest diagonal entry
        // picks x, y or z instead. Here sqr is 4x²: a half turn about x gives 4, r = 2 and x = 1.
        float sqr = m33 + a00 - a11 - a22;
        // Written as a negated test so that a NaN also ends in identity.
        if (!(sqr > 0.0f)) return QuaternionG::identity();
        float r = std::sqrt(sqr);
        float k = 0.5f / r;
        q = {r * 0.5f, (a01 + a10) * k, (a02 + a20) * k, (a12 - a21) * k};
    } else if (a11 > a22) {
        float sqr = m33 + a11 - a00 - a22;
        if (!(sqr > 0.0f)) return QuaternionG::identity();
        float r = std::sqrt(sqr);
        float k = 0.5f / r;
        q = {(a01 + a10) * k, r * 0.5f, (a12 + a21) * k, (a20 - a02) * k};
    } else {
        float sqr = m33 + a22 - a00 - a11;
        if (!(sqr > 0.0f)) return QuaternionG::identity();
        float r = std::sqrt(sqr);
        float k = 0.5f / r;
        q = {(a02 + a20) * k, (a12 + a21) * k, r * 0.5f, (a01 - a10) * k};
    }
    // Evens out rounding and rows that are not quite at right angles.
    return q.normalized();
}

// Each row is a rotated axis times its own scale, which is what puts scaling before rotation. q
// must have unit length: a quaternion of length 2 would make the axis rows four times too long.
Matrix4x4G Matrix4x4G::TRS(const Vector3G& t, const QuaternionG& q, const Vector3G& s) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    return {s.x * (ww + xx - yy - zz),
            s.x * (2.0f * x * y + 2.0f * w * z),
            s.x * (2.0f * x * z - 2.0f * w * y),
            0.0f,
            s.y * (2.0f * x * y - 2.0f * w * z),
            s.y * (ww - xx + yy - zz),
            s.y * (2.0f * y * z + 2.0f * w * x),
            0.0f,
            s.z * (2.0f * x * z + 2.0f * w * y),
            s.z * (2.0f * y * z - 2.0f * w * x),
            s.z * (ww - xx - yy + zz),
            0.0f,
            t.x,
            t.y,
            t.z,
            1.0f};
}

Matrix4x4G Matrix4x4G::TRS(const Vector3G& t, const AngleAxisG& a, const Vector3G& s) {
    return TRS(t, QuaternionG::AngleAxis(a.angle, a.axis), s);
}

Matrix4x4G Matrix4x4G::LookAt(const Vector3G& eye, const Vector3G& target, const Vector3G& up) {
    // target must differ from eye and up must not run along the view direction, or a zero vector
    // is left to normalise. y needs no normalising, being the cross product of two perpendicular
    // unit vectors.
    Vector3G z = (target - eye).normalized();
    Vector3G x = Vector3G::Cross(up, z).normalized();
    Vector3G y = Vector3G::Cross(z, x);
    return {x.x, x.y, x.z, 0.0f, y.x, y.y, y.z, 0.0f, z.x, z.y, z.z, 0.0f, eye.x, eye.y, eye.z, 1.0f};
}

// Order matters: with S scaling by 2 and T moving by (5, 0, 0), T * S takes (1, 0, 0) to (7, 0,
// 0), while S * T takes it to (12, 0, 0).
Matrix4x4G Matrix4x4G::operator*(const Matrix4x4G& m0) const {
    // The stored product m0 · this: a row vector meets m0 first.
    Elements a = ToElements(m0);
    Elements b = ToElements(*this);
    Elements r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = sum;
        }
    return FromElements(r);
}

}  // namespace game

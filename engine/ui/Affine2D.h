#pragma once

#include <cmath>

#include "engine/math/Vector2.h"

namespace engine {

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty. Rect transforms chain these from
// their canvas down, so that rotated and scaled widgets can be drawn and hit exactly.
struct Affine2D {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float Determinant() const { return a * d - b * c; }
    // False (and `out` untouched) when the map squashes everything onto a line or a point.
    bool Inverse(Affine2D& out) const {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f) return false;
        float inv = 1.0f / det;
        out.a = d * inv;
        out.b = -b * inv;
        out.c = -c * inv;
        out.d = a * inv;
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }
    // This map applied after `o`.
    constexpr Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr bool operator==(const Affine2D&) const = default;

    static constexpr Affine2D Translation(Vector2 t) { return {1.0f, 0.0f, 0.0f, 1.0f, t.x, t.y}; }
    static constexpr Affine2D Scale(float s) { return {s, 0.0f, 0.0f, s, 0.0f, 0.0f}; }
};

}  // namespace engine

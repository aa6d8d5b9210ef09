/*
 * Box arithmetic for growing, containment and overlap. Only centre and half-size are stored;
 * corners are derived on each call, so Encapsulate takes both corners, widens them and converts
 * back through SetMinMax. A default box is a point at the origin, which growing it will keep
 * inside.
 */
#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// Axis-aligned box given by its centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // Takes the full size: a size of (4, 2, 2) is stored as extents (2, 1, 1).
    constexpr Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& mn, const Vector3& mx) {
        extents = (mx - mn) * 0.5f;
        // Uses the extents just computed: corners 2 and 6 give extent 2, then centre 4.
        center = mn + extents;
    }
    void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        SetMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max()));
    }
    constexpr bool Contains(const Vector3& p) const {
        return p.x >= min().x && p.x <= max().x && p.y >= min().y && p.y <= max().y && p.z >= min().z &&
               p.z <= max().z;
    }
    // Boxes overlap only if their ranges meet on all three axes; touching faces count.
    constexpr bool Intersects(const Bounds& b) const {
        return min().x <= b.max().x && max().x >= b.min().x && min().y <= b.max().y && max().y >= b.min().y &&
               min().z <= b.max().z && max().z >= b.min().z;
    }
    constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace engine

#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace Decals {

// Clips polygons to the sticker's box, -0.5..0.5 on every axis. A point is inside a plane when
// dot(normal, p) + distance > 0; points on a plane count as outside.
class PolygonClippingUtils {
public:
    struct Plane {
        engine::Vector3 normal;
        float distance;
    };
    static const Plane right, left, top, bottom, front, back;

    static std::vector<engine::Vector3> Clip(const std::vector<engine::Vector3>& polygon);
    // The same into `out`, through scratch lists that keep their room (no allocation once warm).
    static void ClipInto(const std::vector<engine::Vector3>& polygon, std::vector<engine::Vector3>& out);
    // Appends the clipped polygon to `out` (cleared first).
    static void Clip(const std::vector<engine::Vector3>& polygon, const Plane& plane, std::vector<engine::Vector3>& out);
    static engine::Vector3 PlaneLineCast(const Plane& plane, const engine::Vector3& a, const engine::Vector3& b);
};

}  // namespace Decals

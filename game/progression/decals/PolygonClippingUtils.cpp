/*
 * Cuts convex polygons down to the sticker's box by passing them through six planes in turn, each
 * pass reading the previous one's output. ClipInto alternates between the caller's list and one
 * static scratch list, so it must not run on two threads at once.
 */
#include "game/progression/decals/PolygonClippingUtils.h"

namespace Decals {

using engine::Vector3;

// Each normal points to the side that is kept, so right keeps x > -0.5 and left keeps x < 0.5. For
// x = 0.6, left gives -0.6 + 0.5 = -0.1: outside.
const PolygonClippingUtils::Plane PolygonClippingUtils::right{{1, 0, 0}, 0.5f};
const PolygonClippingUtils::Plane PolygonClippingUtils::left{{-1, 0, 0}, 0.5f};
const PolygonClippingUtils::Plane PolygonClippingUtils::top{{0, 1, 0}, 0.5f};
const PolygonClippingUtils::Plane PolygonClippingUtils::bottom{{0, -1, 0}, 0.5f};
const PolygonClippingUtils::Plane PolygonClippingUtils::front{{0, 0, 1}, 0.5f};
const PolygonClippingUtils::Plane PolygonClippingUtils::back{{0, 0, -1}, 0.5f};

namespace {
bool Inside(const PolygonClippingUtils::Plane& plane, const Vector3& p) {
    return Vector3::Dot(plane.normal, p) + plane.distance > 0.0f;
}
}  // namespace

std::vector<Vector3> PolygonClippingUtils::Clip(const std::vector<Vector3>& polygon) {
    std::vector<Vector3> out;
    ClipInto(polygon, out);
    return out;
}

// The input and `out` must be different lists, as `out` is overwritten while the input is still
// being read.
void PolygonClippingUtils::ClipInto(const std::vector<Vector3>& polygon, std::vector<Vector3>& out) {
    // Most triangles of a body lie wholly inside the box: every pass would hand them on as they are.
    bool inside = true;
    for (const Vector3& p : polygon)
        inside = inside && p.x > -0.5f && p.x < 0.5f && p.y > -0.5f && p.y < 0.5f && p.z > -0.5f && p.z < 0.5f;
    if (inside) {
        out.assign(polygon.begin(), polygon.end());
        return;
    }
    static std::vector<Vector3> scratch;
    Clip(polygon, right, out);
    Clip(out, left, scratch);
    Clip(scratch, top, out);
    Clip(out, bottom, scratch);
    Clip(scratch, front, out);
    Clip(out, back, scratch);
    // The sixth pass ended in scratch; swapping hands it over without a copy and keeps the other
    // buffer for the next call.
    out.swap(scratch);
}

void PolygonClippingUtils::Clip(const std::vector<Vector3>& polygon, const Plane& plane, std::vector<Vector3>& out) {
    out.clear();
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector3& v = polygon[i];
        const Vector3& w = polygon[(i + 1) % n];
        const bool vIn = Inside(plane, v);
        if (vIn) out.push_back(v);
        // An edge that changes sides adds its crossing point, in walking order. One cut corner
        // thus becomes two, and a triangle can turn into a quad.
        if (vIn != Inside(plane, w)) out.push_back(PlaneLineCast(plane, v, w));
    }
}

Vector3 PolygonClippingUtils::PlaneLineCast(const Plane& plane, const Vector3& a, const Vector3& b) {
    const Vector3 d = (b - a).normalized();
    // Clip calls this only for ends on different sides, which rules out an edge parallel to the
    // plane. Against left, from x = 0 to x = 1: t = -0.5 / -1 = 0.5, so the cut is at x = 0.5.
    const float t = -(Vector3::Dot(plane.normal, a) + plane.distance) / Vector3::Dot(plane.normal, d);
    return a + d * t;
}

}  // namespace Decals

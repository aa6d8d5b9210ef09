/*
 * Collects simple solids into one flat-shaded, vertex-coloured triangle mesh. The shape methods
 * work out corners in local space and hand each face, with a rough outward direction, to Polygon
 * or Triangle, which apply the current placement and pass the result to Emit. Emit alone appends
 * to the shared vertex, normal, colour and triangle lists, and it settles the winding, so shapes
 * may list corners in either direction. SetPlacement must come before the shapes it should move.
 * Build hands the lists over to a mesh and leaves the builder empty for the next one.
 */
#include "content/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"

namespace content {

using engine::Mathf;
using engine::Quaternion;

// Replaces the earlier placement instead of adding to it, and does not touch shapes already
// emitted. Build does not reset it, so it carries over to the next mesh.
void MeshBuilder::SetPlacement(const Vector3& offset, float yawDegrees) {
    _offset = offset;
    _rotation = Quaternion::Euler(0.0f, yawDegrees, 0.0f);
}

// Expects points that are already placed and form a flat, convex face, because the face is cut
// into a fan from its first point. Only the sign of outward's dot product with the normal counts,
// so it need not be a unit vector or exactly perpendicular.
void MeshBuilder::Emit(const Vector3* points, size_t count, const Color& color, const Vector3& outward) {
    if (count < 3) return;
    // The face's own normal from its largest fan triangle's cross product, turned to the outside.
    Vector3 normal;
    // The cross products of the whole fan are added up, so one collapsed triangle does not spoil
    // the normal.
    for (size_t i = 1; i + 1 < count; ++i) normal += Vector3::Cross(points[i] - points[0], points[i + 1] - points[0]);
    // The sum is twice the face's area as a vector. Faces of almost no area are dropped here,
    // before normalising could divide by nearly zero.
    if (normal.sqrMagnitude() < 1e-12f) return;
    const bool flip = Vector3::Dot(normal, outward) < 0.0f;
    normal = (flip ? -normal : normal).normalized();
    // Taken before the points are added, as the indices must start at this face's first vertex.
    // Vertices are not shared between faces; that gives the hard edges.
    const auto base = static_cast<int32_t>(_vertices.size());
    for (size_t i = 0; i < count; ++i) {
        // Reading the points backwards reverses the winding to match the turned normal.
        _vertices.push_back(points[flip ? count - 1 - i : i]);
        _normals.push_back(normal);
        _colors.push_back(color);
    }
    // A face of n points gives n - 2 triangles: a quad becomes 0, 1, 2 and 0, 2, 3.
    for (size_t i = 1; i + 1 < count; ++i) {
        _triangles.push_back(base);
        _triangles.push_back(base + static_cast<int32_t>(i));
        _triangles.push_back(base + static_cast<int32_t>(i) + 1);
    }
}

void MeshBuilder::Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color,
                           const Vector3& outward) {
    const Vector3 p[3] = {Place(a), Place(b), Place(c)};
    Emit(p, 3, color, Turn(outward));
}

void MeshBuilder::Polygon(std::initializer_list<Vector3> points, const Color& color, const Vector3& outward) {
    std::array<Vector3, 16> placed{};
    size_t n = 0;
    for (const Vector3& p : points) {
        // This overload holds 16 points without a heap allocation and silently drops any beyond
        // that. Longer outlines need the vector overload.
        if (n == placed.size()) break;
        placed[n++] = Place(p);
    }
    Emit(placed.data(), n, color, Turn(outward));
}

void MeshBuilder::Polygon(const std::vector<Vector3>& points, const Color& color, const Vector3& outward) {
    std::vector<Vector3> placed;
    placed.reserve(points.size());
    for (const Vector3& p : points) placed.push_back(Place(p));
    Emit(placed.data(), placed.size(), color, Turn(outward));
}

// Adds the face twice with opposite normals, so that both sides are lit correctly, at the cost of
// double the vertices.
void MeshBuilder::TwoSided(std::initializer_list<Vector3> points, const Color& color, const Vector3& outward) {
    Polygon(points, color, outward);
    Polygon(points, color, -outward);
}

void MeshBuilder::Flat(float x0, float x1, float z0, float z1, float y, const Color& color) {
    Polygon({{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}}, color, Vector3::up());
}

void MeshBuilder::Box(const Vector3& center, const Vector3& size, const Color& color, float yaw) {
    const Quaternion q = Quaternion::Euler(0.0f, yaw, 0.0f);
    // x, y and z are half-edges from the centre and serve as the outward directions too. Yaw turns
    // the box about its own centre, before the placement applies.
    const Vector3 x = q * Vector3(size.x * 0.5f, 0.0f, 0.0f);
    const Vector3 y(0.0f, size.y * 0.5f, 0.0f);
    const Vector3 z = q * Vector3(0.0f, 0.0f, size.z * 0.5f);
    const Vector3 c = center;
    Polygon({c + x - y - z, c + x + y - z, c + x + y + z, c + x - y + z}, color, x);
    Polygon({c - x - y - z, c - x + y - z, c - x + y + z, c - x - y + z}, color, -x);
    Polygon({c - x + y - z, c + x + y - z, c + x + y + z, c - x + y + z}, color, y);
    Polygon({c - x - y - z, c + x - y - z, c + x - y + z, c - x - y + z}, color, -y);
    Polygon({c - x - y + z, c + x - y + z, c + x + y + z, c - x + y + z}, color, z);
    Polygon({c - x - y - z, c + x - y - z, c + x + y - z, c - x + y - z}, color, -z);
}

void MeshBuilder::BoxMinMax(const Vector3& min, const Vector3& max, const Color& color) {
    Box((min + max) * 0.5f, max - min, color);
}

// Has five faces: the underside is left out, so it suits things that rest on a surface.
void MeshBuilder::CappedBox(const Vector3& center, const Vector3& size, const Color& sides, const Color& top) {
    const Vector3 h = size * 0.5f;
    const Vector3 c = center;
    auto at = [&](float sx, float sy, float sz) { return Vector3(c.x + sx * h.x, c.y + sy * h.y, c.z + sz * h.z); };
    Polygon({at(1, -1, -1), at(1, 1, -1), at(1, 1, 1), at(1, -1, 1)}, sides, Vector3::right());
    Polygon({at(-1, -1, -1), at(-1, 1, -1), at(-1, 1, 1), at(-1, -1, 1)}, sides, Vector3::left());
    Polygon({at(-1, 1, -1), at(1, 1, -1), at(1, 1, 1), at(-1, 1, 1)}, top, Vector3::up());
    Polygon({at(-1, -1, 1), at(1, -1, 1), at(1, 1, 1), at(-1, 1, 1)}, sides, Vector3::forward());
    Polygon({at(-1, -1, -1), at(1, -1, -1), at(1, 1, -1), at(-1, 1, -1)}, sides, Vector3::back());
}

void MeshBuilder::Prism(const Vector3& base, float r0, float r1, float height, int sides, const Color& color,
                        float turnDegrees, bool capBottom) {
    sides = std::max(sides, 3);
    const Vector3 top = base + Vector3(0.0f, height, 0.0f);
    auto ring = [&](int i, float r, const Vector3& at) {
        // Angle 0 points along +z. Corner number `sides` lands on 360 degrees, the same place as
        // corner 0, which closes the ring.
        const float a = (turnDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(sides)) * Mathf::Deg2Rad;
        return at + Vector3(std::sin(a) * r, 0.0f, std::cos(a) * r);
    };
    for (int i = 0; i < sides; ++i) {
        const Vector3 a0 = ring(i, r0, base), b0 = ring(i + 1, r0, base);
        const Vector3 mid = (a0 + b0) * 0.5f - base;
        if (r1 > 1e-4f) {
            const Vector3 a1 = ring(i, r1, top), b1 = ring(i + 1, r1, top);
            Polygon({a0, b0, b1, a1}, color, mid);
        } else {
            // With a top radius near zero the ring shrinks to a point, so the sides become
            // triangles and the top cap is skipped. The outward direction is tilted up to suit the
            // slope.
            Polygon({a0, b0, top}, color, mid + Vector3(0.0f, r0, 0.0f));
        }
    }
    if (r1 > 1e-4f) {
        std::vector<Vector3> cap;
        for (int i = 0; i < sides; ++i) cap.push_back(ring(i, r1, top));
        Polygon(cap, color, Vector3::up());
    }
    if (capBottom) {
        std::vector<Vector3> cap;
        for (int i = 0; i < sides; ++i) cap.push_back(ring(i, r0, base));
        Polygon(cap, color, Vector3::down());
    }
}

void MeshBuilder::Tube(const Vector3& a, const Vector3& b, float r0, float r1, int sides, const Color& color) {
    sides = std::max(sides, 3);
    const Vector3 axis = (b - a).normalized();
    // A proper unit axis has length 1; a much shorter result means that a and b coincide and there
    // is no direction to build along.
    if (axis.sqrMagnitude() < 0.5f) return;
    // A helper nearly parallel to the axis would make the cross product vanish, so steep tubes use
    // the x axis instead.
    const Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right();
    const Vector3 u = Vector3::Cross(axis, helper).normalized();
    const Vector3 v = Vector3::Cross(axis, u).normalized();
    auto ring = [&](int i, float r, const Vector3& at) {
        const float t = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
        return at + (u * std::cos(t) + v * std::sin(t)) * r;
    };
    for (int i = 0; i < sides; ++i) {
        const Vector3 a0 = ring(i, r0, a), b0 = ring(i + 1, r0, a);
        const Vector3 a1 = ring(i, r1, b), b1 = ring(i + 1, r1, b);
        Polygon({a0, b0, b1, a1}, color, (a0 + b0) * 0.5f - a);
    }
    // Only the end at b is closed; the one at a stays open.
    std::vector<Vector3> cap;
    for (int i = 0; i < sides; ++i) cap.push_back(ring(i, r1, b));
    Polygon(cap, color, axis);
}

void MeshBuilder::ExtrudeZ(const std::vector<Vector2>& profile, float x, float z0, float z1, const Color& color,
                           bool caps) {
    if (profile.size() < 3) return;
    Vector2 centroid;
    for (const Vector2& p : profile) centroid += p;
    centroid = centroid / static_cast<float>(profile.size());
    for (size_t i = 0; i < profile.size(); ++i) {
        const Vector2 p = profile[i], q = profile[(i + 1) % profile.size()];
        // Outward is taken from the mean of the corners to the middle of the edge, which is right
        // for every edge of a convex profile, whichever way round it is listed.
        const Vector2 mid = (p + q) * 0.5f - centroid;
        Polygon({{x + p.x, p.y, z0}, {x + q.x, q.y, z0}, {x + q.x, q.y, z1}, {x + p.x, p.y, z1}}, color,
                Vector3(mid.x, mid.y, 0.0f));
    }
    if (!caps) return;
    std::vector<Vector3> front, back;
    for (const Vector2& p : profile) {
        front.emplace_back(x + p.x, p.y, z1);
        back.emplace_back(x + p.x, p.y, z0);
    }
    Polygon(front, color, Vector3::forward());
    Polygon(back, color, Vector3::back());
}

void MeshBuilder::Blob(const Vector3& center, const Vector3& radii, const Color& color, engine::RandomStream& rng,
                       float jitter) {
    // An octahedron split once: 18 corners, 32 faces; each corner pushed in or out a little.
    static const Vector3 CORNERS[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    static const int FACES[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                                    {0, 4, 3}, {4, 1, 3}, {1, 5, 3}, {5, 0, 3}};
    std::vector<Vector3> dirs(CORNERS, CORNERS + 6);
    auto midpoint = [&](int a, int b) {
        const Vector3 m = (dirs[static_cast<size_t>(a)] + dirs[static_cast<size_t>(b)]).normalized();
        // Each edge belongs to two faces, so the second request must find the first one's
        // midpoint. The search skips the six original corners. Twelve edges make 6 + 12 = 18
        // points.
        for (size_t i = 6; i < dirs.size(); ++i)
            if ((dirs[i] - m).sqrMagnitude() < 1e-6f) return static_cast<int>(i);
        dirs.push_back(m);
        return static_cast<int>(dirs.size()) - 1;
    };
    std::vector<std::array<int, 3>> faces;
    for (const auto& f : FACES) {
        const int ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
        faces.push_back({f[0], ab, ca});
        faces.push_back({ab, f[1], bc});
        faces.push_back({ca, bc, f[2]});
        faces.push_back({ab, bc, ca});
    }
    std::vector<Vector3> points;
    points.reserve(dirs.size());
    for (const Vector3& d : dirs) {
        // One factor per corner, not per face: faces that share a corner move together and the
        // surface stays closed. A jitter of 0.25 scales corners by 0.75 to 1.25.
        const float s = 1.0f + rng.Range(-jitter, jitter);
        points.push_back(center + Vector3(d.x * radii.x, d.y * radii.y, d.z * radii.z) * s);
    }
    for (const auto& f : faces) {
        const Vector3 a = points[static_cast<size_t>(f[0])], b = points[static_cast<size_t>(f[1])],
                      c = points[static_cast<size_t>(f[2])];
        // Each face is shaded by its own factor from 0.94 to 1.06, so the facets stand out.
        const Color shaded = Shade(color, 0.94f + 0.12f * rng.value());
        Triangle(a, b, c, shaded, (a + b + c) * (1.0f / 3.0f) - center);
    }
}

// Needs x0 < x1 and a positive rise, since both go into the slopes' outward directions. The
// underside stays open.
void MeshBuilder::GableZ(float x0, float x1, float z0, float z1, float y, float rise, const Color& color) {
    const float xm = (x0 + x1) * 0.5f;
    const Vector3 l0(x0, y, z0), l1(x0, y, z1), r0(x1, y, z0), r1(x1, y, z1), t0(xm, y + rise, z0),
        t1(xm, y + rise, z1);
    Polygon({l0, l1, t1, t0}, color, Vector3(-rise, x1 - x0, 0.0f));
    Polygon({r0, r1, t1, t0}, color, Vector3(rise, x1 - x0, 0.0f));
    Polygon({l0, r0, t0}, color, Vector3::back());
    Polygon({l1, r1, t1}, color, Vector3::forward());
}

std::unique_ptr<engine::Mesh> MeshBuilder::Build(std::string name) {
    auto mesh = std::make_unique<engine::Mesh>(std::move(name));
    mesh->vertices = std::move(_vertices);
    mesh->normals = std::move(_normals);
    mesh->colors = std::move(_colors);
    mesh->triangles = std::move(_triangles);
    // A moved-from vector is only guaranteed to be valid, not empty; clearing makes the next
    // mesh's indices start at 0.
    _vertices.clear();
    _normals.clear();
    _colors.clear();
    _triangles.clear();
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

// An FNV-1a hash, so the same name gives the same seed on every run. Unsigned overflow wraps by
// definition, and a result of 0 is replaced by 1.
uint32_t SeedOf(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h ? h : 1u;
}

// Scales all channels alike and keeps alpha. Clamping matters above 1: 0.98 times 1.06 would be
// 1.04 and becomes 1.
Color Shade(const Color& c, float factor) {
    return {Mathf::Clamp01(c.r * factor), Mathf::Clamp01(c.g * factor), Mathf::Clamp01(c.b * factor), c.a};
}

// Shifts each channel on its own, so the hue drifts as well as the brightness. The braces
// guarantee that red, green and blue are drawn in that order.
Color Vary(const Color& c, engine::RandomStream& rng, float amount) {
    return {Mathf::Clamp01(c.r + rng.Range(-amount, amount)), Mathf::Clamp01(c.g + rng.Range(-amount, amount)),
            Mathf::Clamp01(c.b + rng.Range(-amount, amount)), c.a};
}

}  // namespace content

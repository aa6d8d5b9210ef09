#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace content {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Flat-shaded low-poly geometry in metres with one colour per face, gathered into one mesh so
// that a whole roadside piece is one draw call. Faces are given with the side they face
// (`outward`) and wound to the engine's rule: Cross(b - a, c - a) points out of the front.
class MeshBuilder {
public:
    // What is added from now on is turned by `yaw` degrees about the vertical axis (+z towards
    // +x), then moved by `offset`.
    void SetPlacement(const Vector3& offset, float yawDegrees = 0.0f);
    void ResetPlacement() { SetPlacement(Vector3::zero(), 0.0f); }

    void Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color, const Vector3& outward);
    // A convex polygon, its points in order around it (either direction).
    void Polygon(std::initializer_list<Vector3> points, const Color& color, const Vector3& outward);
    void Polygon(const std::vector<Vector3>& points, const Color& color, const Vector3& outward);
    // Both faces: leaves and signs seen from either side.
    void TwoSided(std::initializer_list<Vector3> points, const Color& color, const Vector3& outward);

    // Ground-facing rectangle over x0..x1, z0..z1 at height y.
    void Flat(float x0, float x1, float z0, float z1, float y, const Color& color);
    // An axis-aligned box (in placement space) turned by `yaw` degrees about its centre.
    void Box(const Vector3& center, const Vector3& size, const Color& color, float yaw = 0.0f);
    void BoxMinMax(const Vector3& min, const Vector3& max, const Color& color);
    // The same box with its top face in another colour (snow on a roof, grass on a planter).
    void CappedBox(const Vector3& center, const Vector3& size, const Color& sides, const Color& top);
    // A vertical prism, frustum or cone (r1 = 0) of `sides` sides standing on `base`.
    void Prism(const Vector3& base, float r0, float r1, float height, int sides, const Color& color,
               float turnDegrees = 0.0f, bool capBottom = false);
    // A tapered tube from a to b: trunks, arms, poles at an angle.
    void Tube(const Vector3& a, const Vector3& b, float r0, float r1, int sides, const Color& color);
    // A convex cross-section in the x-y plane swept along z from z0 to z1, ends capped.
    void ExtrudeZ(const std::vector<Vector2>& profile, float x, float z0, float z1, const Color& color,
                  bool caps = true);
    // A lumpy ball: rocks, canopies, bushes, snow banks. `jitter` 0..0.5 roughens the surface.
    void Blob(const Vector3& center, const Vector3& radii, const Color& color, engine::RandomStream& rng,
              float jitter = 0.2f);
    // A roof ridge: a triangular prism along z over the box x0..x1, z0..z1 from height y.
    void GableZ(float x0, float x1, float z0, float z1, float y, float rise, const Color& color);

    size_t VertexCount() const { return _vertices.size(); }
    size_t TriangleCount() const { return _triangles.size() / 3; }
    // Hands the geometry to a new mesh with its bounds; the builder is empty afterwards.
    std::unique_ptr<engine::Mesh> Build(std::string name);

private:
    Vector3 Place(const Vector3& p) const { return _rotation * p + _offset; }
    Vector3 Turn(const Vector3& d) const { return _rotation * d; }
    // Points already placed.
    void Emit(const Vector3* points, size_t count, const Color& color, const Vector3& outward);

    Vector3 _offset;
    engine::Quaternion _rotation;
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Color> _colors;
    std::vector<int32_t> _triangles;
};

// A stable seed for a piece of art from its name, so that the same name always builds the same
// shapes and the global random sequence is never touched.
uint32_t SeedOf(const std::string& name);

// The colour scaled by `factor` (alpha kept): shade variations of one palette entry.
Color Shade(const Color& c, float factor);
// `c` with each channel moved by up to `amount` at random: no two trees quite alike.
Color Vary(const Color& c, engine::RandomStream& rng, float amount);

}  // namespace content

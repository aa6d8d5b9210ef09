// Flat see-through shapes that fade out at their edges, their fade in the vertex alpha:
//
//   vehicle/shadow          the blob under a vehicle: a 1 x 1 m footprint on the ground (scaled
//                           to the vehicle by its object), dark in the middle, gone at the rim
//   vehicle/headlight_beam  the pools of light two head lamps throw on the road ahead, from the
//                           nose (z = 0) out to 16 m, lamps 1.2 m apart

#include <memory>

#include "engine/content/ArtRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace content::vehicles {

namespace {

using engine::Color;
using engine::Mesh;
using engine::Vector3;

// Appends a quad facing up; corners in order around it.
void UpQuad(Mesh& m, const Vector3 (&p)[4], const Color (&c)[4]) {
    const auto base = static_cast<int32_t>(m.vertices.size());
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back(p[i]);
        m.normals.push_back(Vector3::up());
        m.colors.push_back(c[i]);
    }
    // Cross(b - a, c - a) must point up: the corners run clockwise seen from above.
    const Vector3 n = Vector3::Cross(p[1] - p[0], p[2] - p[0]);
    if (n.y >= 0.0f) {
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

std::unique_ptr<Mesh> Finish(std::unique_ptr<Mesh> m) {
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

}  // namespace

TR_REGISTER_ART(VehicleShadowMesh, "vehicle/shadow") {
    auto m = std::make_unique<Mesh>("vehicle/shadow");
    constexpr float Y = 0.0f, IN = 0.36f, OUT = 0.56f;
    const Color core(0.0f, 0.0f, 0.0f, 0.75f), rim(0.0f, 0.0f, 0.0f, 0.0f);
    // The core, then a ring of four fading quads round it.
    UpQuad(*m, {{-IN, Y, -IN}, {-IN, Y, IN}, {IN, Y, IN}, {IN, Y, -IN}}, {core, core, core, core});
    const float sx[4] = {-1, -1, 1, 1}, sz[4] = {-1, 1, 1, -1};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        UpQuad(*m,
               {{sx[i] * IN, Y, sz[i] * IN},
                {sx[i] * OUT, Y, sz[i] * OUT},
                {sx[j] * OUT, Y, sz[j] * OUT},
                {sx[j] * IN, Y, sz[j] * IN}},
               {core, rim, rim, core});
    }
    return Finish(std::move(m));
}

TR_REGISTER_ART(HeadlightBeamMesh, "vehicle/headlight_beam") {
    auto m = std::make_unique<Mesh>("vehicle/headlight_beam");
    constexpr float Y = 0.05f, NEAR = 0.0f, MID = 6.0f, FAR = 16.0f;
    const Color bright(1.0f, 0.95f, 0.78f, 0.42f), soft(1.0f, 0.95f, 0.78f, 0.22f), none(1.0f, 0.95f, 0.78f, 0.0f);
    for (float x : {-0.6f, 0.6f}) {
        UpQuad(*m, {{x - 0.25f, Y, NEAR}, {x - 1.15f, Y, MID}, {x + 1.15f, Y, MID}, {x + 0.25f, Y, NEAR}},
               {bright, soft, soft, bright});
        UpQuad(*m, {{x - 1.15f, Y, MID}, {x - 2.2f, Y, FAR}, {x + 2.2f, Y, FAR}, {x + 1.15f, Y, MID}},
               {soft, none, none, soft});
    }
    return Finish(std::move(m));
}

}  // namespace content::vehicles

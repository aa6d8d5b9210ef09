#pragma once

#include <functional>
#include <string>

#include "content/Looks.h"
#include "content/MeshBuilder.h"
#include "engine/core/Random.h"

namespace content {

// Cross-section of the five-lane road, in metres from its centre line (x), the road running
// along +z from z = 0 to the piece's length.
struct RoadLayout {
    static constexpr float LANE_WIDTH = 3.375f;
    static constexpr float LANE_EDGE = 8.4375f;  // outer edge of the outer lanes
    static constexpr float ASPHALT_HALF = 8.5f;  // 17 m of asphalt
    static constexpr float EDGE_LINE_X = 8.1f;   // centre of the solid edge lines
    static constexpr float EDGE_LINE_WIDTH = 0.22f;
    static constexpr float LANE_LINE_WIDTH = 0.15f;
    static constexpr float DASH_PERIOD = 10.0f;  // every block length is a whole number of periods
    static constexpr float DASH_LENGTH = 3.0f;
    static constexpr float BARRIER_X = 10.0f;      // centre of the barriers; the car keeps within 8 m
    static constexpr float SHOULDER_HALF = 10.4f;  // shoulder to the barrier's outer side
    static constexpr float VERGE_X = 40.0f;        // near ground, then far ground to the fog
    static constexpr float FAR_X = 280.0f;
    static constexpr float MARK_Y = 0.015f;  // markings lie just above the asphalt
    static constexpr float LANE_LINES[4] = {-5.0625f, -1.6875f, 1.6875f, 5.0625f};
};

// Scatters items along a roadside: z from `start` to below `length` with steps in [minStep, maxStep].
template <typename Fn>
void AlongRoad(float start, float length, float minStep, float maxStep, engine::RandomStream& rng, Fn&& fn) {
    for (float z = start; z < length; z += rng.Range(minStep, maxStep)) fn(z);
}

// ---- roadside things; `glow` takes the parts drawn unlit (lamps, lit windows, neon) ----

// A street lamp on the verge at `base`, its arm reaching towards the road (side -1 left, +1 right).
void StreetLamp(MeshBuilder& body, MeshBuilder& glow, const Vector3& base, float side, const Color& pole,
                const Color& light, float height = 8.0f);
// A low lamp post with a lantern on top: promenades and parks.
void LampPost(MeshBuilder& body, MeshBuilder& glow, const Vector3& base, const Color& pole, const Color& light);
// A block of flats or offices over x0..x1, z0..z1 with a band of windows on every floor; a share
// `lit` of the floors glows at night (0 by day: the windows are dark glass).
void Building(MeshBuilder& body, MeshBuilder& glow, float x0, float x1, float z0, float z1, float height,
              const Color& wall, const Color& glass, const Color& roof, engine::RandomStream& rng, float lit = 0.0f,
              const Color& litColor = Color(1.0f, 0.85f, 0.55f));
// Buildings side by side along one side of the road (side -1 left, +1 right), their fronts `xNear`
// metres from the centre line, with alleys between them; none reaches past the piece's end.
struct RowStyle {
    float depthMin, depthMax, widthMin, widthMax, heightMin, heightMax;
    const Color* walls;
    int wallCount;
    Color glass, roof;
    float lit;  // share of lit window bands
    Color litColor;
};
void BuildingRow(MeshBuilder& body, MeshBuilder& glow, float side, float xNear, float length, const RowStyle& style,
                 engine::RandomStream& rng);
// Tall blocks far from the road that fill the horizon.
void Skyline(MeshBuilder& body, MeshBuilder& glow, float side, float length, const RowStyle& style,
             engine::RandomStream& rng);
// A conifer of stacked cones; a snow colour with alpha above 0 dusts every tier.
void Conifer(MeshBuilder& b, const Vector3& base, float height, const Color& foliage, const Color& trunk,
             engine::RandomStream& rng, const Color& snow = Color(0, 0, 0, 0));
void Broadleaf(MeshBuilder& b, const Vector3& base, float height, const Color& canopy, const Color& trunk,
               engine::RandomStream& rng);
void Bush(MeshBuilder& b, const Vector3& base, float size, const Color& color, engine::RandomStream& rng);
void Rock(MeshBuilder& b, const Vector3& base, float size, const Color& color, engine::RandomStream& rng);
void Cactus(MeshBuilder& b, const Vector3& base, float height, const Color& color, engine::RandomStream& rng);
void Palm(MeshBuilder& b, const Vector3& base, float height, float leanYaw, const Color& trunk, const Color& leaves,
          engine::RandomStream& rng);
// A wooden cabin with a gable roof along z; a snow colour with alpha above 0 covers the roof.
void Cabin(MeshBuilder& b, const Vector3& base, const Vector3& size, const Color& wall, const Color& roof,
           const Color& snow = Color(0, 0, 0, 0));
// A billboard on two legs, its face towards the road.
void Billboard(MeshBuilder& body, MeshBuilder& glow, const Vector3& base, float side, const Color& board,
               const Color& accent, bool lit);
void Fence(MeshBuilder& b, float x, float z0, float z1, const Color& color, float height = 1.1f);
void Bench(MeshBuilder& b, const Vector3& base, const Color& wood, const Color& metal);
void FlowerBed(MeshBuilder& b, const Vector3& base, float length, const Color& soil, engine::RandomStream& rng);
void Umbrella(MeshBuilder& b, const Vector3& base, const Color& cloth, const Color& pole);
void Snowman(MeshBuilder& b, const Vector3& base, const Color& snow, const Color& accent);
// A sign gantry across the road at `z`: two legs outside the barriers and a board over the lanes.
void Gantry(MeshBuilder& body, MeshBuilder& glow, float z, const Color& frame, const Color& board, const Color& stripe,
            bool lit);
// A tunnel over the road from z0 to z1 with portals at both ends and lights along the ceiling.
void Tunnel(MeshBuilder& body, MeshBuilder& glow, float z0, float z1, const Color& portal, const Color& inner,
            const Color& lights);

// ---- registration ----

// Builds one piece of roadside art of `length` metres: the lit geometry into `body`, the
// unlit parts into `glow`; the generator is seeded from the piece's name.
using PieceFn = std::function<void(MeshBuilder& body, MeshBuilder& glow, float length, engine::RandomStream& rng)>;

// Registers `name` (the body) and, when `withGlow`, `name` + "_glow" (the unlit parts of the same
// layout, rebuilt from the same seed).
void RegisterPiece(const std::string& name, float length, PieceFn fn, bool withGlow);

enum class PropKind : int32_t { Calm = 0, Busy = 1, Relax = 2 };

// Everything one look draws besides its road. Blocks A to D of an ambient use the scenery
// variants 0 to 3 at their own lengths (100, 80, 120 and 100 m); variant 3 is the look's special
// stretch. Props are the pieces switched per difficulty layer.
struct LookArt {
    Look look;
    std::function<void(int variant, MeshBuilder& body, MeshBuilder& glow, float length, engine::RandomStream& rng)>
        scenery;
    std::function<void(PropKind kind, MeshBuilder& body, MeshBuilder& glow, float length, engine::RandomStream& rng)>
        props;
    Color gateFrame, gateBoard, gateStripe;
    bool gateLit;
    Color tunnelPortal, tunnelInner, tunnelLights;
};

// Registers, for the look's name N:
//   scenery/N_a_100, scenery/N_b_80, scenery/N_c_120, scenery/N_d_100   (and each + "_glow")
//   props/N_calm_L, props/N_busy_L, props/N_relax_L for L = 80, 100, 120 (and each + "_glow")
//   gate/N     60 m: a sign gantry over the road in the look's colours, with scenery beside it
//   tunnel/N   60 m: a tunnel from 10 m to 50 m through a hill       (both + "_glow")
void RegisterLook(const LookArt& art);

}  // namespace content

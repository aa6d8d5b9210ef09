/*
 * Builds roadside objects, from lamps and buildings to trees, gantries and tunnels, by adding
 * simple solids to the caller's MeshBuilders, and registers whole pieces under names. Functions
 * with shining parts take two builders and put those parts in `glow`. RegisterLook turns one
 * look's callbacks into named pieces, and RegisterPiece wraps each in a factory that seeds a
 * random stream from the name, runs the callback and returns a mesh. That stream is handed down
 * through the calls, so adding or moving a draw changes whatever is built after it in the same
 * piece.
 */
#include "content/RoadsideKit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/content/ArtRegistry.h"
#include "engine/math/Mathf.h"

namespace content {

using engine::Mathf;
using engine::RandomStream;

// `side` is the sign of x on which the lamp stands, and the arm goes the other way: with side 1 a
// pole at x = 11.2 carries its head at 9.0.
void StreetLamp(MeshBuilder& body, MeshBuilder& glow, const Vector3& base, float side, const Color& pole,
                const Color& light, float height) {
    body.Prism(base, 0.12f, 0.08f, height, 6, pole);
    // The arm reaches over the shoulder towards the road.
    const float reach = -side * 2.2f;
    const Vector3 top = base + Vector3(0.0f, height, 0.0f);
    // `reach` is negative on the +x side, so the box takes its absolute value as size while the
    // centre keeps the sign.
    body.Box(top + Vector3(reach * 0.5f, -0.1f, 0.0f), Vector3(std::fabs(reach), 0.12f, 0.12f), pole);
    body.Box(top + Vector3(reach, -0.25f, 0.0f), Vector3(0.7f, 0.18f, 0.35f), Shade(pole, 0.8f));
    glow.Box(top + Vector3(reach, -0.38f, 0.0f), Vector3(0.55f, 0.08f, 0.28f), light);
}

// The parts are stacked without gaps: the pole ends at 3.6 m, the lantern fills 3.6 to 4.1 m and
// the cap starts at 4.1 m.
void LampPost(MeshBuilder& body, MeshBuilder& glow, const Vector3& base, const Color& pole, const Color& light) {
    body.Prism(base, 0.1f, 0.07f, 3.6f, 6, pole);
    body.Prism(base + Vector3(0.0f, 4.1f, 0.0f), 0.28f, 0.0f, 0.3f, 4, pole, 45.0f);
    glow.Box(base + Vector3(0.0f, 3.85f, 0.0f), Vector3(0.32f, 0.5f, 0.32f), light);
}

// The block stands on y = 0. The corners may come in either order, because callers add a signed
// depth that runs towards -x on the left side of the road.
void Building(MeshBuilder& body, MeshBuilder& glow, float x0, float x1, float z0, float z1, float height,
              const Color& wall, const Color& glass, const Color& roof, RandomStream& rng, float lit,
              const Color& litColor) {
    if (x0 > x1) std::swap(x0, x1);
    if (z0 > z1) std::swap(z0, z1);
    const Vector3 size(x1 - x0, height, z1 - z0);
    const Vector3 center((x0 + x1) * 0.5f, height * 0.5f, (z0 + z1) * 0.5f);
    body.CappedBox(center, size, wall, roof);
    // Window bands stand 5 cm proud of the walls; tall towers get one every other floor.
    const float floor = 3.5f;
    // The 1.5 m keeps the top band below the roof edge: a 30 m block gets (30 - 1.5) / 3.5 = 8
    // floors, and its last band ends at 27.2 m. Very low buildings still get one. From 54 m up
    // there are 15 floors or more, so every second band is left out.
    const int floors = std::max(1, static_cast<int>((height - 1.5f) / floor));
    const int step = floors > 14 ? 2 : 1;
    // At night some windows of the side facing the road are lit, pane by pane.
    const float face = std::fabs(x0) < std::fabs(x1) ? x0 : x1;
    // `out` points from the lit wall towards the road. A block from x = -37 to -17 has its face at
    // -17 and `out` = 1. The exact comparison works because `face` is a copy of one of the two
    // values.
    const float out = face == x0 ? -1.0f : 1.0f;
    for (int f = 0; f < floors; f += step) {
        const float y = 1.2f + static_cast<float>(f) * floor + 0.75f;
        body.Box(Vector3(center.x, y, center.z), Vector3(size.x + 0.1f, 1.5f, size.z + 0.1f), glass);
        // Unlit buildings leave here before any draw, so their bands take nothing from the random
        // stream.
        if (lit <= 0.0f) continue;
        // The glass stands 5 cm out from the wall, so 7 cm puts the panes 2 cm in front of it; at
        // the same depth the two would flicker.
        const float x = face + out * 0.07f;
        // Panes are 1.6 m wide with 1 m between them, and the test keeps the last one inside the
        // wall. A wall 14 m long has room for five, starting at 0.8, 3.4, 6.0, 8.6 and 11.2.
        for (float z = z0 + 0.8f; z + 1.6f < z1; z += 2.6f) {
            if (rng.value() >= lit) continue;
            const Color c = Shade(litColor, 0.75f + 0.35f * rng.value());
            glow.Polygon({{x, y - 0.6f, z}, {x, y + 0.6f, z}, {x, y + 0.6f, z + 1.6f}, {x, y - 0.6f, z + 1.6f}}, c,
                         Vector3(out, 0.0f, 0.0f));
        }
    }
    // Roof-top plant room on bigger blocks.
    if (height > 12.0f && size.x > 8.0f && size.z > 8.0f)
        body.Box(Vector3(center.x + rng.Range(-1.5f, 1.5f), height + 1.2f, center.z + rng.Range(-1.5f, 1.5f)),
                 Vector3(size.x * 0.3f, 2.4f, size.z * 0.3f), Shade(roof, 0.85f));
}

void BuildingRow(MeshBuilder& body, MeshBuilder& glow, float side, float xNear, float length, const RowStyle& style,
                 RandomStream& rng) {
    float z = rng.Range(0.5f, 4.0f);
    // Stopping 6 m before the end leaves room for a building more than 5.5 m wide. The clamp on
    // `width` ends the last one at least 0.5 m before the piece does, so nothing sticks out into
    // the next piece.
    while (z < length - 6.0f) {
        const float width = std::min(rng.Range(style.widthMin, style.widthMax), length - 0.5f - z);
        const float depth = rng.Range(style.depthMin, style.depthMax);
        const float height = rng.Range(style.heightMin, style.heightMax);
        const Color wall = style.walls[rng.Range(0, style.wallCount)];
        // The random setback is added before the sign, so it moves the facade away from the road
        // on both sides and `xNear` stays the nearest a wall can be.
        const float x = side * (xNear + rng.Range(0.0f, 1.5f));
        Building(body, glow, x, x + side * depth, z, z + width, height, Vary(wall, rng, 0.03f), style.glass, style.roof,
                 rng, style.lit, style.litColor);
        z += width + rng.Range(3.0f, 8.0f);
    }
}

// A loose far row, 70 to 150 m out, with heights scaled up from the same style. Blocks are square
// in plan except where the end of the piece cuts their length along z.
void Skyline(MeshBuilder& body, MeshBuilder& glow, float side, float length, const RowStyle& style, RandomStream& rng) {
    for (float z = rng.Range(0.0f, 20.0f); z < length; z += rng.Range(25.0f, 45.0f)) {
        const float x = side * rng.Range(70.0f, 150.0f);
        const float w = rng.Range(14.0f, 26.0f);
        Building(body, glow, x, x + side * w, z, z + std::min(w, length - z),
                 rng.Range(style.heightMin * 1.4f, style.heightMax * 1.6f), style.walls[rng.Range(0, style.wallCount)],
                 style.glass, style.roof, rng, style.lit, style.litColor);
    }
}

void Conifer(MeshBuilder& b, const Vector3& base, float height, const Color& foliage, const Color& trunk,
             RandomStream& rng, const Color& snow) {
    // The trunk thickens with the tree: at 8 m its foot has a radius of 0.22 + 0.08 = 0.3 m.
    b.Prism(base, 0.22f * height / 8.0f + 0.08f, 0.12f, height * 0.3f, 5, trunk);
    const int tiers = 3;
    const float radius = height * 0.28f;
    for (int i = 0; i < tiers; ++i) {
        const float t = static_cast<float>(i) / tiers;
        const float y = height * (0.2f + 0.25f * t);
        const float r = radius * (1.0f - 0.28f * static_cast<float>(i));
        const float h = height * (0.5f - 0.08f * static_cast<float>(i));
        const Color c = Vary(foliage, rng, 0.03f);
        // The bottom is capped because the underside of a raised tier can be seen from the road.
        b.Prism(base + Vector3(0.0f, y, 0.0f), r, 0.0f, h, 7, c, rng.Range(0.0f, 50.0f), true);
        // A snow colour with zero alpha means a bare tree. The snow cone starts at 55% of the
        // tier, where the foliage has narrowed to 0.45 r, so its radius of 0.47 r lies just
        // outside, and both end at the same tip.
        if (snow.a > 0.0f)
            b.Prism(base + Vector3(0.0f, y + h * 0.55f, 0.0f), r * 0.47f, 0.0f, h * 0.45f, 7, snow,
                    rng.Range(0.0f, 50.0f));
    }
}

void Broadleaf(MeshBuilder& b, const Vector3& base, float height, const Color& canopy, const Color& trunk,
               RandomStream& rng) {
    b.Prism(base, 0.25f, 0.16f, height * 0.5f, 5, trunk);
    const float r = height * 0.32f;
    // The canopy hides the end of the trunk: on a 5 m tree the trunk stops at 2.5 m, while the
    // crown, before roughening, reaches down to about 1.8 m.
    b.Blob(base + Vector3(0.0f, height * 0.62f, 0.0f), Vector3(r, r * 0.8f, r), Vary(canopy, rng, 0.04f), rng, 0.22f);
    if (rng.value() < 0.6f)
        b.Blob(base + Vector3(rng.Range(-0.6f, 0.6f) * r, height * 0.8f, rng.Range(-0.6f, 0.6f) * r),
               Vector3(r * 0.6f, r * 0.55f, r * 0.6f), Vary(canopy, rng, 0.05f), rng, 0.25f);
}

void Bush(MeshBuilder& b, const Vector3& base, float size, const Color& color, RandomStream& rng) {
    // The centre is lower than the vertical radius, 0.35 against 0.45 of the size, so the bush
    // sinks into the ground and shows no gap beneath it.
    b.Blob(base + Vector3(0.0f, size * 0.35f, 0.0f), Vector3(size * 0.6f, size * 0.45f, size * 0.6f),
           Vary(color, rng, 0.04f), rng, 0.25f);
}

void Rock(MeshBuilder& b, const Vector3& base, float size, const Color& color, RandomStream& rng) {
    // With its centre at 0.2 and a vertical radius of at least 0.35 of the size, even the flattest
    // rock is partly buried.
    b.Blob(base + Vector3(0.0f, size * 0.2f, 0.0f),
           Vector3(size * rng.Range(0.5f, 0.8f), size * rng.Range(0.35f, 0.6f), size * rng.Range(0.5f, 0.8f)),
           Vary(color, rng, 0.04f), rng, 0.35f);
}

void Cactus(MeshBuilder& b, const Vector3& base, float height, const Color& color, RandomStream& rng) {
    const float r = 0.18f + height * 0.04f;
    b.Prism(base, r, r * 0.85f, height, 8, color);
    b.Prism(base + Vector3(0.0f, height, 0.0f), r * 0.85f, 0.0f, r * 0.8f, 8, color);
    // The integer range leaves out its upper bound, as the palette picks also require, so this
    // gives one or two arms.
    const int arms = rng.Range(1, 3);
    for (int i = 0; i < arms; ++i) {
        const float side = (i == 0) == (rng.value() < 0.5f) ? 1.0f : -1.0f;
        const float y = height * rng.Range(0.35f, 0.55f);
        const float yaw = rng.Range(0.0f, 180.0f) * Mathf::Deg2Rad;
        // `yaw` covers half a turn and `side` can flip it, so an arm may point in any horizontal
        // direction.
        const Vector3 dir(std::sin(yaw) * side, 0.0f, std::cos(yaw) * side);
        // The arm starts on the trunk's axis, which hides its root, and bends 0.5 m beyond the
        // trunk's radius. The elbow is at most 0.55 of the height up and the upper part adds 0.3,
        // so the tip stays below the top.
        const Vector3 elbow = base + Vector3(0.0f, y, 0.0f) + dir * (r + 0.5f);
        b.Tube(base + Vector3(0.0f, y, 0.0f), elbow, r * 0.6f, r * 0.6f, 6, color);
        b.Tube(elbow, elbow + Vector3(0.0f, height * 0.3f, 0.0f), r * 0.6f, r * 0.5f, 6, color);
    }
}

void Palm(MeshBuilder& b, const Vector3& base, float height, float leanYaw, const Color& trunk, const Color& leaves,
          RandomStream& rng) {
    const float yaw = leanYaw * Mathf::Deg2Rad;
    const Vector3 lean(std::sin(yaw), 0.0f, std::cos(yaw));
    Vector3 p = base;
    const int segments = 5;
    // `p` carries the end of one segment to the start of the next and finishes at the crown, where
    // the fronds attach. Radii meet as well: segment 0 ends at 0.22 and segment 1 starts there. An
    // 8 m palm leans 1.44 m at the top but only about 6 cm after the first segment.
    for (int i = 0; i < segments; ++i) {
        const float t = static_cast<float>(i + 1) / segments;
        // The trunk bends more towards its top.
        const Vector3 q = base + Vector3(0.0f, height * t, 0.0f) + lean * (height * 0.18f * t * t);
        b.Tube(p, q, 0.24f - 0.02f * static_cast<float>(i), 0.22f - 0.02f * static_cast<float>(i), 6,
               Shade(trunk, i % 2 ? 0.9f : 1.0f));
        p = q;
    }
    const int fronds = 7;
    for (int i = 0; i < fronds; ++i) {
        // Seven fronds are about 51 degrees apart, so a shift of up to 15 degrees each way still
        // leaves at least 21 degrees between neighbours.
        const float a = (360.0f * static_cast<float>(i) / fronds + rng.Range(-15.0f, 15.0f)) * Mathf::Deg2Rad;
        const Vector3 dir(std::sin(a), 0.0f, std::cos(a));
        const Vector3 side = Vector3::Cross(Vector3::up(), dir) * 0.45f;
        const float length = height * rng.Range(0.32f, 0.42f);
        const Vector3 mid = p + dir * (length * 0.5f) + Vector3(0.0f, 0.35f, 0.0f);
        const Vector3 tip = p + dir * length + Vector3(0.0f, -length * 0.45f, 0.0f);
        const Color c = Vary(leaves, rng, 0.05f);
        // The four points form a leaf that rises to its widest part and then droops to the tip. It
        // has no thickness, so it needs both faces to be seen from below.
        b.TwoSided({p, mid + side, tip, mid - side}, c, Vector3::up());
    }
    b.Blob(p, Vector3(0.35f, 0.3f, 0.35f), Shade(trunk, 0.7f), rng, 0.2f);
}

void Cabin(MeshBuilder& b, const Vector3& base, const Vector3& size, const Color& wall, const Color& roof,
           const Color& snow) {
    b.Box(base + Vector3(0.0f, size.y * 0.5f, 0.0f), size, wall);
    // The roof overhangs the walls by 0.4 m on each side. Where the snow colour has any alpha it
    // replaces the roof colour, while the door keeps a shade of `roof`.
    const float x0 = base.x - size.x * 0.5f - 0.4f, x1 = base.x + size.x * 0.5f + 0.4f;
    const float z0 = base.z - size.z * 0.5f - 0.4f, z1 = base.z + size.z * 0.5f + 0.4f;
    b.GableZ(x0, x1, z0, z1, base.y + size.y, size.x * 0.45f, snow.a > 0.0f ? snow : roof);
    b.Box(base + Vector3(size.x * 0.25f, size.y + size.x * 0.35f, size.z * 0.2f), Vector3(0.6f, 1.6f, 0.6f),
          Shade(wall, 0.7f));
    // A door and two windows on the side that faces the road.
    const float face = base.x > 0.0f ? -1.0f : 1.0f;
    const float fx = base.x + face * (size.x * 0.5f + 0.03f);
    b.Box(Vector3(fx, base.y + 1.0f, base.z), Vector3(0.08f, 2.0f, 1.0f), Shade(roof, 0.6f));
    for (float dz : {-size.z * 0.3f, size.z * 0.3f})
        b.Box(Vector3(fx, base.y + 1.6f, base.z + dz), Vector3(0.08f, 0.9f, 0.9f), Color(0.55f, 0.68f, 0.78f));
}

void Billboard(MeshBuilder& body, MeshBuilder& glow, const Vector3& base, float side, const Color& board,
               const Color& accent, bool lit) {
    const Color leg(0.35f, 0.36f, 0.38f);
    for (float dz : {-2.5f, 2.5f}) body.Prism(base + Vector3(0.0f, 0.0f, dz), 0.15f, 0.15f, 5.0f, 6, leg);
    // The frame spans 4.9 to 8.1 m, so the 5 m legs run 0.1 m into it.
    const Vector3 center = base + Vector3(0.0f, 6.5f, 0.0f);
    body.Box(center + Vector3(side * 0.12f, 0.0f, 0.0f), Vector3(0.2f, 3.2f, 7.4f), leg);
    const float face = center.x - side * 0.03f;
    // Only the panel and its accents change mesh when lit; the legs and the frame stay in `body`.
    // Each layer stands a little nearer the road than the one behind it.
    MeshBuilder& art = lit ? glow : body;
    art.Box(Vector3(face, center.y, center.z), Vector3(0.06f, 3.0f, 7.2f), board);
    art.Box(Vector3(face - side * 0.03f, center.y + 0.5f, center.z - 1.2f), Vector3(0.04f, 1.2f, 3.6f), accent);
    art.Box(Vector3(face - side * 0.03f, center.y - 0.8f, center.z + 1.5f), Vector3(0.04f, 0.5f, 3.0f),
            Shade(accent, 0.7f));
}

void Fence(MeshBuilder& b, float x, float z0, float z1, const Color& color, float height) {
    // Posts stand every 2.5 m from `z0`, while the rails always run to `z1`. From 0 to 6 there are
    // posts at 0, 2.5 and 5, and the rails go 1 m past the last.
    for (float z = z0; z <= z1; z += 2.5f) b.Box(Vector3(x, height * 0.5f, z), Vector3(0.12f, height, 0.12f), color);
    for (float y : {height * 0.45f, height * 0.85f})
        b.Box(Vector3(x, y, (z0 + z1) * 0.5f), Vector3(0.06f, 0.1f, z1 - z0), Shade(color, 1.1f));
}

void Bench(MeshBuilder& b, const Vector3& base, const Color& wood, const Color& metal) {
    b.Box(base + Vector3(0.0f, 0.45f, 0.0f), Vector3(0.5f, 0.08f, 1.8f), wood);
    // The backrest goes on the side away from x = 0, so whoever sits there looks at the road.
    b.Box(base + Vector3(base.x > 0.0f ? 0.22f : -0.22f, 0.8f, 0.0f), Vector3(0.08f, 0.4f, 1.8f), wood);
    for (float dz : {-0.75f, 0.75f}) b.Box(base + Vector3(0.0f, 0.22f, dz), Vector3(0.45f, 0.44f, 0.08f), metal);
}

void FlowerBed(MeshBuilder& b, const Vector3& base, float length, const Color& soil, RandomStream& rng) {
    static const Color FLOWERS[4] = {
        {0.92f, 0.25f, 0.3f}, {0.98f, 0.82f, 0.2f}, {0.7f, 0.35f, 0.85f}, {0.98f, 0.98f, 0.95f}};
    b.CappedBox(base + Vector3(0.0f, 0.2f, 0.0f), Vector3(1.4f, 0.4f, length), Color(0.6f, 0.58f, 0.55f), soil);
    // `base` is the middle of the bed, hence the start at minus half the length. A 4 m bed gets
    // six flowers, from -1.6 to 1.9, standing on the planter's top at 0.4 m.
    for (float z = -length * 0.5f + 0.4f; z < length * 0.5f; z += 0.7f) {
        const Color f = FLOWERS[rng.Range(0, 4)];
        b.Prism(base + Vector3(rng.Range(-0.4f, 0.4f), 0.4f, z), 0.2f, 0.12f, 0.22f, 5, f, rng.Range(0.0f, 70.0f));
    }
}

void Umbrella(MeshBuilder& b, const Vector3& base, const Color& cloth, const Color& pole) {
    b.Prism(base, 0.04f, 0.04f, 2.3f, 4, pole);
    // The cloth runs from 1.9 to 2.45 m and so covers the pole's end at 2.3 m. It is capped below
    // because people see it from underneath.
    b.Prism(base + Vector3(0.0f, 1.9f, 0.0f), 1.5f, 0.0f, 0.55f, 8, cloth, 0.0f, true);
}

void Snowman(MeshBuilder& b, const Vector3& base, const Color& snow, const Color& accent) {
    // A private stream with a fixed seed makes every snowman the same shape and leaves the
    // caller's stream untouched.
    RandomStream rng(SeedOf("snowman"));
    b.Blob(base + Vector3(0.0f, 0.5f, 0.0f), Vector3(0.6f, 0.55f, 0.6f), snow, rng, 0.05f);
    b.Blob(base + Vector3(0.0f, 1.3f, 0.0f), Vector3(0.42f, 0.4f, 0.42f), snow, rng, 0.05f);
    b.Blob(base + Vector3(0.0f, 1.9f, 0.0f), Vector3(0.3f, 0.3f, 0.3f), snow, rng, 0.05f);
    b.Prism(base + Vector3(0.0f, 2.15f, 0.0f), 0.25f, 0.2f, 0.35f, 6, Color(0.1f, 0.1f, 0.12f));
    b.Box(base + Vector3(0.0f, 1.62f, 0.0f), Vector3(0.75f, 0.1f, 0.75f), accent);
}

void Gantry(MeshBuilder& body, MeshBuilder& glow, float z, const Color& frame, const Color& board, const Color& stripe,
            bool lit) {
    const float legX = RoadLayout::SHOULDER_HALF + 0.6f;
    for (float s : {-1.0f, 1.0f}) {
        body.Box(Vector3(s * legX, 3.9f, z), Vector3(0.5f, 7.8f, 0.5f), frame);
        body.Box(Vector3(s * legX, 0.25f, z), Vector3(1.2f, 0.5f, 1.2f), Shade(frame, 0.8f));
    }
    body.Box(Vector3(0.0f, 7.9f, z), Vector3(legX * 2.0f + 0.5f, 0.45f, 0.45f), frame);
    body.Box(Vector3(0.0f, 7.3f, z - 0.45f), Vector3(legX * 2.0f, 0.12f, 0.12f), frame);
    // The board faces the oncoming car (-z).
    MeshBuilder& face = lit ? glow : body;
    // The layers meet without overlapping, stepping towards the driver: the backing takes z to z +
    // 0.2, the board z - 0.08 to z, and the stripes z - 0.12 to z - 0.08. The backing's lower edge
    // at 5.4 m is the clearance above the road.
    body.Box(Vector3(0.0f, 6.6f, z + 0.1f), Vector3(9.4f, 2.4f, 0.2f), Shade(frame, 0.7f));
    face.Box(Vector3(0.0f, 6.6f, z - 0.04f), Vector3(9.0f, 2.1f, 0.08f), board);
    face.Box(Vector3(0.0f, 7.2f, z - 0.1f), Vector3(6.0f, 0.35f, 0.04f), stripe);
    face.Box(Vector3(-2.0f, 6.3f, z - 0.1f), Vector3(3.2f, 0.3f, 0.04f), stripe);
    face.Box(Vector3(2.8f, 6.3f, z - 0.1f), Vector3(1.0f, 0.8f, 0.04f), stripe);
}

void Tunnel(MeshBuilder& body, MeshBuilder& glow, float z0, float z1, const Color& portal, const Color& inner,
            const Color& lights) {
    const float wallX = RoadLayout::SHOULDER_HALF + 0.6f;
    const float height = 7.4f;
    const float length = z1 - z0;
    const float mid = (z0 + z1) * 0.5f;
    for (float s : {-1.0f, 1.0f}) {
        body.Box(Vector3(s * (wallX + 0.5f), height * 0.5f, mid), Vector3(1.0f, height, length), inner);
        // Portal wings beside the mouth and the hill over the tube.
        for (float z : {z0, z1}) body.Box(Vector3(s * (wallX + 8.0f), 6.0f, z), Vector3(15.0f, 12.0f, 1.6f), portal);
        // The portals are 1.6 m thick and centred on the mouths, so a hill shortened by 1.6 m
        // meets their inner faces instead of running through them.
        body.Box(Vector3(s * (wallX + 8.0f), 4.5f, mid), Vector3(15.0f, 9.0f, length - 1.6f), Shade(portal, 0.8f));
    }
    body.Box(Vector3(0.0f, height + 0.5f, mid), Vector3(wallX * 2.0f + 2.0f, 1.0f, length), inner);
    for (float z : {z0, z1})
        body.Box(Vector3(0.0f, height + 2.2f, z), Vector3(wallX * 2.0f + 2.0f, 4.4f, 1.6f), portal);
    body.Box(Vector3(0.0f, height + 3.4f, mid), Vector3(wallX * 2.0f + 2.0f, 4.0f, length - 1.6f), Shade(portal, 0.8f));
    // For a tunnel from 10 to 50 this gives ten rows, at 12, 16 and so on to 48. The lamps hang
    // 0.1 m below the ceiling and clear of the mouths.
    for (float z = z0 + 2.0f; z < z1 - 1.0f; z += 4.0f)
        for (float x : {-4.0f, 4.0f}) glow.Box(Vector3(x, height - 0.05f, z), Vector3(0.4f, 0.1f, 2.2f), lights);
}

// `fn` must draw the same way on each run: the body and the glow are built by separate runs, and
// they line up only because both seed from the plain name, without "_glow".
void RegisterPiece(const std::string& name, float length, PieceFn fn, bool withGlow) {
    auto build = [name, length, fn](bool glowOnly) {
        // Everything is captured by value because the factory may run long after this call has
        // returned.
        return [name, length, fn, glowOnly]() -> std::unique_ptr<engine::Object> {
            MeshBuilder body, glow;
            RandomStream rng(SeedOf(name));
            fn(body, glow, length, rng);
            // The run fills both builders, but just one becomes a mesh; the other is dropped with
            // the builders.
            return (glowOnly ? glow : body).Build(glowOnly ? name + "_glow" : name);
        };
    };
    engine::ArtRegistrar(name.c_str(), build(false));
    if (withGlow) engine::ArtRegistrar((name + "_glow").c_str(), build(true));
}

// One look yields 15 pieces: four sceneries, nine props, a gate and a tunnel, each with a glow
// twin.
void RegisterLook(const LookArt& art) {
    // The position in this table is the variant number given to the look's scenery function, so
    // reordering it would put names on the wrong layouts.
    static const struct {
        const char* name;
        float length;
    } VARIANTS[] = {{"a", 100.0f}, {"b", 80.0f}, {"c", 120.0f}, {"d", 100.0f}};
    // The order must follow PropKind, since the index is cast to it below.
    static const char* const KINDS[] = {"calm", "busy", "relax"};
    const std::string look = LookName(art.look);
    for (int v = 0; v < 4; ++v) {
        // The callback is copied out so that the lambda does not hold a reference to `art`, which
        // may be gone when the piece is built.
        auto scenery = art.scenery;
        RegisterPiece(
            "scenery/" + look + "_" + VARIANTS[v].name + "_" + LengthName(VARIANTS[v].length), VARIANTS[v].length,
            [scenery, v](MeshBuilder& body, MeshBuilder& glow, float length, RandomStream& rng) {
                scenery(v, body, glow, length, rng);
            },
            true);
    }
    for (int k = 0; k < 3; ++k) {
        for (float length : {80.0f, 100.0f, 120.0f}) {
            auto props = art.props;
            RegisterPiece(
                "props/" + look + "_" + KINDS[k] + "_" + LengthName(length), length,
                [props, k](MeshBuilder& body, MeshBuilder& glow, float len, RandomStream& rng) {
                    props(static_cast<PropKind>(k), body, glow, len, rng);
                },
                true);
        }
    }
    // The sign stands at z = 30, the middle of the 60 m piece. The random stream is seeded from
    // the gate's own name, so the buildings differ from those of scenery a.
    RegisterPiece(
        "gate/" + look, 60.0f,
        [art](MeshBuilder& body, MeshBuilder& glow, float length, RandomStream& rng) {
            art.scenery(0, body, glow, length, rng);
            Gantry(body, glow, 30.0f, art.gateFrame, art.gateBoard, art.gateStripe, art.gateLit);
        },
        true);
    RegisterPiece(
        "tunnel/" + look, 60.0f,
        [art](MeshBuilder& body, MeshBuilder& glow, float length, RandomStream& rng) {
            // Scenery near the road disappears inside the hill; what lies beyond it shows.
            art.scenery(1, body, glow, length, rng);
            // The mouths lie 10 m inside the piece, which leaves open road at both ends and room
            // for the portals, which reach 9.2 and 50.8.
            Tunnel(body, glow, 10.0f, 50.0f, art.tunnelPortal, art.tunnelInner, art.tunnelLights);
        },
        true);
}

}  // namespace content

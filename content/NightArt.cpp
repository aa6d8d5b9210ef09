// The city at night: dark blocks with lit windows, street lamps, neon signs and light arches.
//
//   scenery/night_a_100   towers with lit floors, lamps both sides
//   scenery/night_b_80    shops with glowing fronts and neon signs
//   scenery/night_c_120   offices on the left, a dark river embankment on the right
//   scenery/night_d_100   the boulevard: arches of light over the road
//   props/night_calm_L    lantern posts                                (L = 80, 100, 120)
//   props/night_busy_L    neon billboards
//   props/night_relax_L   trees hung with fairy lights
//   gate/night            lit green sign over the road
//   tunnel/night          a tunnel with bright ceiling lights
// Each also as <name>_glow: every lamp, window and sign (drawn unlit).

#include <cmath>

#include "content/RoadsideKit.h"

namespace content {

namespace night {

using engine::RandomStream;

// WALLS and NEON each hold four entries, and that count is repeated by hand: the 4 after WALLS in
// both row styles, and every pick from NEON. Change an array's length and those numbers must
// change with it.
const Color WALLS[] = {{0.2f, 0.21f, 0.25f}, {0.26f, 0.24f, 0.26f}, {0.18f, 0.2f, 0.24f}, {0.3f, 0.28f, 0.3f}};
const Color GLASS(0.08f, 0.1f, 0.14f);
const Color ROOF(0.14f, 0.14f, 0.16f);
const Color PAVEMENT(0.42f, 0.44f, 0.5f);
const Color POLE(0.2f, 0.21f, 0.23f);
const Color LAMP(1.0f, 0.78f, 0.45f);
const Color WINDOW(1.0f, 0.84f, 0.55f);
const Color NEON[] = {{1.0f, 0.2f, 0.7f}, {0.2f, 0.9f, 1.0f}, {0.6f, 1.0f, 0.3f}, {1.0f, 0.6f, 0.1f}};

// Only the near row changes between the variants: those that line the road with SHOPS still hand
// TOWERS to Skyline, so the distance stays the same.
const RowStyle TOWERS{14, 22, 16, 26, 30, 75, WALLS, 4, GLASS, ROOF, 0.55f, WINDOW};
const RowStyle SHOPS{10, 15, 9, 16, 9, 20, WALLS, 4, GLASS, ROOF, 0.4f, WINDOW};

// Each strip is 4.6 m wide around x = 12.7, so it covers 10.4 to 15.0, and its top lies at 0.15,
// the height at which lamps, posts and trees are placed.
void Pavements(MeshBuilder& b, float length) {
    for (float side : {-1.0f, 1.0f})
        b.CappedBox(Vector3(side * 12.7f, 0.075f, length * 0.5f), Vector3(4.6f, 0.15f, length),
                    Color(0.36f, 0.36f, 0.38f), PAVEMENT);
}

// The right side starts 10 m after the left, so the lamps alternate. With offset 4 they stand at z
// = 4, 24, 44 on the left and 14, 34, 54 on the right.
void Lamps(MeshBuilder& body, MeshBuilder& glow, float length, float offset) {
    for (float side : {-1.0f, 1.0f})
        for (float z = offset + (side > 0 ? 10.0f : 0.0f); z < length; z += 20.0f)
            StreetLamp(body, glow, Vector3(side * 11.2f, 0.15f, z), side, POLE, LAMP);
}

// A tall panel with a dimmer bar below it. The panel reaches at most 0.8 m under `y` and the bar's
// top is 1.1 m under it, which leaves a gap of at least 0.3 m.
void NeonSign(MeshBuilder& glow, float side, float z, float y, RandomStream& rng) {
    const Color c = NEON[rng.Range(0, 4)];
    glow.Box(Vector3(side * 16.6f, y, z), Vector3(0.12f, rng.Range(0.8f, 1.6f), rng.Range(3.0f, 7.0f)), c);
    glow.Box(Vector3(side * 16.5f, y - 1.2f, z), Vector3(0.1f, 0.2f, rng.Range(4.0f, 8.0f)), Shade(c, 0.8f));
}

// All builders draw from the one `rng` in turn, so adding, removing or reordering a call that
// draws from it reshapes whatever is built after it. Any variant other than 0, 1 or 2 gets the
// boulevard.
void Scenery(int variant, MeshBuilder& body, MeshBuilder& glow, float length, RandomStream& rng) {
    Pavements(body, length);
    switch (variant) {
        case 0:
            for (float side : {-1.0f, 1.0f}) {
                BuildingRow(body, glow, side, 17.0f, length, TOWERS, rng);
                Skyline(body, glow, side, length, TOWERS, rng);
            }
            Lamps(body, glow, length, 4.0f);
            break;
        case 1:
            for (float side : {-1.0f, 1.0f}) {
                BuildingRow(body, glow, side, 17.0f, length, SHOPS, rng);
                Skyline(body, glow, side, length, TOWERS, rng);
                // The lit front spans heights 0.5 to 2.7. A sign hung at the lowest `y`, 4.5, has
                // its bar's underside at 3.2, so the two never overlap.
                AlongRoad(3.0f, length - 4.0f, 8.0f, 14.0f, rng, [&](float z) {
                    glow.Box(Vector3(side * 16.9f, 1.6f, z), Vector3(0.08f, 2.2f, rng.Range(3.0f, 5.0f)),
                             Shade(WINDOW, 0.9f));
                    if (rng.value() < 0.6f) NeonSign(glow, side, z, rng.Range(4.5f, 7.0f), rng);
                });
            }
            Lamps(body, glow, length, 6.0f);
            break;
        case 2:
            BuildingRow(body, glow, -1.0f, 17.0f, length, TOWERS, rng);
            Skyline(body, glow, -1.0f, length, TOWERS, rng);
            // The embankment: a railing, dark water and the lights of the far bank.
            body.Flat(15.0f, 17.0f, 0.0f, length, 0.01f, PAVEMENT);
            // The water starts where the paved strip ends, at x = 17. This side gets no buildings
            // or skyline, which keeps the view to the far bank open.
            body.Flat(17.0f, RoadLayout::FAR_X, 0.0f, length, 0.02f, Color(0.05f, 0.07f, 0.12f));
            body.Box(Vector3(16.8f, 0.55f, length * 0.5f), Vector3(0.08f, 0.08f, length), POLE);
            // Posts start at z = 0 and stop short of `length`, so a following piece supplies the
            // post at the seam instead of doubling it. At 120 m the last one is at 117.
            for (float z = 0.0f; z < length; z += 3.0f)
                body.Box(Vector3(16.8f, 0.3f, z), Vector3(0.06f, 0.6f, 0.06f), POLE);
            // The step is drawn afresh after each light, giving uneven gaps of 8 m or more.
            for (float z = rng.Range(0.0f, 10.0f); z < length; z += rng.Range(8.0f, 20.0f))
                glow.Box(Vector3(rng.Range(140.0f, 200.0f), rng.Range(2.0f, 30.0f), z), Vector3(3.0f, 1.0f, 4.0f),
                         NEON[rng.Range(0, 4)]);
            Lamps(body, glow, length, 2.0f);
            break;
        default:
            for (float side : {-1.0f, 1.0f}) {
                BuildingRow(body, glow, side, 17.0f, length, SHOPS, rng);
                Skyline(body, glow, side, length, TOWERS, rng);
            }
            // Light arches every 20 m.
            for (float z = 10.0f; z < length; z += 20.0f) {
                // Colours go in order, not at random: z = 10, 30, 50, 70 take entries 0 to 3, and
                // 90 returns to 0.
                const Color c = NEON[static_cast<int>(z / 20.0f) % 4];
                for (float side : {-1.0f, 1.0f}) {
                    body.Box(Vector3(side * 11.0f, 4.0f, z), Vector3(0.3f, 8.0f, 0.3f), POLE);
                    // The strip sits just clear of the post's inner face (10.84 against 10.85), so
                    // it is not buried in the post.
                    glow.Box(Vector3(side * 10.8f, 4.0f, z), Vector3(0.08f, 7.6f, 0.1f), c);
                }
                // The beam rests on the 8 m posts, and its 22.3 m width ends flush with their
                // outer faces at 11.15. The light strip below it touches its underside and ends at
                // the upright strips, x = 10.8.
                body.Box(Vector3(0.0f, 8.15f, z), Vector3(22.3f, 0.3f, 0.3f), POLE);
                glow.Box(Vector3(0.0f, 7.95f, z), Vector3(21.6f, 0.1f, 0.12f), c);
            }
            break;
    }
}

// The left side is finished before the right, with the same `rng` running on, so the two sides
// differ in Busy and Relax. Calm draws no random numbers here.
void Props(PropKind kind, MeshBuilder& body, MeshBuilder& glow, float length, RandomStream& rng) {
    for (float side : {-1.0f, 1.0f}) {
        switch (kind) {
            case PropKind::Calm:
                for (float z = side > 0.0f ? 15.0f : 5.0f; z < length; z += 20.0f)
                    LampPost(body, glow, Vector3(side * 14.2f, 0.15f, z), POLE, LAMP);
                break;
            case PropKind::Busy:
                AlongRoad(10.0f, length - 8.0f, 28.0f, 40.0f, rng, [&](float z) {
                    Billboard(body, glow, Vector3(side * 14.6f, 0.15f, z), side, Shade(NEON[rng.Range(0, 4)], 0.8f),
                              Color::white(), true);
                });
                break;
            case PropKind::Relax:
                AlongRoad(6.0f, length - 4.0f, 12.0f, 18.0f, rng, [&](float z) {
                    const Vector3 at(side * 13.6f, 0.15f, z);
                    Broadleaf(body, at, 5.0f, Color(0.12f, 0.2f, 0.14f), Color(0.2f, 0.16f, 0.12f), rng);
                    // The lights are scattered in a box around the crown, 2.4 to 4.4 m above the
                    // tree's base, without regard to the leaves' actual shape.
                    for (int i = 0; i < 10; ++i) {
                        const Vector3 d =
                            Vector3(rng.Range(-1.4f, 1.4f), rng.Range(2.4f, 4.4f), rng.Range(-1.4f, 1.4f));
                        glow.Box(at + d, Vector3(0.12f, 0.12f, 0.12f), Color(1.0f, 0.9f, 0.6f));
                    }
                });
                break;
        }
    }
}

// Initialising this constant runs the registration at program start. It must stay below the
// palette, since constants in one source file are initialised from top to bottom and POLE is read
// here.
const bool REGISTERED = [] {
    RegisterLook({Look::Night, Scenery, Props, POLE, Color(0.05f, 0.45f, 0.25f), Color::white(), true,
                  Color(0.25f, 0.26f, 0.3f), Color(0.16f, 0.16f, 0.18f), Color(1.0f, 0.95f, 0.85f)});
    return true;
}();

}  // namespace night

}  // namespace content

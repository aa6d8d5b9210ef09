// The snowy mountain road at night: white ground, snow banks, snow-laden pines, cabins with lit
// windows, white peaks on the horizon.
//
//   scenery/snow_a_100   snowy pines behind snow banks, lamps along the road
//   scenery/snow_b_80    a hamlet of log cabins among pines
//   scenery/snow_c_120   open snow fields, fences and white peaks
//   scenery/snow_d_100   the avalanche gallery: a roof on pillars over the road
//   props/snow_calm_L    snowy bushes and rocks                    (L = 80, 100, 120)
//   props/snow_busy_L    a parked snow plough and warning signs
//   props/snow_relax_L   snowmen
//   gate/snow            lit blue pass sign over the road
//   tunnel/snow          a tunnel through a snow-capped hill
// Each also as <name>_glow: lamps, cabin windows and tunnel lights.

#include <cmath>

#include "content/RoadsideKit.h"

namespace content {

namespace snow {

using engine::RandomStream;

// The palette shared by the scenery and the props. REGISTERED at the end of the file reads LAMP
// during static initialisation, which runs in order of definition, so these constants have to stay
// above it.
const Color SNOW(0.9f, 0.93f, 0.98f);
const Color PINE(0.12f, 0.26f, 0.2f);
const Color BARK(0.3f, 0.22f, 0.17f);
const Color LOG(0.46f, 0.32f, 0.2f);
const Color ROOF(0.35f, 0.2f, 0.16f);
const Color ROCK(0.45f, 0.47f, 0.52f);
const Color POLE(0.28f, 0.3f, 0.33f);
const Color LAMP(1.0f, 0.86f, 0.6f);
const Color WINDOW(1.0f, 0.78f, 0.42f);

// Blob centres lie 11.4 to 12.4 m out, beyond the shoulder's edge at 10.4 m. `length` need not be
// the whole piece: the gallery passes a shorter one to end the banks early.
void Banks(MeshBuilder& b, float length, RandomStream& rng) {
    for (float side : {-1.0f, 1.0f})
        for (float z = 2.0f; z < length; z += rng.Range(4.0f, 7.0f))
            b.Blob(Vector3(side * rng.Range(11.4f, 12.4f), 0.0f, z), Vector3(1.3f, 0.9f, 3.2f), Vary(SNOW, rng, 0.02f),
                   rng, 0.15f);
}

// Starting at a random z up to 30 m keeps the two sides from lining up. At 170 to 250 m out the
// peaks still stand on the far ground, which ends at 280 m.
void Peaks(MeshBuilder& b, float length, RandomStream& rng) {
    for (float side : {-1.0f, 1.0f})
        AlongRoad(rng.Range(0.0f, 30.0f), length, 40.0f, 70.0f, rng, [&](float z) {
            const float r = rng.Range(40.0f, 70.0f);
            const float h = rng.Range(60.0f, 110.0f);
            // The base is sunk 1 m so that no gap shows above the far ground at -0.06 m.
            const Vector3 at(side * rng.Range(170.0f, 250.0f), -1.0f, z);
            const float turn = rng.Range(0.0f, 60.0f);
            b.Prism(at, r, r * 0.4f, h * 0.6f, 6, Color(0.32f, 0.35f, 0.42f), turn);
            // The cap takes over the rock's top radius and turn, so their edges meet. With r = 50
            // and h = 100 the rock narrows from 50 to 20 m over 60 m, and the snow closes from 20
            // m to a point over the last 40 m.
            b.Prism(at + Vector3(0.0f, h * 0.6f, 0.0f), r * 0.4f, 0.0f, h * 0.4f, 6, SNOW, turn);
        });
}

// `from` and `to` are distances from the centre line; `step` is the smallest gap along the road,
// the largest being 2.2 times that: 2.5 gives 2.5 to 5.5 m.
void Pines(MeshBuilder& b, float length, float from, float to, float step, RandomStream& rng) {
    for (float side : {-1.0f, 1.0f})
        AlongRoad(rng.Range(0.0f, 3.0f), length, step, step * 2.2f, rng, [&](float z) {
            Conifer(b, Vector3(side * rng.Range(from, to), 0.0f, z), rng.Range(8.0f, 15.0f), PINE, BARK, rng, SNOW);
        });
}

// The sides are staggered by half the 40 m spacing: on 80 m the left lamps stand at 0 and 40, the
// right ones at 20 and 60. No random numbers are drawn, so a call here leaves the rest of the
// layout unchanged.
void Lamps(MeshBuilder& body, MeshBuilder& glow, float length) {
    for (float side : {-1.0f, 1.0f})
        for (float z = side > 0.0f ? 20.0f : 0.0f; z < length; z += 40.0f)
            StreetLamp(body, glow, Vector3(side * 11.3f, 0.0f, z), side, POLE, LAMP, 7.5f);
}

// The glow piece is rebuilt from the same seed as the body, so the draws must not depend on which
// of the two is wanted, or the lit windows would part from their cabins.
void Scenery(int variant, MeshBuilder& body, MeshBuilder& glow, float length, RandomStream& rng) {
    switch (variant) {
        case 0:
            Banks(body, length, rng);
            Pines(body, length, 14.0f, 55.0f, 2.5f, rng);
            Lamps(body, glow, length);
            Peaks(body, length, rng);
            break;
        case 1:
            Banks(body, length, rng);
            for (float side : {-1.0f, 1.0f})
                AlongRoad(rng.Range(3.0f, 10.0f), length - 6.0f, 20.0f, 30.0f, rng, [&](float z) {
                    const Vector3 at(side * rng.Range(20.0f, 30.0f), 0.0f, z);
                    const Vector3 size(rng.Range(5.0f, 7.0f), 3.2f, rng.Range(6.0f, 9.0f));
                    Cabin(body, at, size, LOG, ROOF, SNOW);
                    // Warm light in the windows that face the road.
                    const float fx = at.x - side * (size.x * 0.5f + 0.06f);
                    // The panes sit just clear of the wall to avoid flicker: for a cabin 6 m wide
                    // at x = 25 the wall is at 22 and the pane's centre at 21.94.
                    for (float dz : {-size.z * 0.3f, size.z * 0.3f})
                        glow.Box(Vector3(fx, 1.6f, at.z + dz), Vector3(0.06f, 0.8f, 0.8f), WINDOW);
                });
            // Cabins reach 33.5 m at most (30 plus half of 7), so pines from 35 m on stay behind
            // them.
            Pines(body, length, 35.0f, 60.0f, 4.0f, rng);
            Lamps(body, glow, length);
            Peaks(body, length, rng);
            break;
        case 2:
            for (float side : {-1.0f, 1.0f}) {
                Fence(body, side * 16.0f, 0.5f, length - 0.5f, LOG, 1.0f);
                // A strip of snow along the fence top, spanning the same 0.5 m to length - 0.5 m
                // as the fence.
                body.Box(Vector3(side * 16.0f, 1.06f, length * 0.5f), Vector3(0.2f, 0.08f, length - 1.0f), SNOW);
                AlongRoad(rng.Range(5.0f, 15.0f), length, 22.0f, 40.0f, rng, [&](float z) {
                    Conifer(body, Vector3(side * rng.Range(25.0f, 70.0f), 0.0f, z), rng.Range(9.0f, 14.0f), PINE, BARK,
                            rng, SNOW);
                });
            }
            // The second call continues the same random sequence, so it adds different peaks and
            // makes a denser range.
            Peaks(body, length, rng);
            Peaks(body, length, rng);
            break;
        // Takes variant 3 and any other value. The gallery's z range is fixed, leaving 20 m open
        // at each end of a 100 m piece.
        default: {
            // The gallery: concrete roof from z 20 to 80 on pillars, the slope piled with snow above it.
            const float z0 = 20.0f, z1 = 80.0f;
            const Color concrete(0.58f, 0.6f, 0.64f);
            body.CappedBox(Vector3(0.0f, 7.9f, (z0 + z1) * 0.5f), Vector3(24.0f, 1.0f, z1 - z0), concrete, SNOW);
            // `<=` puts a pair of pillars at the far end too: 20, 26 and so on to 80. They are 7.4
            // m high, just meeting the roof's underside (7.9 less half of 1).
            for (float z = z0; z <= z1; z += 6.0f) {
                body.Box(Vector3(11.2f, 3.7f, z), Vector3(0.7f, 7.4f, 0.7f), concrete);
                body.Box(Vector3(-11.2f, 3.7f, z), Vector3(0.7f, 7.4f, 0.7f), Shade(concrete, 0.9f));
            }
            // A solid wall behind the left pillars holds the slope; the right side stays open
            // between its pillars.
            body.Box(Vector3(-12.0f, 3.7f, (z0 + z1) * 0.5f), Vector3(0.8f, 7.4f, z1 - z0), Shade(concrete, 0.8f));
            for (float z = z0; z < z1; z += 5.0f) {
                body.Blob(Vector3(-20.0f, 9.0f, z), Vector3(9.0f, 8.0f, 5.0f), Vary(SNOW, rng, 0.02f), rng, 0.2f);
                body.Blob(Vector3(-30.0f, 16.0f, z + 2.0f), Vector3(10.0f, 12.0f, 6.0f), Vary(ROCK, rng, 0.03f), rng,
                          0.25f);
            }
            // Starting 3 m in centres each lamp between two pairs of pillars; its top is level
            // with the ceiling at 7.4 m.
            for (float z = z0 + 3.0f; z < z1; z += 6.0f)
                glow.Box(Vector3(0.0f, 7.35f, z), Vector3(0.5f, 0.1f, 2.0f), LAMP);
            // Passing z0 as the length stops the banks where the gallery begins.
            Banks(body, z0, rng);
            Pines(body, length, 20.0f, 55.0f, 4.0f, rng);
            Peaks(body, length, rng);
            break;
        }
    }
}

void Props(PropKind kind, MeshBuilder& body, MeshBuilder& glow, float length, RandomStream& rng) {
    for (float side : {-1.0f, 1.0f}) {
        switch (kind) {
            case PropKind::Calm:
                AlongRoad(4.0f, length, 7.0f, 12.0f, rng, [&](float z) {
                    const Vector3 at(side * rng.Range(13.0f, 15.0f), 0.0f, z);
                    if (rng.value() < 0.5f)
                        Bush(body, at, 1.6f, SNOW, rng);
                    else
                        Rock(body, at, rng.Range(0.9f, 1.6f), ROCK, rng);
                });
                break;
            case PropKind::Busy:
                // The loop runs once per side; this check parks a single plough, on the right.
                if (side > 0.0f) {
                    // A snow plough parked in a lay-by: cab, body and the yellow blade.
                    const Vector3 at(14.5f, 0.0f, length * 0.5f);
                    body.Box(at + Vector3(0.0f, 1.7f, 3.0f), Vector3(2.5f, 2.2f, 2.4f), Color(0.95f, 0.5f, 0.1f));
                    body.Box(at + Vector3(0.0f, 1.5f, -1.0f), Vector3(2.5f, 2.2f, 5.0f), Color(0.85f, 0.45f, 0.1f));
                    body.Box(at + Vector3(0.0f, 0.7f, 4.9f), Vector3(3.4f, 1.2f, 0.3f), Color(0.95f, 0.8f, 0.1f));
                    // Wheels of radius 0.5 centred 0.5 m up, so they touch the ground.
                    for (float dz : {-2.5f, 0.0f, 3.0f})
                        for (float dx : {-1.3f, 1.3f})
                            body.Tube(at + Vector3(dx - 0.2f, 0.5f, dz), at + Vector3(dx + 0.2f, 0.5f, dz), 0.5f, 0.5f,
                                      8, Color(0.1f, 0.1f, 0.1f));
                    glow.Box(at + Vector3(0.0f, 2.9f, 3.0f), Vector3(0.8f, 0.2f, 0.3f), Color(1.0f, 0.6f, 0.1f));
                }
                AlongRoad(10.0f, length - 5.0f, 35.0f, 50.0f, rng, [&](float z) {
                    const float x = side * 11.6f;
                    body.Prism(Vector3(x, 0.0f, z), 0.06f, 0.06f, 2.3f, 4, POLE);
                    // Three sides narrowing to a point make the warning triangle, turned the
                    // opposite way on each side of the road.
                    body.Prism(Vector3(x, 2.2f, z), 0.7f, 0.0f, 1.1f, 3, Color(0.95f, 0.95f, 0.95f),
                               side > 0 ? 90.0f : -90.0f);
                });
                break;
            case PropKind::Relax:
                AlongRoad(8.0f, length - 4.0f, 18.0f, 28.0f, rng, [&](float z) {
                    Snowman(body, Vector3(side * rng.Range(13.0f, 16.0f), 0.0f, z), SNOW,
                            rng.value() < 0.5f ? Color(0.85f, 0.15f, 0.15f) : Color(0.15f, 0.35f, 0.8f));
                });
                break;
        }
    }
}

// The initialiser runs at program start and registers the look. The values fill LookArt by
// position: gate frame, board and stripe, gate lit, then tunnel portal, inner and lights; swapped
// colours would still compile.
const bool REGISTERED = [] {
    RegisterLook({Look::Snow, Scenery, Props, Color(0.5f, 0.52f, 0.56f), Color(0.12f, 0.28f, 0.7f),
                  Color(0.95f, 0.97f, 1.0f), true, Color(0.42f, 0.44f, 0.5f), Color(0.3f, 0.31f, 0.34f), LAMP});
    return true;
}();

}  // namespace snow

}  // namespace content

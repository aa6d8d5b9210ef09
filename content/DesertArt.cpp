// The desert highway: sand, rocks, saguaro cacti, dunes and mesas on the horizon.
//
//   scenery/desert_a_100   boulder fields and dry shrubs
//   scenery/desert_b_80    a forest of saguaros
//   scenery/desert_c_120   dunes rolling away to red mesas
//   scenery/desert_d_100   the canyon: rock walls close beside the road
//   props/desert_calm_L    tumbleweeds and pebbles                   (L = 80, 100, 120)
//   props/desert_busy_L    faded billboards and telegraph poles
//   props/desert_relax_L   flowering cacti
//   gate/desert            brown scenic-route sign over the road
//   tunnel/desert          a tunnel through a red rock hill
// Each also as <name>_glow (empty: the desert has nothing lit).

#include <cmath>

#include "content/RoadsideKit.h"

namespace content {

namespace desert {

using engine::RandomStream;

// Builds the desert look: a landscape function picks one of four sceneries and a prop function one
// of three sets of roadside items, both appending to the caller's meshes. Most work is done once
// per side, with a factor of -1 or 1 mirroring x around the road, while z runs along it. One
// random stream feeds both sides in turn, so they differ, and a change on the left also alters the
// right. Distant mesas are shared by three of the sceneries. The initialiser at the end passes
// both functions to RegisterLook.
const Color SAND_ROCK(0.72f, 0.5f, 0.34f);
const Color RED_ROCK(0.66f, 0.34f, 0.22f);
const Color PALE_ROCK(0.8f, 0.68f, 0.52f);
const Color CACTUS(0.32f, 0.5f, 0.26f);
const Color SHRUB(0.56f, 0.54f, 0.3f);
const Color DUNE(0.88f, 0.74f, 0.52f);
const Color POLE(0.45f, 0.34f, 0.24f);

// Each step makes a large mesa and a smaller companion further along. With r = 30 and h = 40 the
// main one narrows from 30 to 22.5, and the companion is 24 high with a foot radius of 15.
void Mesas(MeshBuilder& b, float length, RandomStream& rng) {
    // The starting offset is drawn inside this loop, so the two sides do not begin at the same z.
    for (float side : {-1.0f, 1.0f})
        AlongRoad(rng.Range(0.0f, 30.0f), length, 45.0f, 80.0f, rng, [&](float z) {
            const float r = rng.Range(25.0f, 45.0f);
            const float h = rng.Range(25.0f, 50.0f);
            b.Prism(Vector3(side * rng.Range(150.0f, 240.0f), -0.1f, z), r, r * 0.75f, h, 7, Vary(RED_ROCK, rng, 0.04f),
                    rng.Range(0.0f, 50.0f));
            // x is drawn again instead of reused, so the companion may stand beside, in front of
            // or behind the main mesa.
            b.Prism(Vector3(side * rng.Range(150.0f, 240.0f), -0.1f, z + r), r * 0.5f, r * 0.3f, h * 0.6f, 6,
                    Vary(SAND_ROCK, rng, 0.04f), rng.Range(0.0f, 50.0f));
        });
}

// Has external linkage and the same signature as Scenery in the other looks, so the enclosing
// namespace is what keeps the definitions from clashing.
void Scenery(int variant, MeshBuilder& body, MeshBuilder&, float length, RandomStream& rng) {
    switch (variant) {
        case 0:
            for (float side : {-1.0f, 1.0f}) {
                AlongRoad(rng.Range(0.0f, 5.0f), length, 6.0f, 12.0f, rng, [&](float z) {
                    const Vector3 at(side * rng.Range(14.0f, 60.0f), 0.0f, z);
                    Rock(body, at, rng.Range(1.5f, 5.0f), rng.value() < 0.5f ? SAND_ROCK : PALE_ROCK, rng);
                    // A separate draw from the one that picks the colour, so either colour of
                    // boulder can get the smaller companion.
                    if (rng.value() < 0.5f)
                        Rock(body, at + Vector3(rng.Range(-3.0f, 3.0f), 0.0f, 2.5f), 1.2f, SAND_ROCK, rng);
                });
                // Shrubs get their own pass with closer spacing, so they are placed independently
                // of the boulders.
                AlongRoad(0.0f, length, 4.0f, 8.0f, rng, [&](float z) {
                    Bush(body, Vector3(side * rng.Range(12.0f, 50.0f), 0.0f, z), rng.Range(0.8f, 1.5f), SHRUB, rng);
                });
            }
            Mesas(body, length, rng);
            break;
        case 1:
            for (float side : {-1.0f, 1.0f})
                AlongRoad(rng.Range(0.0f, 5.0f), length, 5.0f, 9.0f, rng, [&](float z) {
                    Cactus(body, Vector3(side * rng.Range(13.0f, 55.0f), 0.0f, z), rng.Range(3.5f, 7.0f),
                           Vary(CACTUS, rng, 0.04f), rng);
                });
            Mesas(body, length, rng);
            break;
        case 2:
            for (float side : {-1.0f, 1.0f})
                AlongRoad(rng.Range(0.0f, 10.0f), length, 14.0f, 26.0f, rng, [&](float z) {
                    const float r = rng.Range(8.0f, 16.0f);
                    // Wide and mostly buried: r = 10 gives a centre at -5.5 and a half-height of
                    // 7.5, so about 2 shows above the sand while the half-width is 14.
                    body.Blob(Vector3(side * rng.Range(25.0f, 80.0f), -r * 0.55f, z), Vector3(r * 1.4f, r * 0.75f, r),
                              Vary(DUNE, rng, 0.03f), rng, 0.06f);
                });
            Mesas(body, length, rng);
            // The second call carries on from where the random stream stands, so it adds a
            // different set of mesas and fills the horizon more densely.
            Mesas(body, length, rng);
            break;
        default:
            // Canyon walls of stacked boulders rise from 14 m beside the road.
            for (float side : {-1.0f, 1.0f})
                for (float z = 0.0f; z < length; z += rng.Range(5.0f, 8.0f)) {
                    // Front and back boulders share this height. At h = 20 the front one reaches
                    // from about -5 to 19, and being about 12 long in z with steps of at most 8,
                    // it overlaps its neighbours.
                    const float h = rng.Range(14.0f, 26.0f);
                    body.Blob(Vector3(side * rng.Range(19.0f, 23.0f), h * 0.35f, z), Vector3(7.0f, h * 0.6f, 6.0f),
                              Vary(RED_ROCK, rng, 0.05f), rng, 0.25f);
                    // The back boulder is set higher and further out, from about 4 to 24 at h =
                    // 20. The shift of 3 in z places it across the joints of the front row.
                    body.Blob(Vector3(side * rng.Range(26.0f, 32.0f), h * 0.7f, z + 3.0f),
                              Vector3(8.0f, h * 0.5f, 6.0f), Vary(SAND_ROCK, rng, 0.05f), rng, 0.25f);
                }
            break;
    }
}

// The side loop is outside the switch, so every kind is built for the left first and then for the
// right.
void Props(PropKind kind, MeshBuilder& body, MeshBuilder& glow, float length, RandomStream& rng) {
    for (float side : {-1.0f, 1.0f}) {
        switch (kind) {
            case PropKind::Calm:
                AlongRoad(2.0f, length, 5.0f, 9.0f, rng, [&](float z) {
                    const Vector3 at(side * rng.Range(11.2f, 14.0f), 0.0f, z);
                    // The tumbleweed's centre height equals its half-height of 0.45, which rests
                    // it on the ground.
                    if (rng.value() < 0.5f)
                        body.Blob(at + Vector3(0.0f, 0.45f, 0.0f), Vector3(0.5f, 0.45f, 0.5f), Color(0.62f, 0.5f, 0.3f),
                                  rng, 0.3f);
                    else
                        Rock(body, at, rng.Range(0.4f, 0.9f), PALE_ROCK, rng);
                });
                break;
            case PropKind::Busy:
                AlongRoad(15.0f, length - 8.0f, 40.0f, 60.0f, rng, [&](float z) {
                    Billboard(body, glow, Vector3(side * 15.0f, 0.0f, z), side, Color(0.85f, 0.62f, 0.42f),
                              Color(0.55f, 0.25f, 0.2f), false);
                });
                // The telegraph line has a fixed x of 13, so without this test the loop over sides
                // would build it twice in the same place.
                if (side > 0.0f)
                    for (float z = 5.0f; z < length; z += 25.0f) {
                        body.Prism(Vector3(13.0f, 0.0f, z), 0.14f, 0.11f, 7.5f, 6, POLE);
                        body.Box(Vector3(13.0f, 7.0f, z), Vector3(1.8f, 0.12f, 0.12f), POLE);
                        // Each wire is centred 12.5 beyond its pole and is 25 long, so the one
                        // from the pole at z = 5 ends at the pole at 30. The offsets of 0.8 keep
                        // both wires under the crossarm, whose ends are at 0.9.
                        for (float dx : {-0.8f, 0.8f})
                            body.Box(Vector3(13.0f + dx, 6.9f, z + 12.5f), Vector3(0.03f, 0.03f, 25.0f),
                                     Color(0.15f, 0.15f, 0.15f));
                    }
                break;
            case PropKind::Relax:
                AlongRoad(4.0f, length, 10.0f, 16.0f, rng, [&](float z) {
                    // Drawn once and used for both plant and blossom, which keeps them on the same
                    // spot.
                    const Vector3 at(side * rng.Range(12.0f, 16.0f), 0.0f, z);
                    Cactus(body, at, rng.Range(2.0f, 3.0f), CACTUS, rng);
                    body.Blob(at + Vector3(0.0f, 2.4f, 0.0f), Vector3(0.35f, 0.25f, 0.35f), Color(0.95f, 0.4f, 0.6f),
                              rng, 0.2f);
                });
                break;
        }
    }
}

// Runs during static initialisation, so RegisterLook must already work then, whatever order the
// source files are initialised in. In a static library the linker has to keep this object file, or
// the look is not registered.
const bool REGISTERED = [] {
    RegisterLook({Look::Desert, Scenery, Props, Color(0.4f, 0.32f, 0.26f), Color(0.45f, 0.26f, 0.14f),
                  Color(0.98f, 0.9f, 0.75f), false, RED_ROCK, Color(0.45f, 0.36f, 0.3f), Color(1.0f, 0.85f, 0.55f)});
    return true;
}();

}  // namespace desert

}  // namespace content

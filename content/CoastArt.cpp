// The coast road: palms and white houses on the left, a beach and the sea on the right (the sea
// itself is surface/sea_<length>, drawn glossy).
//
//   scenery/coast_a_100   palm promenade with lamp posts and white villas
//   scenery/coast_b_80    green hills on the left, palms on the beach
//   scenery/coast_c_120   rocky cliffs on the left, rocks in the surf
//   scenery/coast_d_100   the lighthouse on its rock and a wooden pier
//   props/coast_calm_L    beach umbrellas                                 (L = 80, 100, 120)
//   props/coast_busy_L    beach huts, surfboards and a lifeguard tower
//   props/coast_relax_L   sun loungers under umbrellas
//   gate/coast            blue-and-white seaside sign over the road
//   tunnel/coast          a tunnel through a headland
// Each also as <name>_glow: lamp posts and the lighthouse lamp.

#include <cmath>

#include "content/RoadsideKit.h"

namespace content {

namespace coast {

using engine::RandomStream;

// Builds the coast look as meshes: one function makes a stretch of roadside landscape for a
// variant number, another adds the smaller beach items for a prop kind. Both append to meshes
// owned by the caller, with z running along the road, negative x on the land side and positive x
// towards the sea. Placement and sizes come largely from the caller's random stream, so adding or
// removing a draw shifts what is drawn after it. The initialiser at the end hands both functions
// to RegisterLook.
const Color TRUNK(0.55f, 0.42f, 0.28f);
const Color FRONDS(0.24f, 0.52f, 0.2f);
const Color VILLA[] = {{0.96f, 0.95f, 0.9f}, {0.95f, 0.88f, 0.74f}, {0.9f, 0.78f, 0.7f}};
const Color TILE(0.75f, 0.38f, 0.25f);
const Color HILL(0.42f, 0.58f, 0.3f);
const Color CLIFF(0.62f, 0.56f, 0.46f);
const Color POLE(0.9f, 0.9f, 0.88f);
const Color LAMP(1.0f, 0.92f, 0.7f);
const Color WOOD(0.6f, 0.46f, 0.3f);
// Indexed with Range(0, 4), as VILLA is with Range(0, 3). Both need the integer form to leave out
// its upper bound, and the literals must change together with the number of colours.
const Color CLOTH[] = {{0.95f, 0.3f, 0.25f}, {0.2f, 0.5f, 0.9f}, {0.98f, 0.85f, 0.2f}, {0.3f, 0.75f, 0.6f}};

void Villas(MeshBuilder& body, MeshBuilder& glow, float length, RandomStream& rng) {
    AlongRoad(rng.Range(2.0f, 8.0f), length - 8.0f, 16.0f, 26.0f, rng, [&](float z) {
        const float x = -rng.Range(20.0f, 32.0f);
        const float w = rng.Range(8.0f, 12.0f), d = rng.Range(8.0f, 11.0f), h = rng.Range(5.0f, 8.0f);
        // x is the wall facing the road and x - d the back wall, so depth grows away from the
        // traffic: x = -20 with d = 8 fills -28 to -20.
        Building(body, glow, x, x - d, z, z + w, h, VILLA[rng.Range(0, 3)], Color(0.3f, 0.45f, 0.6f), TILE, rng);
    });
}

void Scenery(int variant, MeshBuilder& body, MeshBuilder& glow, float length, RandomStream& rng) {
    switch (variant) {
        case 0:
            Villas(body, glow, length, rng);
            AlongRoad(3.0f, length, 9.0f, 13.0f, rng, [&](float z) {
                // The fourth argument runs from -150 to -30 here and from 40 to 140 for the beach
                // palms, so the two sides are centred on opposite values, -90 and 90.
                Palm(body, Vector3(-13.0f, 0.0f, z), rng.Range(8.0f, 11.0f), rng.Range(-60.0f, 60.0f) - 90.0f, TRUNK,
                     FRONDS, rng);
                // The 5 added to z staggers the beach palm against its promenade partner, and its
                // x is drawn while the promenade row stays in line at -13.
                Palm(body, Vector3(rng.Range(13.0f, 26.0f), 0.0f, z + 5.0f), rng.Range(7.0f, 10.0f),
                     rng.Range(40.0f, 140.0f), TRUNK, FRONDS, rng);
            });
            // At length 100 the posts stand at 8, 33, 58 and 83. A following section would start
            // its own at 108, so the spacing of 25 carries on across the joint.
            for (float z = 8.0f; z < length; z += 25.0f) LampPost(body, glow, Vector3(11.4f, 0.0f, z), POLE, LAMP);
            break;
        case 1:
            AlongRoad(0.0f, length, 18.0f, 30.0f, rng, [&](float z) {
                const float r = rng.Range(14.0f, 24.0f);
                // The centre lies below the ground so that only a low cap shows: r = 20 puts it at
                // -9 with a half-height of 14, leaving a hill about 5 high.
                body.Blob(Vector3(-rng.Range(30.0f, 60.0f), -r * 0.45f, z), Vector3(r * 1.2f, r * 0.7f, r),
                          Vary(HILL, rng, 0.04f), rng, 0.1f);
            });
            AlongRoad(2.0f, length, 4.0f, 8.0f, rng, [&](float z) {
                Bush(body, Vector3(-rng.Range(12.0f, 24.0f), 0.0f, z), rng.Range(1.2f, 2.2f), Color(0.3f, 0.5f, 0.22f),
                     rng);
            });
            AlongRoad(4.0f, length, 10.0f, 16.0f, rng, [&](float z) {
                Palm(body, Vector3(rng.Range(14.0f, 27.0f), 0.0f, z), rng.Range(7.0f, 10.0f), rng.Range(40.0f, 140.0f),
                     TRUNK, FRONDS, rng);
            });
            break;
        case 2:
            // The step is drawn anew on each pass and is at most 9, while a cliff blob is about 12
            // long in z, so neighbours overlap into one wall.
            for (float z = 0.0f; z < length; z += rng.Range(6.0f, 9.0f)) {
                const float h = rng.Range(10.0f, 22.0f);
                body.Blob(Vector3(-rng.Range(18.0f, 24.0f), h * 0.3f, z), Vector3(7.0f, h * 0.6f, 6.0f),
                          Vary(CLIFF, rng, 0.05f), rng, 0.3f);
                // A flatter green blob behind the cliff reuses its h, so taller cliffs get higher
                // ground: h = 20 centres it at 10.
                body.Blob(Vector3(-rng.Range(30.0f, 40.0f), h * 0.2f + 6.0f, z + 3.0f), Vector3(9.0f, 4.0f, 7.0f),
                          Vary(HILL, rng, 0.04f), rng, 0.2f);
            }
            AlongRoad(5.0f, length, 12.0f, 22.0f, rng, [&](float z) {
                Rock(body, Vector3(rng.Range(34.0f, 60.0f), -0.4f, z), rng.Range(2.0f, 4.5f), Shade(CLIFF, 0.85f), rng);
            });
            break;
        // Takes every variant other than 0 to 2. The lighthouse and pier have fixed z positions,
        // so length has to reach past the rock, which is centred on 55 and extends about 9 either
        // way.
        default: {
            Villas(body, glow, length, rng);
            // The lighthouse stands on a rock off the beach; the pier runs out to sea beside it.
            const Vector3 rock(60.0f, -0.4f, 55.0f);
            body.Blob(rock, Vector3(10.0f, 4.0f, 9.0f), CLIFF, rng, 0.25f);
            // The lighthouse is stacked by hand from the rock's origin: the tower starts at 2.5
            // and is 16 high, so the gallery sits at 18.5, the lamp at 18.8 and the roof at 20.4.
            // Changing one height means moving all the parts above it.
            body.Prism(rock + Vector3(0.0f, 2.5f, 0.0f), 2.4f, 1.6f, 16.0f, 10, Color(0.96f, 0.96f, 0.94f));
            for (float y : {5.0f, 11.0f})
                body.Prism(rock + Vector3(0.0f, 2.5f + y, 0.0f), 2.3f - y * 0.05f, 2.2f - y * 0.05f, 2.5f, 10,
                           Color(0.85f, 0.15f, 0.15f));
            body.Prism(rock + Vector3(0.0f, 18.5f, 0.0f), 2.0f, 2.0f, 0.3f, 10, Color(0.2f, 0.2f, 0.22f));
            // Only the lamp goes to glow; the tower, gallery and roof around it stay in body.
            glow.Prism(rock + Vector3(0.0f, 18.8f, 0.0f), 1.2f, 1.2f, 1.6f, 8, Color(1.0f, 0.95f, 0.7f));
            body.Prism(rock + Vector3(0.0f, 20.4f, 0.0f), 1.5f, 0.0f, 1.2f, 8, Color(0.85f, 0.15f, 0.15f));
            body.Box(Vector3(45.0f, 0.6f, 20.0f), Vector3(30.0f, 0.3f, 3.5f), WOOD);
            // Posts stand at x = 32, 36 and so on to 56, under a deck that spans 30 to 60. Their
            // tops reach 0.6, inside the deck slab, so no gap shows.
            for (float x = 32.0f; x <= 58.0f; x += 4.0f)
                for (float dz : {-1.5f, 1.5f}) body.Box(Vector3(x, -0.2f, 20.0f + dz), Vector3(0.3f, 1.6f, 0.3f), WOOD);
            for (float z = 8.0f; z < length; z += 25.0f) LampPost(body, glow, Vector3(11.4f, 0.0f, z), POLE, LAMP);
            break;
        }
    }
}

void Props(PropKind kind, MeshBuilder& body, MeshBuilder&, float length, RandomStream& rng) {
    switch (kind) {
        case PropKind::Calm:
            AlongRoad(4.0f, length, 7.0f, 12.0f, rng, [&](float z) {
                Umbrella(body, Vector3(rng.Range(16.0f, 28.0f), 0.0f, z), CLOTH[rng.Range(0, 4)], POLE);
            });
            break;
        case PropKind::Busy:
            AlongRoad(6.0f, length - 6.0f, 14.0f, 22.0f, rng, [&](float z) {
                const Vector3 at(rng.Range(18.0f, 26.0f), 0.0f, z);
                Cabin(body, at, Vector3(3.0f, 2.4f, 3.0f), CLOTH[rng.Range(0, 4)], Color(0.95f, 0.95f, 0.92f));
                // The boards stand 2.2 to the road side of the hut's centre, clear of its wall at
                // 1.5, and take cloth colours 1, 2 and 3 in turn.
                for (int i = 0; i < 3; ++i)
                    body.Box(at + Vector3(-2.2f, 1.1f, -1.2f + static_cast<float>(i) * 0.6f),
                             Vector3(0.08f, 2.2f, 0.5f), CLOTH[(i + 1) % 4], 10.0f);
            });
            {
                // The lifeguard's tower: legs, a hut and a red flag.
                const Vector3 at(24.0f, 0.0f, length * 0.5f);
                // Boxes are placed by their centre: legs 3 high centred at 1.5 stand on the sand
                // and end at 3.0, where the hut above begins.
                for (float dx : {-0.9f, 0.9f})
                    for (float dz : {-0.9f, 0.9f})
                        body.Box(at + Vector3(dx, 1.5f, dz), Vector3(0.15f, 3.0f, 0.15f), WOOD);
                body.Box(at + Vector3(0.0f, 3.8f, 0.0f), Vector3(2.4f, 1.6f, 2.4f), Color(0.95f, 0.95f, 0.92f));
                body.Box(at + Vector3(0.0f, 4.75f, 0.0f), Vector3(2.8f, 0.2f, 2.8f), Color(0.85f, 0.15f, 0.15f));
                body.Prism(at + Vector3(1.2f, 4.8f, 1.2f), 0.04f, 0.04f, 2.0f, 4, POLE);
                body.Box(at + Vector3(1.2f, 6.4f, 1.7f), Vector3(0.04f, 0.6f, 0.9f), Color(0.9f, 0.1f, 0.1f));
            }
            break;
        case PropKind::Relax:
            AlongRoad(5.0f, length - 3.0f, 9.0f, 14.0f, rng, [&](float z) {
                const Vector3 at(rng.Range(16.0f, 27.0f), 0.0f, z);
                Umbrella(body, at, CLOTH[rng.Range(0, 4)], POLE);
                // Two loungers, one on each side of the pole in z, both shifted 1.2 towards the
                // sea.
                for (float dz : {-1.0f, 1.0f})
                    body.Box(at + Vector3(1.2f, 0.3f, dz), Vector3(1.9f, 0.12f, 0.7f), Color(0.95f, 0.95f, 0.92f));
            });
            break;
    }
}

// Must stay below the palette: objects at namespace scope in one source file are initialised from
// top to bottom, and CLIFF and LAMP are read here.
const bool REGISTERED = [] {
    RegisterLook({Look::Coast, Scenery, Props, Color(0.9f, 0.9f, 0.88f), Color(0.1f, 0.45f, 0.8f), Color::white(),
                  false, CLIFF, Color(0.45f, 0.42f, 0.38f), LAMP});
    return true;
}();

}  // namespace coast

}  // namespace content

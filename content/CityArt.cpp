// The city by day: pavements, street lamps, blocks of offices and flats with window bands,
// towers on the horizon.
//
//   scenery/city_a_100   downtown: towers of 25 to 70 m on both sides
//   scenery/city_b_80    midtown: brick and stucco blocks of 10 to 26 m, shop awnings
//   scenery/city_c_120   a park on the left, offices on the right
//   scenery/city_d_100   the square: a footbridge over the road, fountains, low pavilions
//   props/city_calm_L    trees in planters, benches                  (L = 80, 100, 120)
//   props/city_busy_L    billboards, bus shelters, hydrants
//   props/city_relax_L   flower beds and benches
//   gate/city            blue motorway sign over the road
//   tunnel/city          concrete underpass
// Each also as <name>_glow (the city by day has none lit; the lists stay parallel).

#include <cmath>

#include "content/RoadsideKit.h"

namespace content {

namespace city {

using engine::RandomStream;

const Color WALLS[] = {{0.78f, 0.76f, 0.72f}, {0.66f, 0.68f, 0.72f}, {0.82f, 0.74f, 0.62f},
                       {0.58f, 0.62f, 0.66f}, {0.72f, 0.66f, 0.6f},  {0.86f, 0.84f, 0.8f}};
const Color BRICKS[] = {{0.62f, 0.34f, 0.26f}, {0.7f, 0.46f, 0.34f}, {0.84f, 0.78f, 0.64f}, {0.56f, 0.42f, 0.36f}};
const Color GLASS(0.24f, 0.32f, 0.42f);
const Color ROOF(0.34f, 0.34f, 0.36f);
const Color PAVEMENT(0.68f, 0.67f, 0.64f);
const Color CURB(0.6f, 0.6f, 0.58f);
const Color POLE(0.3f, 0.32f, 0.34f);
const Color LAMP(1.0f, 0.93f, 0.75f);
const Color LEAVES(0.3f, 0.52f, 0.22f);
const Color TRUNK(0.4f, 0.3f, 0.22f);
const Color GRASS(0.36f, 0.56f, 0.26f);

// The number after each palette is its length, 6 for WALLS and 4 for BRICKS, and must change with
// it. Constants in one file are initialised from top to bottom, so the styles have to stay below
// the colours they use.
const RowStyle DOWNTOWN{14, 22, 16, 28, 25, 70, WALLS, 6, GLASS, ROOF, 0.0f, LAMP};
const RowStyle MIDTOWN{10, 16, 10, 20, 10, 26, BRICKS, 4, Color(0.2f, 0.26f, 0.32f), ROOF, 0.0f, LAMP};

// The raised part is centred at 12.7 and 4.6 wide, so it covers 10.4 to 15.0 m from the road's
// middle, with its top at 0.15. Whatever stands on it is placed at y = 0.15. A low strip then
// fills 15 to 17, where the building rows begin.
void Pavements(MeshBuilder& b, float length) {
    for (float side : {-1.0f, 1.0f}) {
        b.CappedBox(Vector3(side * 12.7f, 0.075f, length * 0.5f), Vector3(4.6f, 0.15f, length), CURB, PAVEMENT);
        // On the left, side is -1 and the edges come out as -15 and -17. Taking the minimum and
        // maximum keeps the smaller x first on both sides.
        b.Flat(std::fmin(side * 15.0f, side * 17.0f), std::fmax(side * 15.0f, side * 17.0f), 0.0f, length, 0.01f,
               Shade(PAVEMENT, 0.9f));
    }
}

// The right-hand lamps start half a spacing later, so the two sides alternate. With an offset of 5
// on 100 m, the left has 5, 30, 55 and 80, the right 17.5, 42.5, 67.5 and 92.5.
void Lamps(MeshBuilder& body, MeshBuilder& glow, float length, float offset) {
    for (float side : {-1.0f, 1.0f})
        for (float z = offset + (side > 0 ? 12.5f : 0.0f); z < length; z += 25.0f)
            StreetLamp(body, glow, Vector3(side * 11.2f, 0.15f, z), side, POLE, LAMP);
}

void Park(MeshBuilder& b, float side, float length, RandomStream& rng) {
    b.Flat(std::fmin(side * 15.0f, side * 60.0f), std::fmax(side * 15.0f, side * 60.0f), 0.0f, length, 0.02f, GRASS);
    AlongRoad(2.0f, length, 5.0f, 9.0f, rng, [&](float z) {
        Broadleaf(b, Vector3(side * rng.Range(17.0f, 55.0f), 0.02f, z), rng.Range(6.0f, 10.0f), LEAVES, TRUNK, rng);
    });
    // The path lies 1 cm above the grass, which is at 0.02. At equal heights the two surfaces
    // would flicker through each other.
    b.Flat(std::fmin(side * 30.0f, side * 32.5f), std::fmax(side * 30.0f, side * 32.5f), 0.0f, length, 0.03f,
           Color(0.78f, 0.7f, 0.56f));
}

void Fountain(MeshBuilder& b, const Vector3& at, RandomStream& rng) {
    b.Prism(at, 3.0f, 3.0f, 0.6f, 10, Color(0.75f, 0.74f, 0.7f));
    // The water starts at 0.62, just over the 0.6 m basin, so the basin's own top does not hide
    // it.
    b.Prism(at + Vector3(0.0f, 0.62f, 0.0f), 2.7f, 2.7f, 0.02f, 10, Color(0.35f, 0.6f, 0.78f));
    b.Prism(at, 0.4f, 0.3f, 2.2f, 6, Color(0.7f, 0.7f, 0.68f));
    b.Blob(at + Vector3(0.0f, 2.5f, 0.0f), Vector3(0.8f, 0.5f, 0.8f), Color(0.8f, 0.9f, 0.97f), rng, 0.3f);
}

// Solid parts go into body and lit ones into glow. All random choices draw from the one stream, so
// adding, removing or moving a draw also changes what is built after it.
void Scenery(int variant, MeshBuilder& body, MeshBuilder& glow, float length, RandomStream& rng) {
    Pavements(body, length);
    switch (variant) {
        case 0:
            for (float side : {-1.0f, 1.0f}) {
                BuildingRow(body, glow, side, 17.0f, length, DOWNTOWN, rng);
                Skyline(body, glow, side, length, DOWNTOWN, rng);
            }
            Lamps(body, glow, length, 5.0f);
            break;
        case 1:
            for (float side : {-1.0f, 1.0f}) {
                BuildingRow(body, glow, side, 17.0f, length, MIDTOWN, rng);
                Skyline(body, glow, side, length, DOWNTOWN, rng);
                // Shop awnings over the pavement.
                AlongRoad(4.0f, length - 4.0f, 9.0f, 16.0f, rng, [&](float z) {
                    static const Color AWNINGS[] = {{0.75f, 0.2f, 0.2f}, {0.2f, 0.45f, 0.3f}, {0.9f, 0.7f, 0.2f}};
                    // Spans 15.3 to 17.1 from the middle, so it reaches 0.1 m past the building
                    // line at 17 and leaves no gap. The 3 is the number of awning colours.
                    body.Box(Vector3(side * 16.2f, 3.3f, z), Vector3(1.8f, 0.15f, 5.0f), AWNINGS[rng.Range(0, 3)]);
                });
            }
            Lamps(body, glow, length, 8.0f);
            break;
        case 2:
            Park(body, -1.0f, length, rng);
            BuildingRow(body, glow, 1.0f, 17.0f, length, DOWNTOWN, rng);
            Skyline(body, glow, -1.0f, length, DOWNTOWN, rng);
            Skyline(body, glow, 1.0f, length, DOWNTOWN, rng);
            Lamps(body, glow, length, 3.0f);
            break;
        default: {
            // The square: pavilions, fountains and a footbridge over the road at its middle.
            for (float side : {-1.0f, 1.0f}) {
                body.Flat(std::fmin(side * 17.0f, side * 60.0f), std::fmax(side * 17.0f, side * 60.0f), 0.0f, length,
                          0.02f, Shade(PAVEMENT, 1.05f));
                // The fountains at 25 and 75, the pavilion from 35 to 65 and the bridge towers at
                // 50 are fixed positions, symmetrical only on a 100 m piece. The deck below uses
                // half the length instead, so it meets its towers only at that length.
                Fountain(body, Vector3(side * 28.0f, 0.02f, 25.0f), rng);
                Fountain(body, Vector3(side * 28.0f, 0.02f, 75.0f), rng);
                Building(body, glow, side * 40.0f, side * 58.0f, 35.0f, 65.0f, 9.0f, WALLS[5], GLASS, ROOF, rng);
                Skyline(body, glow, side, length, DOWNTOWN, rng);
                // Stands from the ground to 6.8, a little into the deck, whose underside is at
                // 6.65. Its outer face is at 16 m, where the 32 m deck ends.
                body.Box(Vector3(side * 14.5f, 3.4f, 50.0f), Vector3(3.0f, 6.8f, 3.0f), Shade(WALLS[1], 0.9f));
            }
            const float z = length * 0.5f;
            body.Box(Vector3(0.0f, 6.9f, z), Vector3(32.0f, 0.5f, 3.0f), Color(0.62f, 0.63f, 0.66f));
            // The railings rest on the deck's top: 7.7 less half of 1.1 is 7.15, the same as 6.9
            // plus half of 0.5. Their outer faces line up with the deck's edges, 1.5 m from its
            // middle.
            for (float side : {-1.0f, 1.0f})
                body.Box(Vector3(0.0f, 7.7f, z + side * 1.45f), Vector3(32.0f, 1.1f, 0.1f), Color(0.3f, 0.45f, 0.55f));
            Lamps(body, glow, length, 10.0f);
            break;
        }
    }
}

void Props(PropKind kind, MeshBuilder& body, MeshBuilder& glow, float length, RandomStream& rng) {
    // The right side is laid out after the left from the same stream, already advanced, so the two
    // sides are not mirror images.
    for (float side : {-1.0f, 1.0f}) {
        switch (kind) {
            case PropKind::Calm:
                AlongRoad(6.0f, length, 11.0f, 15.0f, rng, [&](float z) {
                    const Vector3 at(side * 13.6f, 0.15f, z);
                    // The planter is 0.6 high and centred 0.3 above the pavement, so it stands on
                    // it. The tree below starts at 0.6, on the planter's top.
                    body.CappedBox(at + Vector3(0.0f, 0.3f, 0.0f), Vector3(1.4f, 0.6f, 1.4f), CURB,
                                   Color(0.3f, 0.22f, 0.16f));
                    Broadleaf(body, at + Vector3(0.0f, 0.6f, 0.0f), rng.Range(4.5f, 6.0f), LEAVES, TRUNK, rng);
                    if (rng.value() < 0.5f) Bench(body, Vector3(side * 14.3f, 0.15f, z + 4.0f), TRUNK, POLE);
                });
                break;
            case PropKind::Busy:
                AlongRoad(10.0f, length - 8.0f, 30.0f, 45.0f, rng, [&](float z) {
                    static const Color BOARDS[] = {{0.95f, 0.8f, 0.15f}, {0.15f, 0.55f, 0.85f}, {0.85f, 0.2f, 0.3f}};
                    Billboard(body, glow, Vector3(side * 14.6f, 0.15f, z), side, BOARDS[rng.Range(0, 3)],
                              Color::white(), false);
                });
                AlongRoad(4.0f, length - 4.0f, 25.0f, 40.0f, rng, [&](float z) {
                    // A bus shelter: roof, back wall and a bench.
                    body.Box(Vector3(side * 13.8f, 2.6f, z), Vector3(1.8f, 0.1f, 4.0f), POLE);
                    body.Box(Vector3(side * 14.6f, 1.3f, z), Vector3(0.05f, 2.4f, 4.0f), Color(0.6f, 0.75f, 0.85f));
                    Bench(body, Vector3(side * 14.1f, 0.15f, z), POLE, POLE);
                    // The hydrant stands near the kerb, 11.3 m out, and 6 m along from the
                    // shelter's centre, clear of its 4 m length.
                    body.Prism(Vector3(side * 11.3f, 0.15f, z + 6.0f), 0.18f, 0.14f, 0.75f, 6,
                               Color(0.85f, 0.15f, 0.1f));
                });
                break;
            case PropKind::Relax:
                AlongRoad(5.0f, length - 5.0f, 14.0f, 18.0f, rng, [&](float z) {
                    FlowerBed(body, Vector3(side * 13.4f, 0.15f, z), 5.0f, Color(0.32f, 0.22f, 0.14f), rng);
                    Bench(body, Vector3(side * 14.4f, 0.15f, z + 5.0f), TRUNK, POLE);
                });
                break;
        }
    }
}

// Initialising this constant registers the look before main runs, so no caller has to name this
// file, and RegisterLook has to work that early. It stays last so that the colours and styles
// above are ready. The value itself carries nothing.
const bool REGISTERED = [] {
    RegisterLook({Look::City, Scenery, Props, Color(0.45f, 0.47f, 0.5f), Color(0.1f, 0.3f, 0.75f), Color::white(),
                  false, Color(0.7f, 0.7f, 0.68f), Color(0.42f, 0.42f, 0.42f), Color(1.0f, 0.9f, 0.7f)});
    return true;
}();

}  // namespace city

}  // namespace content

// The forest parkway: conifers and broadleaf trees on grass, a river and rolling hills.
//
//   scenery/forest_a_100   dense pine forest on both sides
//   scenery/forest_b_80    mixed woods of broadleaf trees, pines and bushes
//   scenery/forest_c_120   meadows behind wooden fences, lone trees, hills on the horizon
//   scenery/forest_d_100   the river crossing: water under stone bridge parapets
//   props/forest_calm_L    bushes and mossy rocks                    (L = 80, 100, 120)
//   props/forest_busy_L    log piles and deer-crossing signs
//   props/forest_relax_L   picnic tables among wild flowers
//   gate/forest            green park sign over the road
//   tunnel/forest          a tunnel through a wooded hill
// Each also as <name>_glow (empty by day).

#include <cmath>

#include "content/RoadsideKit.h"

namespace content {

namespace forest {

using engine::RandomStream;

// Builds the forest look: a landscape function makes one of four stretches of woodland, meadow or
// river, and a prop function adds items close to the road. Both work on each side in turn,
// mirroring x by a factor of -1 or 1, and append to the caller's body mesh; the glow mesh is left
// untouched. Small helpers scatter pines and distant hills for several of the sceneries. All of
// them advance the same random stream, so the order of the calls is part of the result. The
// initialiser at the end registers the look.
const Color PINE(0.16f, 0.36f, 0.2f);
const Color LEAVES(0.32f, 0.54f, 0.2f);
const Color AUTUMN(0.72f, 0.52f, 0.18f);
const Color BARK(0.36f, 0.26f, 0.18f);
const Color MOSS_ROCK(0.48f, 0.5f, 0.44f);
const Color BUSH(0.24f, 0.44f, 0.18f);
const Color WOOD(0.52f, 0.38f, 0.24f);
const Color HILL(0.3f, 0.46f, 0.22f);
const Color WATER(0.2f, 0.42f, 0.55f);

// Takes distances from the road's centre as positive numbers and applies the sign last: a draw of
// 20 gives x = -20 on the left.
float SideX(float side, RandomStream& rng, float from, float to) { return side * rng.Range(from, to); }

// density divides the spacing, so it must be above zero: 1.0 asks for gaps of 2 to 5, and 0.8 for
// gaps of 2.5 to 6.25. The outer limit is fixed at 55, so from has to stay below that.
void Pines(MeshBuilder& b, float length, float from, float density, RandomStream& rng) {
    for (float side : {-1.0f, 1.0f})
        AlongRoad(rng.Range(0.0f, 3.0f), length, 2.0f / density, 5.0f / density, rng, [&](float z) {
            Conifer(b, Vector3(SideX(side, rng, from, 55.0f), 0.0f, z), rng.Range(9.0f, 17.0f), PINE, BARK, rng);
        });
}

void Hills(MeshBuilder& b, float length, RandomStream& rng) {
    for (float side : {-1.0f, 1.0f})
        AlongRoad(0.0f, length, 35.0f, 60.0f, rng, [&](float z) {
            const float r = rng.Range(30.0f, 55.0f);
            // More than half of each blob is under the ground: r = 40 gives a centre at -22 and a
            // half-height of 32, which leaves a hill about 10 high.
            b.Blob(Vector3(side * rng.Range(120.0f, 200.0f), -r * 0.55f, z), Vector3(r, r * 0.8f, r * 1.2f),
                   Vary(HILL, rng, 0.04f), rng, 0.08f);
        });
}

void Scenery(int variant, MeshBuilder& body, MeshBuilder&, float length, RandomStream& rng) {
    switch (variant) {
        case 0:
            Pines(body, length, 13.0f, 1.0f, rng);
            // A second, thinner layer starting at 25 overlaps the first, so the wood is denser at
            // the back than along the road.
            Pines(body, length, 25.0f, 0.8f, rng);
            break;
        case 1:
            for (float side : {-1.0f, 1.0f})
                AlongRoad(rng.Range(0.0f, 4.0f), length, 3.0f, 6.0f, rng, [&](float z) {
                    const Vector3 at(SideX(side, rng, 13.0f, 50.0f), 0.0f, z);
                    // One draw decides both species and colour. Below 0.45 is a broadleaf, up to
                    // 0.8 a conifer, the rest bushes; the autumn share below 0.1 is taken out of
                    // the broadleaf range, so about two in nine of those trees are golden.
                    const float pick = rng.value();
                    if (pick < 0.45f)
                        Broadleaf(body, at, rng.Range(7.0f, 12.0f), pick < 0.1f ? AUTUMN : LEAVES, BARK, rng);
                    else if (pick < 0.8f)
                        Conifer(body, at, rng.Range(8.0f, 14.0f), PINE, BARK, rng);
                    else
                        Bush(body, at, rng.Range(1.5f, 2.6f), BUSH, rng);
                });
            Hills(body, length, rng);
            break;
        case 2:
            for (float side : {-1.0f, 1.0f}) {
                // The fence stops 0.5 short of both ends of the section. The trees are placed from
                // 22 outwards, well behind its line at 14.5.
                Fence(body, side * 14.5f, 0.5f, length - 0.5f, WOOD);
                AlongRoad(rng.Range(5.0f, 20.0f), length, 25.0f, 45.0f, rng, [&](float z) {
                    Broadleaf(body, Vector3(SideX(side, rng, 22.0f, 60.0f), 0.0f, z), rng.Range(8.0f, 13.0f), LEAVES,
                              BARK, rng);
                });
                // A row of tall conifers at 70 to 95 closes off the meadow in front of the distant
                // hills.
                AlongRoad(0.0f, length, 6.0f, 12.0f, rng, [&](float z) {
                    Conifer(body, Vector3(SideX(side, rng, 70.0f, 95.0f), 0.0f, z), rng.Range(12.0f, 18.0f), PINE, BARK,
                            rng);
                });
            }
            Hills(body, length, rng);
            break;
        // Takes every variant other than 0 to 2. The river's z range is fixed, so length must
        // exceed 64 for the far bank to have room for trees.
        default: {
            // The river runs across the road between z 40 and 60; the barriers become stone parapets.
            const float z0 = 40.0f, z1 = 60.0f;
            for (float side : {-1.0f, 1.0f}) {
                const float x0 = side * RoadLayout::SHOULDER_HALF, x1 = side * RoadLayout::FAR_X;
                // On the left side x1 is the smaller value, so fmin and fmax put the edges in
                // ascending order for both sides.
                body.Flat(std::fmin(x0, x1), std::fmax(x0, x1), z0 - 2.0f, z0, 0.0f, Color(0.42f, 0.36f, 0.26f));
                // Raised by 0.01 so the water does not share a plane with ground at height 0. It
                // meets the two earth banks exactly at z0 and z1.
                body.Flat(std::fmin(x0, x1), std::fmax(x0, x1), z0, z1, 0.01f, WATER);
                body.Flat(std::fmin(x0, x1), std::fmax(x0, x1), z1, z1 + 2.0f, 0.0f, Color(0.42f, 0.36f, 0.26f));
                // The extra 6 carries the parapet 3 beyond the water at each end, from z = 37 to
                // 63, which is where the end posts are centred.
                body.Box(Vector3(side * 10.55f, 0.6f, (z0 + z1) * 0.5f), Vector3(0.5f, 1.2f, z1 - z0 + 6.0f),
                         Color(0.62f, 0.6f, 0.56f));
                for (float z : {z0 - 3.0f, z1 + 3.0f})
                    body.Box(Vector3(side * 10.55f, 0.8f, z), Vector3(0.8f, 1.6f, 0.8f), Color(0.55f, 0.53f, 0.5f));
                // The trees are bounded by 36 on this bank and 64 on the other, 2 clear of the
                // earth strips. The rocks further down are kept inside the water, between 42 and
                // 58.
                AlongRoad(0.0f, z0 - 4.0f, 3.0f, 6.0f, rng, [&](float z) {
                    Conifer(body, Vector3(SideX(side, rng, 13.0f, 45.0f), 0.0f, z), rng.Range(9.0f, 15.0f), PINE, BARK,
                            rng);
                });
                AlongRoad(z1 + 4.0f, length, 3.0f, 6.0f, rng, [&](float z) {
                    Broadleaf(body, Vector3(SideX(side, rng, 13.0f, 45.0f), 0.0f, z), rng.Range(7.0f, 11.0f), LEAVES,
                              BARK, rng);
                });
                AlongRoad(z0 + 2.0f, z1 - 2.0f, 4.0f, 7.0f, rng, [&](float z) {
                    Rock(body, Vector3(SideX(side, rng, 18.0f, 60.0f), 0.0f, z), rng.Range(1.0f, 2.2f), MOSS_ROCK, rng);
                });
            }
            Hills(body, length, rng);
            break;
        }
    }
}

void Props(PropKind kind, MeshBuilder& body, MeshBuilder&, float length, RandomStream& rng) {
    for (float side : {-1.0f, 1.0f}) {
        switch (kind) {
            case PropKind::Calm:
                AlongRoad(3.0f, length, 6.0f, 11.0f, rng, [&](float z) {
                    if (rng.value() < 0.6f)
                        Bush(body, Vector3(side * rng.Range(11.3f, 12.5f), 0.0f, z), 1.4f, BUSH, rng);
                    else
                        Rock(body, Vector3(side * rng.Range(11.5f, 13.0f), 0.0f, z), rng.Range(0.8f, 1.4f), MOSS_ROCK,
                             rng);
                });
                break;
            case PropKind::Busy:
                AlongRoad(8.0f, length - 6.0f, 30.0f, 45.0f, rng, [&](float z) {
                    // Logs stacked three, two, one.
                    const float x = side * 13.0f;
                    // Row 0 has three logs at dx -0.7, 0 and 0.7, row 1 two at -0.35 and 0.35, and
                    // row 2 one at 0.
                    for (int row = 0; row < 3; ++row)
                        for (int i = 0; i < 3 - row; ++i) {
                            // Rows rise by 0.6, less than the log diameter of 0.7, because each
                            // log rests in the hollow between two below: offsets of 0.35 and 0.6
                            // put the centres about 0.7 apart.
                            const float y = 0.35f + static_cast<float>(row) * 0.6f;
                            const float dx = (static_cast<float>(i) - (2 - row) * 0.5f) * 0.7f;
                            body.Tube(Vector3(x + dx, y, z - 2.5f), Vector3(x + dx, y, z + 2.5f), 0.35f, 0.35f, 6,
                                      WOOD);
                        }
                });
                // Signs have their own spacing and may share a z with a log pile. At x 11.2 they
                // stay clear of it, as the lowest logs reach in only to 11.95.
                AlongRoad(20.0f, length - 5.0f, 40.0f, 60.0f, rng, [&](float z) {
                    const float x = side * 11.2f;
                    body.Prism(Vector3(x, 0.0f, z), 0.06f, 0.06f, 2.2f, 4, Color(0.5f, 0.5f, 0.52f));
                    body.Box(Vector3(x, 2.6f, z), Vector3(0.06f, 1.0f, 1.0f), Color(0.95f, 0.8f, 0.1f), 45.0f);
                });
                break;
            case PropKind::Relax:
                AlongRoad(10.0f, length - 6.0f, 25.0f, 35.0f, rng, [&](float z) {
                    const Vector3 at(side * 14.0f, 0.0f, z);
                    body.Box(at + Vector3(0.0f, 0.75f, 0.0f), Vector3(1.0f, 0.1f, 2.2f), WOOD);
                    // The benches start 0.725 from the middle and the table top ends at 0.5, which
                    // leaves a gap between them.
                    for (float dx : {-0.9f, 0.9f})
                        body.Box(at + Vector3(dx, 0.45f, 0.0f), Vector3(0.35f, 0.08f, 2.2f), WOOD);
                    // Multiplying by side moves the flowers away from the road on both sides, to x
                    // 16.5 or -16.5.
                    FlowerBed(body, at + Vector3(side * 2.5f, -0.3f, 4.0f), 3.0f, Color(0.3f, 0.45f, 0.2f), rng);
                });
                break;
        }
    }
}

const bool REGISTERED = [] {
    // The entries are matched by position and six of them are colours, so swapping two would still
    // compile and only show on screen.
    RegisterLook({Look::Forest, Scenery, Props, Color(0.4f, 0.3f, 0.22f), Color(0.1f, 0.42f, 0.22f),
                  Color(0.95f, 0.92f, 0.8f), false, Color(0.5f, 0.5f, 0.46f), Color(0.4f, 0.4f, 0.38f),
                  Color(1.0f, 0.88f, 0.62f)});
    return true;
}();

}  // namespace forest

}  // namespace content

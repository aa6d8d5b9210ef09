// The checkpoint: an arch over the whole five-lane road (17 m of asphalt), its posts on the
// shoulders at x = +-9.3 m inside the barriers, a chequered banner 5.1 m up, clear of every truck.
//
//   pickup/checkpoint        posts, beam and banner
//   pickup/checkpoint_glow   green light strips on the posts and under the beam, drawn unlit

#include "content/MeshBuilder.h"
#include "engine/content/ArtRegistry.h"

namespace content::pickups {

namespace {

constexpr float POST_X = 9.3f;
constexpr float POST = 0.5f;  // square section
constexpr float BEAM_BOTTOM = 6.0f, BEAM_TOP = 6.7f;
constexpr float BANNER_BOTTOM = 5.1f;
constexpr float BANNER_HALF = 8.55f;  // 38 squares of 0.45 m
constexpr float SQUARE = 0.45f;
constexpr Color WHITE(0.93f, 0.93f, 0.92f);
constexpr Color BLACK(0.08f, 0.08f, 0.09f);
constexpr Color STEEL(0.24f, 0.25f, 0.27f);
constexpr Color LIGHT(0.25f, 1.0f, 0.55f);

}  // namespace

TR_REGISTER_ART(CheckpointGate, "pickup/checkpoint") {
    MeshBuilder b;
    for (float side : {-1.0f, 1.0f}) {
        // Posts striped in half-metre bands, on a foot.
        for (int band = 0; band < 12; ++band) {
            const float y0 = 0.5f * static_cast<float>(band);
            b.Box(Vector3(side * POST_X, y0 + 0.25f, 0.0f), Vector3(POST, 0.5f, POST), band % 2 ? BLACK : WHITE);
        }
        b.Box(Vector3(side * POST_X, 0.1f, 0.0f), Vector3(0.7f, 0.2f, 0.7f), STEEL);
    }
    b.Box(Vector3(0.0f, (BEAM_BOTTOM + BEAM_TOP) * 0.5f, 0.0f),
          Vector3(2.0f * POST_X + POST, BEAM_TOP - BEAM_BOTTOM, 0.6f), STEEL);
    // The banner: two rows of squares, seen from both ways.
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 38; ++col) {
            const float x0 = -BANNER_HALF + SQUARE * static_cast<float>(col);
            const float y0 = BANNER_BOTTOM + SQUARE * static_cast<float>(row);
            const Color c = (row + col) % 2 ? BLACK : WHITE;
            b.Box(Vector3(x0 + SQUARE * 0.5f, y0 + SQUARE * 0.5f, 0.0f), Vector3(SQUARE, SQUARE, 0.06f), c);
        }
    }
    return b.Build("pickup/checkpoint");
}

TR_REGISTER_ART(CheckpointGlow, "pickup/checkpoint_glow") {
    MeshBuilder b;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (POST_X - POST * 0.5f - 0.01f);
        for (float z : {-0.18f, 0.18f})
            b.Polygon({{x, 0.3f, z - 0.05f}, {x, 0.3f, z + 0.05f}, {x, 5.9f, z + 0.05f}, {x, 5.9f, z - 0.05f}}, LIGHT,
                      Vector3(-side, 0.0f, 0.0f));
    }
    for (float z : {-0.2f, 0.2f})
        b.Polygon({{-POST_X, BEAM_BOTTOM - 0.01f, z - 0.04f},
                   {POST_X, BEAM_BOTTOM - 0.01f, z - 0.04f},
                   {POST_X, BEAM_BOTTOM - 0.01f, z + 0.04f},
                   {-POST_X, BEAM_BOTTOM - 0.01f, z + 0.04f}},
                  LIGHT, Vector3::down());
    return b.Build("pickup/checkpoint_glow");
}

}  // namespace content::pickups

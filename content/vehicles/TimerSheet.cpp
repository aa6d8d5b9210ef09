// The road timer sheets of the time trial, lying flat on one lane (3 m wide, 4 m long, centred on
// the pivot), drawn unlit so that they read at speed:
//
//   pickup/timer_sheet_plus    green, a clock face with a plus: time gained
//   pickup/timer_sheet_minus   red, a clock face with a minus: time lost

#include <cmath>
#include <vector>

#include "content/MeshBuilder.h"
#include "engine/content/ArtRegistry.h"
#include "engine/math/Mathf.h"

namespace content::pickups {

namespace {

using engine::Mathf;

constexpr float HALF_W = 1.5f, HALF_L = 2.0f;
constexpr float Y0 = 0.02f, Y1 = 0.025f, Y2 = 0.03f;  // pad, face, marks: stacked so none fights another

void Ring(MeshBuilder& b, float cx, float cz, float r0, float r1, float y, const Color& c) {
    constexpr int SIDES = 24;
    for (int i = 0; i < SIDES; ++i) {
        const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / SIDES;
        const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / SIDES;
        b.Polygon({{cx + std::sin(a0) * r0, y, cz + std::cos(a0) * r0},
                   {cx + std::sin(a0) * r1, y, cz + std::cos(a0) * r1},
                   {cx + std::sin(a1) * r1, y, cz + std::cos(a1) * r1},
                   {cx + std::sin(a1) * r0, y, cz + std::cos(a1) * r0}},
                  c, Vector3::up());
    }
}

void Bar(MeshBuilder& b, float x0, float x1, float z0, float z1, float y, const Color& c) {
    b.Flat(x0, x1, z0, z1, y, c);
}

std::unique_ptr<engine::Mesh> Sheet(const char* name, const Color& pad, bool plus) {
    MeshBuilder b;
    const Color edge = Shade(pad, 0.6f), white(0.97f, 0.97f, 0.95f);
    b.Flat(-HALF_W, HALF_W, -HALF_L, HALF_L, Y0, edge);
    b.Flat(-HALF_W + 0.12f, HALF_W - 0.12f, -HALF_L + 0.12f, HALF_L - 0.12f, Y1, pad);
    // The clock in the far half, the sign in the near half: the driver reads it coming up.
    Ring(b, 0.0f, 0.75f, 0.75f, 0.9f, Y2, white);
    Bar(b, -0.05f, 0.05f, 0.75f, 1.35f, Y2, white);
    Bar(b, 0.0f, 0.45f, 0.7f, 0.8f, Y2, white);
    Bar(b, -0.55f, 0.55f, -1.0f, -0.8f, Y2, white);
    if (plus) Bar(b, -0.1f, 0.1f, -1.45f, -0.35f, Y2, white);
    return b.Build(name);
}

}  // namespace

TR_REGISTER_ART(TimerSheetPlus, "pickup/timer_sheet_plus") {
    return Sheet("pickup/timer_sheet_plus", Color(0.15f, 0.75f, 0.3f), true);
}

TR_REGISTER_ART(TimerSheetMinus, "pickup/timer_sheet_minus") {
    return Sheet("pickup/timer_sheet_minus", Color(0.85f, 0.15f, 0.12f), false);
}

}  // namespace content::pickups

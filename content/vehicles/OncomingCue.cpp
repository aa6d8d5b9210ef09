// The sign oncoming traffic carries for players who turn on the colour-blind cues: two white
// chevrons with a black rim, pointing the way the vehicle drives (+z in its own space), on a
// panel leaning back 30 degrees so that it faces a car coming up to it. Drawn unlit, it reads by
// its shape and its light-on-dark contrast, whatever the vehicle's paint, by day and by night.
//
//   traffic/oncoming_cue   about its pivot, 1.75 m wide and 1.45 m tall

#include <array>
#include <cmath>

#include "content/MeshBuilder.h"
#include "engine/content/ArtRegistry.h"
#include "engine/math/Mathf.h"

namespace content::traffic {

namespace {

using engine::Mathf;

constexpr Color FILL(0.97f, 0.97f, 0.97f);
constexpr Color RIM(0.03f, 0.03f, 0.03f);
constexpr float LEAN = 30.0f;  // degrees back from upright
constexpr float RIM_WIDTH = 0.07f;
constexpr float RIM_BEHIND = 0.015f;  // m behind the fill, so the two never fight

// A point of the panel (u across, v up it, `behind` its front face) in the vehicle's space: the
// panel's front faces +z and up, towards the car that meets the vehicle, and its top leans back.
Vector3 OnPanel(float u, float v, float behind) {
    const float lean = LEAN * Mathf::Deg2Rad;
    return Vector3(u, v * std::cos(lean) - behind * std::sin(lean), -v * std::sin(lean) - behind * std::cos(lean));
}

// One chevron pointing down the panel (towards the viewer's feet: the way the vehicle drives),
// as two convex arms meeting on the centre line.
void Chevron(MeshBuilder& b, float apexV, float halfWidth, float rise, float thickness, float behind,
             const Color& color) {
    const Vector3 front = (OnPanel(0, 0, -1.0f) - OnPanel(0, 0, 0)).normalized();
    for (float side : {-1.0f, 1.0f}) {
        b.Polygon(
            {OnPanel(0.0f, apexV, behind), OnPanel(side * halfWidth, apexV + rise, behind),
             OnPanel(side * halfWidth, apexV + rise + thickness, behind), OnPanel(0.0f, apexV + thickness, behind)},
            color, front);
    }
}

}  // namespace

TR_REGISTER_ART(OncomingCueArt, "traffic/oncoming_cue") {
    MeshBuilder b;
    constexpr float HALF_WIDTH = 0.8f, RISE = 0.6f, THICKNESS = 0.3f;
    for (float apex : {-0.75f, -0.1f}) {
        Chevron(b, apex - RIM_WIDTH, HALF_WIDTH + RIM_WIDTH, RISE, THICKNESS + 2.0f * RIM_WIDTH, RIM_BEHIND, RIM);
        Chevron(b, apex, HALF_WIDTH, RISE, THICKNESS, 0.0f, FILL);
    }
    return b.Build("traffic/oncoming_cue");
}

}  // namespace content::traffic

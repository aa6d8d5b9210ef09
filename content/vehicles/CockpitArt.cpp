// The cockpit view's cabin, in the camera's own space (x right, y up, z ahead, metres from the
// driver's eye), so the dashboard rides with the camera whatever car is driven:
//
//   cockpit/dash        dashboard, instrument binnacle with the digits' plate, steering wheel rim,
//                       left pillar, roof edge
//   cockpit/dial        the speedometer's face with its ticks, drawn unlit; centre at its pivot
//   cockpit/needle      the needle pointing up (+y) from its pivot, drawn unlit
//   cockpit/segment_h   one lying bar of a seven-segment digit, its centre at the pivot, unlit
//   cockpit/segment_v   one standing bar of a seven-segment digit
//
// Everything facing the driver faces -z.

#include <cmath>
#include <vector>

#include "content/MeshBuilder.h"
#include "engine/content/ArtRegistry.h"
#include "engine/math/Mathf.h"

namespace content::cockpit {

namespace {

using engine::Mathf;

constexpr Color DASH(0.09f, 0.09f, 0.10f);
constexpr Color BINNACLE(0.13f, 0.13f, 0.14f);
constexpr Color TRIM(0.20f, 0.20f, 0.22f);
constexpr Color WHEEL(0.05f, 0.05f, 0.05f);
constexpr Color FACE(0.03f, 0.03f, 0.04f);
constexpr Color TICK(0.85f, 0.87f, 0.90f);
constexpr Color REDLINE(0.95f, 0.25f, 0.15f);
constexpr Color NEEDLE(1.0f, 0.42f, 0.08f);
constexpr Color LIT_SEGMENT(1.0f, 0.62f, 0.10f);

constexpr float DIAL_RADIUS = 0.062f;
// The dial's ticks span the needle's sweep: -135 degrees (zero) to +135 (full), clockwise.
constexpr float SWEEP = 135.0f;
constexpr int TICKS = 9;

constexpr float SEGMENT_LENGTH_H = 0.030f;
constexpr float SEGMENT_LENGTH_V = 0.026f;
constexpr float SEGMENT_THICKNESS = 0.0065f;

const Vector3 TOWARDS_DRIVER(0.0f, 0.0f, -1.0f);

// A bar in the x-y plane from its centre, pointed at both ends like a real segment.
void Bar(MeshBuilder& b, float halfLength, float halfThickness, bool standing, const Color& color) {
    auto p = [standing](float along, float across) {
        return standing ? Vector3(across, along, 0.0f) : Vector3(along, across, 0.0f);
    };
    const float inner = halfLength - halfThickness;
    b.Polygon({p(-halfLength, 0.0f), p(-inner, -halfThickness), p(inner, -halfThickness), p(halfLength, 0.0f),
               p(inner, halfThickness), p(-inner, halfThickness)},
              color, TOWARDS_DRIVER);
}

// A flat ring of quads around an axis through `centre`, in a plane tilted back by `tilt`
// degrees from facing the driver.
void Rim(MeshBuilder& b, const Vector3& centre, float radius, float tube, float tilt, const Color& color) {
    const engine::Quaternion lean = engine::Quaternion::Euler(-tilt, 0.0f, 0.0f);
    constexpr int STEPS = 28;
    for (int i = 0; i < STEPS; ++i) {
        const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / STEPS;
        const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / STEPS;
        const Vector3 p0 = centre + lean * Vector3(std::sin(a0) * radius, std::cos(a0) * radius, 0.0f);
        const Vector3 p1 = centre + lean * Vector3(std::sin(a1) * radius, std::cos(a1) * radius, 0.0f);
        b.Tube(p0, p1, tube, tube, 5, color);
    }
}

}  // namespace

TR_REGISTER_ART(CockpitDash, "cockpit/dash") {
    MeshBuilder b;
    // The dashboard across the whole cabin, its top just under the line of sight over the bonnet.
    b.BoxMinMax(Vector3(-2.2f, -1.2f, 0.62f), Vector3(2.4f, -0.19f, 1.35f), DASH);
    // A lip along its front edge.
    b.BoxMinMax(Vector3(-2.2f, -0.215f, 0.60f), Vector3(2.4f, -0.185f, 0.64f), TRIM);
    // The instrument binnacle in front of the driver, and its visor.
    b.BoxMinMax(Vector3(-0.19f, -0.215f, 0.80f), Vector3(0.21f, -0.045f, 0.95f), BINNACLE);
    b.BoxMinMax(Vector3(-0.21f, -0.05f, 0.74f), Vector3(0.23f, -0.03f, 0.95f), TRIM);
    // The dark plate behind the digits.
    b.BoxMinMax(Vector3(0.005f, -0.176f, 0.796f), Vector3(0.167f, -0.084f, 0.801f), FACE);
    // The centre console towards the passenger's side.
    b.BoxMinMax(Vector3(0.32f, -0.32f, 0.64f), Vector3(0.62f, -0.19f, 0.90f), BINNACLE);
    // The steering wheel's rim and hub, mostly below the view.
    const Vector3 wheel(0.0f, -0.41f, 0.52f);
    Rim(b, wheel, 0.19f, 0.016f, 22.0f, WHEEL);
    b.Tube(wheel + Vector3(-0.18f, 0.0f, 0.0f), wheel + Vector3(0.18f, 0.0f, 0.0f), 0.018f, 0.018f, 5, WHEEL);
    // The left pillar up from the dashboard's corner, and the roof's front edge.
    b.Tube(Vector3(-0.66f, -0.19f, 1.0f), Vector3(-0.52f, 0.45f, 0.55f), 0.035f, 0.03f, 6, TRIM);
    b.BoxMinMax(Vector3(-2.2f, 0.36f, 0.45f), Vector3(2.4f, 0.55f, 0.78f), TRIM);
    return b.Build("cockpit/dash");
}

TR_REGISTER_ART(CockpitDial, "cockpit/dial") {
    MeshBuilder b;
    std::vector<Vector3> face;
    constexpr int SIDES = 24;
    for (int i = 0; i < SIDES; ++i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / SIDES;
        face.emplace_back(std::sin(a) * DIAL_RADIUS, std::cos(a) * DIAL_RADIUS, 0.0f);
    }
    b.Polygon(face, FACE, TOWARDS_DRIVER);
    for (int i = 0; i < TICKS; ++i) {
        const float degrees = -SWEEP + 2.0f * SWEEP * static_cast<float>(i) / (TICKS - 1);
        const float a = degrees * Mathf::Deg2Rad;
        const Vector3 dir(std::sin(a), std::cos(a), 0.0f);
        const Vector3 side(dir.y, -dir.x, 0.0f);
        const float r0 = DIAL_RADIUS * 0.78f, r1 = DIAL_RADIUS * 0.95f, w = 0.0022f;
        const Color& c = i >= TICKS - 2 ? REDLINE : TICK;
        const float z = -0.001f;
        b.Polygon({dir * r0 - side * w + Vector3(0, 0, z), dir * r1 - side * w + Vector3(0, 0, z),
                   dir * r1 + side * w + Vector3(0, 0, z), dir * r0 + side * w + Vector3(0, 0, z)},
                  c, TOWARDS_DRIVER);
    }
    return b.Build("cockpit/dial");
}

TR_REGISTER_ART(CockpitNeedle, "cockpit/needle") {
    MeshBuilder b;
    b.Polygon({Vector3(-0.0035f, -0.008f, 0.0f), Vector3(0.0035f, -0.008f, 0.0f),
               Vector3(0.0009f, DIAL_RADIUS * 0.9f, 0.0f), Vector3(-0.0009f, DIAL_RADIUS * 0.9f, 0.0f)},
              NEEDLE, TOWARDS_DRIVER);
    return b.Build("cockpit/needle");
}

TR_REGISTER_ART(CockpitSegmentH, "cockpit/segment_h") {
    MeshBuilder b;
    Bar(b, SEGMENT_LENGTH_H * 0.5f, SEGMENT_THICKNESS * 0.5f, false, LIT_SEGMENT);
    return b.Build("cockpit/segment_h");
}

TR_REGISTER_ART(CockpitSegmentV, "cockpit/segment_v") {
    MeshBuilder b;
    Bar(b, SEGMENT_LENGTH_V * 0.5f, SEGMENT_THICKNESS * 0.5f, true, LIT_SEGMENT);
    return b.Build("cockpit/segment_v");
}

}  // namespace content::cockpit

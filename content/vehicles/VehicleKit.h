#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/MeshBuilder.h"

namespace content::vehicles {

// Vehicles stand on the ground at y = 0 with their pivot under the middle of the body and face +z;
// all sizes are metres. Each vehicle is four pieces of art:
//
//   vehicle/<name>/body    the painted shell: near-white vertex colours, so that the material's
//                          "_Color" is the paint
//   vehicle/<name>/trim    glass, bumpers, grille, plates, arches, underbody ("mat/vertex_lit")
//   vehicle/<name>/lights  head and tail lamps, drawn unlit ("mat/glow")
//   vehicle/<name>/wheel   one wheel centred on its axle, which runs along x; each wheel of the
//                          vehicle is an object of its own so that it can spin
//   vehicle/<name>/wheel_1 .. wheel_3   the same wheel with the garage's other rim sets
// The garage's sticker sets are stickers the game lays onto the body (pictures in StickerArt.cpp).

// One cross-section of the lower body at `z`: sill at `yBottom`, shoulder line at `yTop`, half
// widths at the widest point low on the side and at the shoulder.
struct BodyStation {
    float z;
    float yBottom;
    float yTop;
    float halfWide;
    float halfShoulder;
    float bevel;  // the rounded shoulder edge
};

// The glasshouse on top of the lower body: a frustum from the belt line up to the roof, its front
// the windshield plane and its back the rear window plane.
struct Cabin {
    float yBelt;
    float yRoof;
    float zRearBase, zFrontBase;  // where the rear window and the windshield meet the belt line
    float zRearRoof, zFrontRoof;  // where they meet the roof
    float halfBase, halfRoof;
    float bevel = 0.06f;  // the roof's edge strip
    // Side windows as ranges of z (clipped to the side of the cabin); a pillar shows between them.
    std::vector<std::pair<float, float>> sideWindows;
    bool windshield = true;
    bool rearWindow = true;
};

// A lamp on the nose or the tail: a rectangle on the end face, mirrored to both sides.
struct Lamp {
    float xInner, xOuter;
    float yLow, yHigh;
};

struct Parts {
    MeshBuilder body;
    MeshBuilder trim;
    MeshBuilder lights;
};

struct VehicleShape {
    std::vector<BodyStation> stations;  // rear to front, at least two
    std::vector<Cabin> cabins;          // one, or more for a truck's cab and box
    float wheelRadius = 0.33f;
    float wheelWidth = 0.24f;
    std::vector<Vector3> wheels;  // centres, in the vehicle's axes
    Lamp head{0.45f, 0.78f, 0.55f, 0.68f};
    Lamp tail{0.5f, 0.82f, 0.7f, 0.82f};
    Color rimColor{0.75f, 0.76f, 0.78f};
    bool bumpers = true;
    // Spoilers, scoops, stripes, roof signs and cargo boxes.
    std::function<void(Parts&, const VehicleShape&)> extras;

    float Rear() const { return stations.front().z; }
    float Front() const { return stations.back().z; }
    // The station at z, interpolated.
    BodyStation At(float z) const;
};

inline constexpr int RIM_SETS = 4;

// ---- colours shared by every vehicle ----
inline constexpr Color PAINT_BASE{0.96f, 0.96f, 0.96f};  // multiplied by the paint
inline constexpr Color GLASS{0.16f, 0.2f, 0.26f};
inline constexpr Color RUBBER{0.08f, 0.08f, 0.09f};
inline constexpr Color PLASTIC{0.14f, 0.14f, 0.15f};
inline constexpr Color CHROME{0.78f, 0.8f, 0.82f};
inline constexpr Color PLATE{0.92f, 0.92f, 0.86f};
inline constexpr Color HEAD_LAMP{1.0f, 0.97f, 0.86f};
inline constexpr Color TAIL_LAMP{0.95f, 0.08f, 0.06f};
inline constexpr Color INDICATOR{1.0f, 0.6f, 0.1f};

// ---- pieces the families use in their extras ----

// A convex planar polygon shrunk by `inset` metres from every edge and moved `lift` metres
// along its outward side: window glass inside its frame, a badge on a panel.
void InsetPanel(MeshBuilder& b, const std::vector<Vector3>& points, const Vector3& outward, float inset, float lift,
                const Color& color);
// A wing on two struts across the tail: the rear spoiler of a fast car.
void RearWing(MeshBuilder& wing, MeshBuilder& struts, float z, float y, float halfSpan, float chord,
              const Color& strutColor);

// Two wheels at `z` on the ground, their outer faces just outside the body's flanks (`inset`
// moves them in: the inner pair of a truck's twin rear wheels).
void AddAxle(VehicleShape& s, float z, float inset = 0.0f);

// ---- registration ----

// Registers the four pieces of vehicle/<name>; `make` builds the shape each time a piece is made.
void RegisterVehicle(const std::string& name, std::function<VehicleShape()> make);
// Names registered so far, in registration order, and the shape of one (tests and tools compare
// templates against it). An unknown name gives an empty shape.
const std::vector<std::string>& VehicleNames();
VehicleShape ShapeOf(const std::string& name);

}  // namespace content::vehicles

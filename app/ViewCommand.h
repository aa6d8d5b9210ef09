#pragma once

#include <string>

#include "app/DesktopMain.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

struct ViewOptions {
    WindowOptions window;
    double speed = 40.0;         // m/s of the camera along +z
    bool bench = false;          // fly unpaced and print frame time figures as JSON
    double benchSeconds = 60.0;  // length of the --bench flight
    bool overlay = true;
    int world = 0;             // the world whose road is streamed
    std::string assets;        // empty: the assets folder the program was built with
    bool testRoad = false;     // the fixed test road the window tests measure, instead of a world
    std::string templateName;  // one template shown standing on the road, the camera circling it
    int sticker = 0;           // the template's sticker set shown (0: the bare paint)
};

// --speed, --bench, --bench-seconds, --no-overlay, --world, --assets, --test-road, --template,
// --sticker and the window options.
void AddViewOptions(CLI::App& command, ViewOptions& options);

// Opens a window on a world's streamed road (or the test road) and flies the camera along it. Exit status 0; 1 when
// the screenshot could not be written or OpenGL 3.3 is missing; 2 without a display.
int RunView(const ViewOptions& options);

// The test scene `view` flies through: what its pictures are expected to show.
struct ViewScene {
    static constexpr float LANE_WIDTH = 3.375f;
    static constexpr float LANES[5] = {-6.75f, -3.375f, 0.0f, 3.375f, 6.75f};
    // Asphalt to the outer edge of the outer lanes, then a shoulder.
    static constexpr float ROAD_HALF_WIDTH = 8.4375f;
    static constexpr float SHOULDER_HALF_WIDTH = 9.6f;
    // Dashed lines between lanes; solid lines near the asphalt's edges.
    static constexpr float LANE_LINES[4] = {-5.0625f, -1.6875f, 1.6875f, 5.0625f};
    static constexpr float EDGE_LINE = 8.1f;
    static constexpr float LINE_WIDTH = 0.16f;
    static constexpr float EDGE_LINE_WIDTH = 0.22f;
    static constexpr float DASH_PERIOD = 12.0f;  // metres along the road
    static constexpr float DASH_LENGTH = 4.5f;   // from the start of each period

    // The camera keeps to the middle lane, which traffic leaves free.
    static constexpr float CAMERA_HEIGHT = 3.0f;
    static constexpr float CAMERA_PITCH = 9.0f;  // degrees down
    static constexpr float CAMERA_FOV = 60.0f;
    static constexpr float CAMERA_NEAR = 0.3f;
    static constexpr float CAMERA_FAR = 1000.0f;

    static constexpr engine::Color SKY_TOP = engine::Color(0.20f, 0.42f, 0.80f);
    static constexpr engine::Color SKY_HORIZON = engine::Color(0.74f, 0.83f, 0.92f);
    static constexpr engine::Color SKY_BOTTOM = engine::Color(0.45f, 0.50f, 0.52f);
    static constexpr engine::Color FOG_COLOR = SKY_HORIZON;
    static constexpr float FOG_START = 40.0f;  // metres, linear fog
    static constexpr float FOG_END = 320.0f;

    // Overhead sign gantries: blue boards across the middle of the road, high above the traffic,
    // one near and one far into the fog at the start.
    static constexpr float GANTRY_NEAR_Z = 25.0f;
    static constexpr float GANTRY_FAR_Z = 230.0f;
    static constexpr float GANTRY_SPACING = GANTRY_FAR_Z - GANTRY_NEAR_Z;
    static constexpr float SIGN_HALF_WIDTH = 4.0f;
    static constexpr float SIGN_BOTTOM = 5.6f;
    static constexpr float SIGN_TOP = 7.6f;
    static constexpr engine::Color SIGN_COLOR = engine::Color(0.10f, 0.30f, 0.78f);
};

namespace engine {
class GameObject;
}

struct ViewResources;

// Builds the scene in the active scene: sky, fog, sun, ground and road segments streamed ahead
// of the camera, traffic, gantries and the flying camera. `keep` owns the meshes, textures and
// materials while the scene lives. Returns the camera's object.
engine::GameObject* SetUpViewScene(const ViewOptions& options, ViewResources& keep);

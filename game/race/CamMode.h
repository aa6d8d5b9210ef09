#pragma once

#include "engine/math/Vector3.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// One framing of the chase camera, relative to the follow pivot.
struct CamMode {
    engine::Vector3 source;  // camera position offset, m
    engine::Vector3 target;  // look-at offset, m
    float foV = 60.0f;       // vertical field of view, degrees
    // The view rides on the car (bumper, cockpit): it follows all of the car's sideways position.
    bool onCar = false;
    // The cockpit's dashboard is shown in this view.
    bool dashboard = false;
};

}  // namespace game

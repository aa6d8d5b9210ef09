#pragma once

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A free-look flying camera for looking around a scene: the mouse turns the main camera, and any
// held button or key flies this object forward.
class MouseLookSimple : public engine::MonoBehaviour {
public:
    static constexpr float PITCH_LIMIT = 50.0f;  // degrees
    static constexpr float FLY_SPEED = 100.0f;   // units per second

    void Update() override;

    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float mouseSensitivity = 2.0f;
};

}  // namespace game

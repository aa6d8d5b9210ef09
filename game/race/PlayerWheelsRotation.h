#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class PlayerMovement;

// Spins one wheel object about its own right axis with the car's speed.
class PlayerWheelsRotation : public engine::MonoBehaviour {
public:
    void Start() override;
    void FixedUpdate() override;

    engine::Handle<PlayerMovement> playerRef;
    float wheelRadius = 1.0f;  // m
};

}  // namespace game

#pragma once

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Turns its object about the z axis every frame (a loading spinner).
class RotatingUI : public engine::MonoBehaviour {
public:
    void Update() override;

    float rotationSpeed = 0.1f;  // degrees per frame
};

}  // namespace game

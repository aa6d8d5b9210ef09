#pragma once

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The rival car of the multi mode, a pooled object of its own type.
class RivalCar : public engine::MonoBehaviour {
public:
    // Restores the configured driving values and resets the car when the pool takes it back;
    // the rival's driving code fills it in.
    virtual void OnResetVehicle() {}
};

}  // namespace game

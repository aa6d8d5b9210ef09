#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "game/foundation/EngineTypes.h"
#include "game/progression/CarID.h"

namespace game {

class PlayerMovement;

// One car of the race controller's catalogue, set in the scene.
struct CarData {
    // The car's id from its controller's factory record; CarID::None without a controller.
    CarID carID() const;
    int32_t intID() const { return static_cast<int32_t>(carID()); }

    engine::Handle<PlayerMovement> car;  // its controller, with the factory PlayerCustomizeData
    std::string _name;                   // display name
    int32_t cost = 0;                    // coins; 0: owned from the start
};

}  // namespace game

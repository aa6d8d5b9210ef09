#pragma once

#include <cstdint>

namespace game {

// The five upgradeable statistics of a car; the value is also the upgrade id.
enum class PlayerDataType : int32_t {
    MaxAcceleration = 0,
    MaxSpeed = 1,
    MaxResistance = 2,
    MaxNitroSpeed = 3,
    MaxGrip = 4,
};

}  // namespace game

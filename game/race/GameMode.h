#pragma once

#include <cstdint>

namespace game {

enum class GameMode : int32_t {
    Single = 0,     // one-way traffic
    Double = 1,     // two-way traffic: lanes 3 and 4 carry oncoming cars
    TimeTrial = 2,
    FreeRide = 3,
    Multi = 4,      // a race against a rival
};

}  // namespace game

#pragma once

#include <cstdint>

namespace game {

// The pages of the front end, as ShowPage takes them (buttons pass the plain integer).
enum class UIScreens : int32_t {
    FirstLand = 0,
    GarageScreen = 1,
    Init_Booster = 2,
    PlayModeScreen = 3,
    PopupScreen = 4,
    SpinUI = 5,
};

}  // namespace game

/*
 * Converts gamepad buttons and axes to their names and back through two tables indexed by enum
 * value.
 */
#include "engine/input/GamepadState.h"

namespace engine {

namespace {

// The order must follow GamepadButton. A name too few would still compile and leave a null entry
// at the end.
constexpr const char* BUTTON_NAMES[GAMEPAD_BUTTON_COUNT] = {
    "South",      "East",         "West",          "North",  "Back",     "Guide",    "Start",    "LeftStick",
    "RightStick", "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};
constexpr const char* AXIS_NAMES[GAMEPAD_AXIS_COUNT] = {"LeftX",  "LeftY",       "RightX",
                                                        "RightY", "LeftTrigger", "RightTrigger"};

}  // namespace

std::string_view GamepadButtonName(GamepadButton button) {
    auto i = static_cast<int32_t>(button);
    // Count and values outside the enum give an empty name instead of reading past the table.
    return i >= 0 && i < GAMEPAD_BUTTON_COUNT ? BUTTON_NAMES[i] : "";
}

GamepadButton GamepadButtonFromName(std::string_view name) {
    // The match is exact, so "south" finds nothing and gives Count.
    for (int32_t i = 0; i < GAMEPAD_BUTTON_COUNT; ++i)
        if (name == BUTTON_NAMES[i]) return static_cast<GamepadButton>(i);
    return GamepadButton::Count;
}

std::string_view GamepadAxisName(GamepadAxis axis) {
    auto i = static_cast<int32_t>(axis);
    return i >= 0 && i < GAMEPAD_AXIS_COUNT ? AXIS_NAMES[i] : "";
}

GamepadAxis GamepadAxisFromName(std::string_view name) {
    for (int32_t i = 0; i < GAMEPAD_AXIS_COUNT; ++i)
        if (name == AXIS_NAMES[i]) return static_cast<GamepadAxis>(i);
    return GamepadAxis::Count;
}

}  // namespace engine

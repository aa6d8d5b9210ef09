#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Buttons and axes in the order of SDL's game controller mapping, so the desktop passes them
// through unchanged. South/East/West/North are A/B/X/Y on an Xbox-style pad.
enum class GamepadButton : int32_t {
    South = 0,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// Sticks in -1..1 with y positive up; triggers in 0..1.
enum class GamepadAxis : int32_t { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

inline constexpr int32_t GAMEPAD_BUTTON_COUNT = static_cast<int32_t>(GamepadButton::Count);
inline constexpr int32_t GAMEPAD_AXIS_COUNT = static_cast<int32_t>(GamepadAxis::Count);

std::string_view GamepadButtonName(GamepadButton button);
// GamepadButton::Count when no button has the name.
GamepadButton GamepadButtonFromName(std::string_view name);
std::string_view GamepadAxisName(GamepadAxis axis);
GamepadAxis GamepadAxisFromName(std::string_view name);

// A rumble the game asked for; the desktop plays it and takes it off the pad.
struct GamepadRumble {
    float lowFrequency = 0.0f;   // 0..1, the heavy motor
    float highFrequency = 0.0f;  // 0..1, the light motor
    float seconds = 0.0f;
};

// One pad slot as of this frame.
struct GamepadState {
    bool connected = false;
    // The desktop's id for the device (SDL's joystick instance id).
    int32_t deviceId = -1;
    std::string name;
    // Who the pad is across plug-ins and runs: the platform's id of its model (SDL's GUID), or its
    // name when there is none; a second pad of a model already connected adds "#2", and so on.
    // Its own bindings and rumble strength are kept under it.
    std::string id;
    // After the dead zone: sticks rescaled so that movement starts at 0 just outside it.
    std::array<float, GAMEPAD_AXIS_COUNT> axes{};
    std::array<float, GAMEPAD_AXIS_COUNT> rawAxes{};
    std::array<bool, GAMEPAD_BUTTON_COUNT> held{};
    std::array<bool, GAMEPAD_BUTTON_COUNT> pressed{};   // went down this frame
    std::array<bool, GAMEPAD_BUTTON_COUNT> released{};  // went up this frame
    bool hasRumble = false;
    GamepadRumble rumble;

    float Axis(GamepadAxis a) const { return axes[static_cast<size_t>(a)]; }
    bool Held(GamepadButton b) const { return held[static_cast<size_t>(b)]; }
    bool Pressed(GamepadButton b) const { return pressed[static_cast<size_t>(b)]; }
    bool Released(GamepadButton b) const { return released[static_cast<size_t>(b)]; }
};

}  // namespace engine

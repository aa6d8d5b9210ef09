/*
 * Fills an action map with the default controls, one Define call per action. The three helpers
 * turn typed key, button and axis values into the integers InputBinding takes, with an optional
 * scale for direction. One control may serve two actions: Escape is bound to both PAUSE and
 * CANCEL, and South to both NITRO and SUBMIT.
 */
#include "engine/input/StandardActions.h"

#include "engine/input/GamepadState.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/KeyCode.h"

namespace engine {

namespace {

InputBinding K(KeyCode k, float scale = 1.0f) { return InputBinding::Key(static_cast<int32_t>(k), scale); }
InputBinding B(GamepadButton b, float scale = 1.0f) { return InputBinding::PadButton(static_cast<int32_t>(b), scale); }
InputBinding A(GamepadAxis a, float scale = 1.0f) { return InputBinding::PadAxis(static_cast<int32_t>(a), scale); }

}  // namespace

void StandardActions::Define(InputActionMap& map) {
    using T = InputActionType;
    // Scale -1 makes the left-hand keys and d-pad button pull towards -1, while the right-hand
    // ones keep the default 1. The stick is already signed, so a single binding covers both
    // directions.
    map.Define(STEER, T::Axis,
               {K(KeyCode::LeftArrow, -1), K(KeyCode::RightArrow), K(KeyCode::A, -1), K(KeyCode::D),
                A(GamepadAxis::LeftX), B(GamepadButton::DPadLeft, -1), B(GamepadButton::DPadRight)});
    // The trigger is bound as an axis although the action is a button, unlike the pad buttons used
    // further down.
    map.Define(THROTTLE, T::Button, {K(KeyCode::UpArrow), K(KeyCode::W), A(GamepadAxis::RightTrigger)});
    map.Define(BRAKE, T::Button, {K(KeyCode::DownArrow), K(KeyCode::S), A(GamepadAxis::LeftTrigger)});
    map.Define(NITRO, T::Button, {K(KeyCode::Space), B(GamepadButton::South)});
    map.Define(SLOW_MOTION, T::Button, {K(KeyCode::LeftShift), K(KeyCode::RightShift), B(GamepadButton::East)});
    map.Define(CAMERA, T::Button, {K(KeyCode::C), B(GamepadButton::North)});
    map.Define(PAUSE, T::Button, {K(KeyCode::Escape), B(GamepadButton::Start)});
    map.Define(FULL_SCREEN, T::Button, {K(KeyCode::F11)});
    map.Define(SCREENSHOT, T::Button, {K(KeyCode::F12)});
    map.Define(UI_LEFT, T::Button, {K(KeyCode::LeftArrow), B(GamepadButton::DPadLeft)});
    map.Define(UI_RIGHT, T::Button, {K(KeyCode::RightArrow), B(GamepadButton::DPadRight)});
    map.Define(UI_UP, T::Button, {K(KeyCode::UpArrow), B(GamepadButton::DPadUp)});
    map.Define(UI_DOWN, T::Button, {K(KeyCode::DownArrow), B(GamepadButton::DPadDown)});
    map.Define(SUBMIT, T::Button, {K(KeyCode::Return), K(KeyCode::KeypadEnter), B(GamepadButton::South)});
    map.Define(CANCEL, T::Button, {K(KeyCode::Escape), B(GamepadButton::East)});
}

}  // namespace engine

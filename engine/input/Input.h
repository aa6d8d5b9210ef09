#pragma once

#include <cstdint>
#include <string_view>

#include "engine/input/GamepadState.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputBinding.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The input of the current frame, as game code reads it. Built by InputSystem at the start of
// every frame from what InputFeed queued; with nothing feeding it every control reads at rest.
//
// Axes by name:
//   "Horizontal", "Vertical"  keys (arrows, WASD, a pad's d-pad) in -1..1, moving towards the
//                             pressed direction at axisSensitivity per second, back to rest at
//                             axisGravity per second, snapping through 0 when reversed; the left
//                             stick as it is, when it is the stronger. GetAxisRaw skips the smoothing.
//   "Mouse X", "Mouse Y"      mouse movement this frame in pixels times mouseSensitivity (y up).
//   "Mouse ScrollWheel"       wheel notches this frame times 0.1.
class Input {
public:
    static constexpr int32_t MAX_TOUCHES = 10;
    static constexpr int32_t MAX_GAMEPADS = 4;

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Any key or mouse button.
    static bool anyKey();
    static bool anyKeyDown();

    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels from the bottom-left corner (z is 0).
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool mousePresent();

    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

    static int32_t touchCount();
    // A touch with fingerId -1 outside 0..touchCount()-1.
    static Touch GetTouch(int32_t index);
    // Whether a real touch screen has reported.
    static bool touchSupported();
    // The mouse's left button plays a touch of its own (on by default: the desktop has no touch
    // screen, and the game reads touches).
    static bool mouseActsAsTouch();
    static void SetMouseActsAsTouch(bool value);
    // Mouse events the platform made from touches count as mouse input (on by default).
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool value);

    // The device's acceleration in g. Without a sensor, the "Steer" action rolls a device held
    // flat, so x follows the steering keys or the stick in -1..1 and the vector keeps length 1.
    static Vector3 acceleration();
    // Whether a real acceleration sensor reports (the tilt is not played by the steering).
    static bool accelerometerPresent();

    // Pads by slot (0..MAX_GAMEPADS-1); `pad` -1 reads the strongest of every connected pad.
    static int32_t gamepadCount();
    static const GamepadState& GetGamepad(int32_t slot);
    static bool GetGamepadButton(GamepadButton button, int32_t pad = -1);
    static bool GetGamepadButtonDown(GamepadButton button, int32_t pad = -1);
    static bool GetGamepadButtonUp(GamepadButton button, int32_t pad = -1);
    static float GetGamepadAxis(GamepadAxis axis, int32_t pad = -1);
    // The player's rumble strength 0..1, scaling every request; 0 sends none.
    static inline float rumbleStrength = 1.0f;
    // A pad's own strength 0..1, by GamepadState::id, in place of rumbleStrength for that pad.
    static void SetPadRumbleStrength(std::string_view pad, float strength);
    static void ClearPadRumbleStrengths();
    // What a request to that slot is scaled by.
    static float RumbleStrengthOf(int32_t slot);
    // Motor strengths 0..1 for that long; -1 rumbles every connected pad. A new request replaces
    // the one not yet played.
    static void RumbleGamepad(float lowFrequency, float highFrequency, float seconds, int32_t pad = -1);
    // For the platform: the request waiting on that slot, once.
    static bool TakeRumble(int32_t slot, GamepadRumble& out);

    // Named actions (see InputActionMap). Unknown names read at rest.
    static bool GetAction(std::string_view name);
    static bool GetActionDown(std::string_view name);
    static bool GetActionUp(std::string_view name);
    static float GetActionAxis(std::string_view name);
    static InputActionMap& actions();
    static void LoadBindings() { actions().Load(); }
    static void SaveBindings() { actions().Save(); }
    // The first key, button or axis that went down this frame (for a "press a key" screen).
    static bool TryGetPressedBinding(InputBinding& out);

    static bool isFocused();

    static float mouseSensitivity();
    static void SetMouseSensitivity(float value);
    static float axisSensitivity();
    static void SetAxisSensitivity(float value);
    static float axisGravity();
    static void SetAxisGravity(float value);
    static float gamepadDeadZone();
    static void SetGamepadDeadZone(float value);
};

}  // namespace engine

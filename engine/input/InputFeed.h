#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/input/GamepadState.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Where input comes in: the desktop's event pump, the autopilot and tests all call these. Calls
// only queue; the next frame's InputSystem turns the queue into that frame's state, in order.
// Positions are screen pixels from the bottom-left corner.
class InputFeed {
public:
    static void KeyDown(KeyCode key) { Key(key, true); }
    static void KeyUp(KeyCode key) { Key(key, false); }
    // Repeats of a held key are ignored.
    static void Key(KeyCode key, bool down);

    // `fromTouch`: the platform made this mouse event out of a touch (it then drives no mouse
    // touch of its own, and is ignored unless simulateMouseWithTouches is on).
    static void MouseMove(Vector2 position, bool fromTouch = false);
    static void MouseButton(int button, bool down, bool fromTouch = false);
    // Notches this event: y up is away from the user.
    static void MouseWheel(Vector2 notches);

    // `finger` is the platform's id; Input gives each touch a small fingerId of its own.
    static void TouchDown(int64_t finger, Vector2 position);
    static void TouchMove(int64_t finger, Vector2 position);
    static void TouchUp(int64_t finger, Vector2 position);
    static void TouchCancel(int64_t finger, Vector2 position);

    // `device` is the platform's id of the pad; it takes the first free slot. `model` names the
    // kind of pad lastingly (SDL's GUID); empty: the name does.
    static void GamepadConnected(int32_t device, std::string_view name, std::string_view model = {});
    static void GamepadDisconnected(int32_t device);
    static void GamepadButtonChanged(int32_t device, GamepadButton button, bool down);
    // Sticks in -1..1 with y positive up, triggers in 0..1.
    static void GamepadAxisChanged(int32_t device, GamepadAxis axis, float value);

    // Losing focus lets go of everything held (keys, buttons, touches, pads).
    static void Focus(bool focused);

    // A real acceleration sensor, in g; ClearAcceleration goes back to the steering tilt.
    static void Acceleration(const Vector3& g);
    static void ClearAcceleration();

    // Events waiting for the next frame, and those lost to a full queue since the last reset.
    static size_t PendingEvents();
    static uint64_t DroppedEvents();

    // Conveniences for the autopilot and tests: a click or tap at a point (press now, release
    // in the frame after, as the queue's one-change-per-frame rule makes it).
    static void Click(Vector2 position, int button = 0);
    static void Tap(int64_t finger, Vector2 position);
};

}  // namespace engine

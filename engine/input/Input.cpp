/*
 * Answers the game's per-frame input queries from the one shared InputState, turning mouse buttons
 * into key codes and checking indices on the way. An index past the end or an unknown name reads
 * at rest rather than failing. Rumble runs the other way: RumbleGamepad scales a request and
 * leaves it in the pad's slot, and TakeRumble hands it over once. The setters write straight into
 * InputState, some after clamping.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"

namespace engine {

namespace {

// Pad slots are checked against Input's limit and then used on InputState, so the two sets of
// constants must stay equal; changing one alone stops the build.
static_assert(Input::MAX_TOUCHES == InputState::MAX_TOUCHES);
static_assert(Input::MAX_GAMEPADS == InputState::MAX_GAMEPADS);

InputState& TheInput() { return InputState::Get(); }

constexpr float WHEEL_SCALE = 0.1f;

bool InRange(int32_t pad) { return pad >= 0 && pad < Input::MAX_GAMEPADS; }

// Relies on the mouse codes following Mouse0 in button order: button 2 becomes Mouse0 + 2. There
// is no range check here, so callers test against MOUSE_BUTTON_COUNT first.
KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + button); }

void ReportUnknownAxis(std::string_view name) {
    static std::vector<std::string> reported;
    if (std::find(reported.begin(), reported.end(), name) != reported.end()) return;
    reported.emplace_back(name);
    Log::Errorf("Input Axis {} is not setup.", name);
}

}  // namespace

bool Input::GetKey(KeyCode key) { return TheInput().KeyHeld(key); }
bool Input::GetKeyDown(KeyCode key) { return TheInput().KeyPressed(key); }
bool Input::GetKeyUp(KeyCode key) { return TheInput().KeyReleased(key); }
bool Input::anyKey() { return TheInput().anyKey(); }
bool Input::anyKeyDown() { return TheInput().anyKeyDown(); }

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < MOUSE_BUTTON_COUNT && TheInput().KeyHeld(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < MOUSE_BUTTON_COUNT && TheInput().KeyPressed(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < MOUSE_BUTTON_COUNT && TheInput().KeyReleased(MouseKey(button));
}

Vector3 Input::mousePosition() {
    Vector2 p = TheInput().mousePosition();
    return {p.x, p.y, 0.0f};
}
Vector2 Input::mouseScrollDelta() { return TheInput().mouseScrollDelta(); }
bool Input::mousePresent() { return TheInput().mousePresent(); }

// Names must match exactly, case included; "horizontal" ends at the error and 0. With a
// sensitivity of 0.5, 12 pixels of mouse movement read as 6.
float Input::GetAxis(std::string_view name) {
    const InputState& s = TheInput();
    if (name == "Horizontal") return s.horizontal();
    if (name == "Vertical") return s.vertical();
    if (name == "Mouse X") return s.mouseDelta().x * s.mouseSensitivity;
    if (name == "Mouse Y") return s.mouseDelta().y * s.mouseSensitivity;
    if (name == "Mouse ScrollWheel") return s.mouseScrollDelta().y * WHEEL_SCALE;
    ReportUnknownAxis(name);
    return 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
    const InputState& s = TheInput();
    if (name == "Horizontal") return s.horizontalRaw();
    if (name == "Vertical") return s.verticalRaw();
    // Mouse, wheel and unknown names have no separate raw form, so mouse sensitivity still applies
    // to them here and a bad name is reported by GetAxis.
    return GetAxis(name);
}

int32_t Input::touchCount() { return TheInput().touchCount(); }

Touch Input::GetTouch(int32_t index) {
    if (index < 0 || index >= TheInput().touchCount()) {
        Touch none;
        none.fingerId = -1;
        return none;
    }
    return TheInput().TouchAt(index);
}

bool Input::touchSupported() { return TheInput().touchSeen(); }
bool Input::mouseActsAsTouch() { return TheInput().mouseActsAsTouch; }
void Input::SetMouseActsAsTouch(bool value) { TheInput().mouseActsAsTouch = value; }
bool Input::simulateMouseWithTouches() { return TheInput().simulateMouseWithTouches; }
void Input::SetSimulateMouseWithTouches(bool value) { TheInput().simulateMouseWithTouches = value; }

Vector3 Input::acceleration() { return TheInput().acceleration(); }
bool Input::accelerometerPresent() { return TheInput().hasSensor(); }

// Tests every slot, as there may be gaps. The result is no bound for slot numbers: with only slots
// 0 and 2 connected it is 2.
int32_t Input::gamepadCount() {
    int32_t n = 0;
    for (int32_t i = 0; i < MAX_GAMEPADS; ++i)
        if (TheInput().Pad(i).connected) ++n;
    return n;
}

// Returns a reference, so the fallback has to be static to outlive the call. Here -1 is simply out
// of range and does not mean every pad.
const GamepadState& Input::GetGamepad(int32_t slot) {
    static const GamepadState none;
    return InRange(slot) ? TheInput().Pad(slot) : none;
}

bool Input::GetGamepadButton(GamepadButton button, int32_t pad) {
    if (static_cast<int32_t>(button) < 0 || static_cast<int32_t>(button) >= GAMEPAD_BUTTON_COUNT) return false;
    if (pad < 0) return TheInput().AnyPadButtonHeld(button);
    return InRange(pad) && TheInput().Pad(pad).connected && TheInput().Pad(pad).Held(button);
}

bool Input::GetGamepadButtonDown(GamepadButton button, int32_t pad) {
    if (static_cast<int32_t>(button) < 0 || static_cast<int32_t>(button) >= GAMEPAD_BUTTON_COUNT) return false;
    if (pad < 0) return TheInput().AnyPadButtonPressed(button);
    // Unlike GetGamepadButton, this and GetGamepadButtonUp do not ask for a connected pad: an edge
    // held in the slot is reported either way.
    return InRange(pad) && TheInput().Pad(pad).Pressed(button);
}

bool Input::GetGamepadButtonUp(GamepadButton button, int32_t pad) {
    if (static_cast<int32_t>(button) < 0 || static_cast<int32_t>(button) >= GAMEPAD_BUTTON_COUNT) return false;
    if (pad < 0) return TheInput().AnyPadButtonReleased(button);
    return InRange(pad) && TheInput().Pad(pad).Released(button);
}

float Input::GetGamepadAxis(GamepadAxis axis, int32_t pad) {
    if (static_cast<int32_t>(axis) < 0 || static_cast<int32_t>(axis) >= GAMEPAD_AXIS_COUNT) return 0.0f;
    if (pad < 0) return TheInput().AnyPadAxis(axis);
    return InRange(pad) && TheInput().Pad(pad).connected ? TheInput().Pad(pad).Axis(axis) : 0.0f;
}

namespace {
// Pads' own rumble strengths by pad id; few, and changed only from the settings.
std::vector<std::pair<std::string, float>>& PadStrengths() {
    static std::vector<std::pair<std::string, float>> strengths;
    return strengths;
}
}  // namespace

// Updates an existing entry in place, so each id appears once. The pad need not be connected; the
// strength waits under its id.
void Input::SetPadRumbleStrength(std::string_view pad, float strength) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    for (auto& [id, value] : PadStrengths())
        if (id == pad) {
            value = strength;
            return;
        }
    PadStrengths().emplace_back(std::string(pad), strength);
}

void Input::ClearPadRumbleStrengths() { PadStrengths().clear(); }

float Input::RumbleStrengthOf(int32_t slot) {
    if (InRange(slot) && TheInput().Pad(slot).connected)
        for (const auto& [id, value] : PadStrengths())
            if (id == TheInput().Pad(slot).id) return value;
    return std::clamp(rumbleStrength, 0.0f, 1.0f);
}

void Input::RumbleGamepad(float lowFrequency, float highFrequency, float seconds, int32_t pad) {
    for (int32_t i = 0; i < MAX_GAMEPADS; ++i) {
        if (pad >= 0 && i != pad) continue;
        GamepadState& p = TheInput().PadMutable(i);
        if (!p.connected) continue;
        const float strength = RumbleStrengthOf(i);
        if (strength <= 0.0f) continue;
        // The request is clamped before scaling, so 2.0 at strength 0.5 plays as 0.5, not 1.0. A
        // negative duration becomes 0.
        p.rumble = GamepadRumble{std::clamp(lowFrequency, 0.0f, 1.0f) * strength,
                                 std::clamp(highFrequency, 0.0f, 1.0f) * strength, std::max(seconds, 0.0f)};
        p.hasRumble = true;
    }
}

// Clearing hasRumble keeps the next poll from getting the same request again. When the result is
// false, `out` is left as it was.
bool Input::TakeRumble(int32_t slot, GamepadRumble& out) {
    if (!InRange(slot)) return false;
    GamepadState& p = TheInput().PadMutable(slot);
    if (!p.hasRumble) return false;
    out = p.rumble;
    p.hasRumble = false;
    return true;
}

// Reads what the map last worked out; a changed binding shows only after the next
// InputActionMap::Evaluate.
bool Input::GetAction(std::string_view name) {
    const InputActionMap::Action* a = TheInput().actions().Find(name);
    return a && a->held;
}
bool Input::GetActionDown(std::string_view name) {
    const InputActionMap::Action* a = TheInput().actions().Find(name);
    return a && a->pressed;
}
bool Input::GetActionUp(std::string_view name) {
    const InputActionMap::Action* a = TheInput().actions().Find(name);
    return a && a->released;
}
float Input::GetActionAxis(std::string_view name) {
    const InputActionMap::Action* a = TheInput().actions().Find(name);
    return a ? a->value : 0.0f;
}

InputActionMap& Input::actions() { return TheInput().actions(); }

bool Input::TryGetPressedBinding(InputBinding& out) {
    if (!TheInput().firstPressValid()) return false;
    out = TheInput().firstPress();
    return true;
}

bool Input::isFocused() { return TheInput().focused(); }

float Input::mouseSensitivity() { return TheInput().mouseSensitivity; }
void Input::SetMouseSensitivity(float value) { TheInput().mouseSensitivity = value; }
float Input::axisSensitivity() { return TheInput().axisSensitivity; }
void Input::SetAxisSensitivity(float value) { TheInput().axisSensitivity = std::max(value, 0.0f); }
float Input::axisGravity() { return TheInput().axisGravity; }
void Input::SetAxisGravity(float value) { TheInput().axisGravity = std::max(value, 0.0f); }
float Input::gamepadDeadZone() { return TheInput().stickDeadZone; }
// Kept below 1 so that some stick travel is left outside the dead zone to rescale.
void Input::SetGamepadDeadZone(float value) { TheInput().stickDeadZone = std::clamp(value, 0.0f, 0.95f); }

}  // namespace engine

#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"

namespace engine {

namespace {

static_assert(Input::MAX_TOUCHES == InputState::MAX_TOUCHES);
static_assert(Input::MAX_GAMEPADS == InputState::MAX_GAMEPADS);

InputState& S() { return InputState::Get(); }

constexpr float WHEEL_SCALE = 0.1f;

bool InRange(int32_t pad) { return pad >= 0 && pad < Input::MAX_GAMEPADS; }

KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + button); }

void ReportUnknownAxis(std::string_view name) {
    static std::vector<std::string> reported;
    if (std::find(reported.begin(), reported.end(), name) != reported.end()) return;
    reported.emplace_back(name);
    Log::Errorf("Input Axis {} is not setup.", name);
}

}  // namespace

bool Input::GetKey(KeyCode key) { return S().KeyHeld(key); }
bool Input::GetKeyDown(KeyCode key) { return S().KeyPressed(key); }
bool Input::GetKeyUp(KeyCode key) { return S().KeyReleased(key); }
bool Input::anyKey() { return S().anyKey(); }
bool Input::anyKeyDown() { return S().anyKeyDown(); }

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < MOUSE_BUTTON_COUNT && S().KeyHeld(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < MOUSE_BUTTON_COUNT && S().KeyPressed(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < MOUSE_BUTTON_COUNT && S().KeyReleased(MouseKey(button));
}

Vector3 Input::mousePosition() {
    Vector2 p = S().mousePosition();
    return {p.x, p.y, 0.0f};
}
Vector2 Input::mouseScrollDelta() { return S().mouseScrollDelta(); }
bool Input::mousePresent() { return S().mousePresent(); }

float Input::GetAxis(std::string_view name) {
    const InputState& s = S();
    if (name == "Horizontal") return s.horizontal();
    if (name == "Vertical") return s.vertical();
    if (name == "Mouse X") return s.mouseDelta().x * s.mouseSensitivity;
    if (name == "Mouse Y") return s.mouseDelta().y * s.mouseSensitivity;
    if (name == "Mouse ScrollWheel") return s.mouseScrollDelta().y * WHEEL_SCALE;
    ReportUnknownAxis(name);
    return 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
    const InputState& s = S();
    if (name == "Horizontal") return s.horizontalRaw();
    if (name == "Vertical") return s.verticalRaw();
    return GetAxis(name);
}

int32_t Input::touchCount() { return S().touchCount(); }

Touch Input::GetTouch(int32_t index) {
    if (index < 0 || index >= S().touchCount()) {
        Touch none;
        none.fingerId = -1;
        return none;
    }
    return S().TouchAt(index);
}

bool Input::touchSupported() { return S().touchSeen(); }
bool Input::mouseActsAsTouch() { return S().mouseActsAsTouch; }
void Input::SetMouseActsAsTouch(bool value) { S().mouseActsAsTouch = value; }
bool Input::simulateMouseWithTouches() { return S().simulateMouseWithTouches; }
void Input::SetSimulateMouseWithTouches(bool value) { S().simulateMouseWithTouches = value; }

Vector3 Input::acceleration() { return S().acceleration(); }
bool Input::accelerometerPresent() { return S().hasSensor(); }

int32_t Input::gamepadCount() {
    int32_t n = 0;
    for (int32_t i = 0; i < MAX_GAMEPADS; ++i)
        if (S().Pad(i).connected) ++n;
    return n;
}

const GamepadState& Input::GetGamepad(int32_t slot) {
    static const GamepadState none;
    return InRange(slot) ? S().Pad(slot) : none;
}

bool Input::GetGamepadButton(GamepadButton button, int32_t pad) {
    if (static_cast<int32_t>(button) < 0 || static_cast<int32_t>(button) >= GAMEPAD_BUTTON_COUNT) return false;
    if (pad < 0) return S().AnyPadButtonHeld(button);
    return InRange(pad) && S().Pad(pad).connected && S().Pad(pad).Held(button);
}

bool Input::GetGamepadButtonDown(GamepadButton button, int32_t pad) {
    if (static_cast<int32_t>(button) < 0 || static_cast<int32_t>(button) >= GAMEPAD_BUTTON_COUNT) return false;
    if (pad < 0) return S().AnyPadButtonPressed(button);
    return InRange(pad) && S().Pad(pad).Pressed(button);
}

bool Input::GetGamepadButtonUp(GamepadButton button, int32_t pad) {
    if (static_cast<int32_t>(button) < 0 || static_cast<int32_t>(button) >= GAMEPAD_BUTTON_COUNT) return false;
    if (pad < 0) return S().AnyPadButtonReleased(button);
    return InRange(pad) && S().Pad(pad).Released(button);
}

float Input::GetGamepadAxis(GamepadAxis axis, int32_t pad) {
    if (static_cast<int32_t>(axis) < 0 || static_cast<int32_t>(axis) >= GAMEPAD_AXIS_COUNT) return 0.0f;
    if (pad < 0) return S().AnyPadAxis(axis);
    return InRange(pad) && S().Pad(pad).connected ? S().Pad(pad).Axis(axis) : 0.0f;
}

namespace {
// Pads' own rumble strengths by pad id; few, and changed only from the settings.
std::vector<std::pair<std::string, float>>& PadStrengths() {
    static std::vector<std::pair<std::string, float>> strengths;
    return strengths;
}
}  // namespace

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
    if (InRange(slot) && S().Pad(slot).connected)
        for (const auto& [id, value] : PadStrengths())
            if (id == S().Pad(slot).id) return value;
    return std::clamp(rumbleStrength, 0.0f, 1.0f);
}

void Input::RumbleGamepad(float lowFrequency, float highFrequency, float seconds, int32_t pad) {
    for (int32_t i = 0; i < MAX_GAMEPADS; ++i) {
        if (pad >= 0 && i != pad) continue;
        GamepadState& p = S().PadMutable(i);
        if (!p.connected) continue;
        const float strength = RumbleStrengthOf(i);
        if (strength <= 0.0f) continue;
        p.rumble = GamepadRumble{std::clamp(lowFrequency, 0.0f, 1.0f) * strength,
                                 std::clamp(highFrequency, 0.0f, 1.0f) * strength, std::max(seconds, 0.0f)};
        p.hasRumble = true;
    }
}

bool Input::TakeRumble(int32_t slot, GamepadRumble& out) {
    if (!InRange(slot)) return false;
    GamepadState& p = S().PadMutable(slot);
    if (!p.hasRumble) return false;
    out = p.rumble;
    p.hasRumble = false;
    return true;
}

bool Input::GetAction(std::string_view name) {
    const InputActionMap::Action* a = S().actions().Find(name);
    return a && a->held;
}
bool Input::GetActionDown(std::string_view name) {
    const InputActionMap::Action* a = S().actions().Find(name);
    return a && a->pressed;
}
bool Input::GetActionUp(std::string_view name) {
    const InputActionMap::Action* a = S().actions().Find(name);
    return a && a->released;
}
float Input::GetActionAxis(std::string_view name) {
    const InputActionMap::Action* a = S().actions().Find(name);
    return a ? a->value : 0.0f;
}

InputActionMap& Input::actions() { return S().actions(); }

bool Input::TryGetPressedBinding(InputBinding& out) {
    if (!S().firstPressValid()) return false;
    out = S().firstPress();
    return true;
}

bool Input::isFocused() { return S().focused(); }

float Input::mouseSensitivity() { return S().mouseSensitivity; }
void Input::SetMouseSensitivity(float value) { S().mouseSensitivity = value; }
float Input::axisSensitivity() { return S().axisSensitivity; }
void Input::SetAxisSensitivity(float value) { S().axisSensitivity = std::max(value, 0.0f); }
float Input::axisGravity() { return S().axisGravity; }
void Input::SetAxisGravity(float value) { S().axisGravity = std::max(value, 0.0f); }
float Input::gamepadDeadZone() { return S().stickDeadZone; }
void Input::SetGamepadDeadZone(float value) { S().stickDeadZone = std::clamp(value, 0.0f, 0.95f); }

}  // namespace engine

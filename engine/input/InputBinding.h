#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One control an action listens to. `scale` signs and weighs what the control gives: a key
// bound with -1 steers left, a stick axis bound with -1 is read inverted.
struct InputBinding {
    enum class Source : int32_t { Key = 0, MouseButton = 1, GamepadButton = 2, GamepadAxis = 3 };

    Source source = Source::Key;
    int32_t code = 0;  // KeyCode, mouse button index, GamepadButton or GamepadAxis
    float scale = 1.0f;

    bool operator==(const InputBinding&) const = default;

    static InputBinding Key(int32_t key, float scale = 1.0f) { return {Source::Key, key, scale}; }
    static InputBinding Mouse(int32_t button, float scale = 1.0f) { return {Source::MouseButton, button, scale}; }
    static InputBinding PadButton(int32_t button, float scale = 1.0f) { return {Source::GamepadButton, button, scale}; }
    static InputBinding PadAxis(int32_t axis, float scale = 1.0f) { return {Source::GamepadAxis, axis, scale}; }

    // "Key:LeftArrow:-1", "PadAxis:RightTrigger", "Mouse:0" (the scale only when it is not 1).
    std::string ToText() const;
    // False when the text names no known control.
    static bool FromText(std::string_view text, InputBinding& out);

    // A list joined with ';' and back. ListFromText skips the parts it cannot read and counts them.
    static std::string ListToText(const std::vector<InputBinding>& bindings);
    static std::vector<InputBinding> ListFromText(std::string_view text, int* unreadable = nullptr);
};

}  // namespace engine

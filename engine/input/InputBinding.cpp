/*
 * Converts bindings to the text kept in the preference store and reads them back. A binding is a
 * kind, a control name or number and an optional scale, split by colons; a list joins such parts
 * with semicolons. Reading is strict within a part but lenient across a list: FromText refuses a
 * part it does not fully understand, and ListFromText skips that part, counts it and keeps the
 * rest.
 */
#include "engine/input/InputBinding.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/input/GamepadState.h"
#include "engine/input/KeyCode.h"

namespace engine {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// from_chars stops at the first character it cannot use, so the end pointer is checked too: "1x"
// is refused, not read as 1.
bool ParseInt(std::string_view s, int32_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& out) {
    // from_chars takes no leading plus, so it is stripped from "+1" here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also reads "inf" and "nan"; isfinite keeps them from becoming a scale.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

std::string InputBinding::ToText() const {
    std::string out;
    switch (source) {
        case Source::Key:
            out = fmt::format("Key:{}", KeyCodeName(static_cast<KeyCode>(code)));
            break;
        case Source::MouseButton:
            out = fmt::format("Mouse:{}", code);
            break;
        case Source::GamepadButton:
            out = fmt::format("PadButton:{}", GamepadButtonName(static_cast<GamepadButton>(code)));
            break;
        case Source::GamepadAxis:
            out = fmt::format("PadAxis:{}", GamepadAxisName(static_cast<GamepadAxis>(code)));
            break;
    }
    // fmt writes the shortest digits that read back as the same float: mouse button 1 with scale
    // 0.5 gives "Mouse:1:0.5".
    if (scale != 1.0f) out += fmt::format(":{}", scale);
    return out;
}

bool InputBinding::FromText(std::string_view text, InputBinding& out) {
    text = Trim(text);
    size_t c1 = text.find(':');
    if (c1 == std::string_view::npos) return false;
    std::string_view kind = text.substr(0, c1);
    std::string_view rest = text.substr(c1 + 1);
    // "PadAxis:RightTrigger:0.5" leaves "RightTrigger:0.5" here, split again at 12. With no second
    // colon substr takes all of `rest` and the scale stays 1.
    size_t c2 = rest.find(':');
    std::string_view name = Trim(rest.substr(0, c2));
    float scale = 1.0f;
    if (c2 != std::string_view::npos && !ParseFloat(Trim(rest.substr(c2 + 1)), scale)) return false;

    InputBinding b;
    b.scale = scale;
    if (kind == "Key") {
        KeyCode k = KeyCodeFromName(name);
        if (k == KeyCode::None) return false;
        b.source = Source::Key;
        b.code = static_cast<int32_t>(k);
    } else if (kind == "Mouse") {
        int32_t button = -1;
        if (!ParseInt(name, button) || button < 0 || button >= MOUSE_BUTTON_COUNT) return false;
        b.source = Source::MouseButton;
        b.code = button;
    } else if (kind == "PadButton") {
        GamepadButton g = GamepadButtonFromName(name);
        if (g == GamepadButton::Count) return false;
        b.source = Source::GamepadButton;
        b.code = static_cast<int32_t>(g);
    } else if (kind == "PadAxis") {
        GamepadAxis a = GamepadAxisFromName(name);
        if (a == GamepadAxis::Count) return false;
        b.source = Source::GamepadAxis;
        b.code = static_cast<int32_t>(a);
    } else {
        return false;
    }
    // Assigned last, so a refused text leaves the caller's binding untouched.
    out = b;
    return true;
}

std::string InputBinding::ListToText(const std::vector<InputBinding>& bindings) {
    std::string out;
    for (const InputBinding& b : bindings) {
        if (!out.empty()) out += ';';
        out += b.ToText();
    }
    return out;
}

std::vector<InputBinding> InputBinding::ListFromText(std::string_view text, int* unreadable) {
    std::vector<InputBinding> out;
    int bad = 0;
    while (!text.empty()) {
        size_t semi = text.find(';');
        std::string_view part = Trim(text.substr(0, semi));
        text = semi == std::string_view::npos ? std::string_view() : text.substr(semi + 1);
        // A blank part, as after a trailing semicolon, is passed over without counting as
        // unreadable.
        if (part.empty()) continue;
        InputBinding b;
        if (FromText(part, b))
            out.push_back(b);
        else
            ++bad;
    }
    if (unreadable) *unreadable = bad;
    return out;
}

}  // namespace engine

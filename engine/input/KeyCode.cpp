/*
 * Translates key codes to text names and back. Everything rests on one table indexed by numeric
 * code, filled on first use from a fixed list plus runs of digits, letters, function keys and
 * mouse buttons. Both directions read that table, so a name given out for a code can be looked up
 * again. An empty entry marks a number that belongs to no key, and the validity check relies on
 * that.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <string>

namespace engine {

namespace {

struct NamedKey {
    KeyCode key;
    const char* name;
};

// Keys that belong to no run and need their names spelled out. A key left out both here and from
// the loops in KeyNames has an empty name, so IsValidKeyCode rejects it.
constexpr NamedKey FIXED_NAMES[] = {
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Return, "Return"},
    {KeyCode::Pause, "Pause"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Quote, "Quote"},
    {KeyCode::Comma, "Comma"},
    {KeyCode::Minus, "Minus"},
    {KeyCode::Period, "Period"},
    {KeyCode::Slash, "Slash"},
    {KeyCode::Semicolon, "Semicolon"},
    {KeyCode::Equals, "Equals"},
    {KeyCode::LeftBracket, "LeftBracket"},
    {KeyCode::Backslash, "Backslash"},
    {KeyCode::RightBracket, "RightBracket"},
    {KeyCode::BackQuote, "BackQuote"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::KeypadPeriod, "KeypadPeriod"},
    {KeyCode::KeypadDivide, "KeypadDivide"},
    {KeyCode::KeypadMultiply, "KeypadMultiply"},
    {KeyCode::KeypadMinus, "KeypadMinus"},
    {KeyCode::KeypadPlus, "KeypadPlus"},
    {KeyCode::KeypadEnter, "KeypadEnter"},
    {KeyCode::KeypadEquals, "KeypadEquals"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::Insert, "Insert"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::Numlock, "Numlock"},
    {KeyCode::CapsLock, "CapsLock"},
    {KeyCode::ScrollLock, "ScrollLock"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightCommand, "RightCommand"},
    {KeyCode::LeftCommand, "LeftCommand"},
    {KeyCode::Print, "Print"},
    {KeyCode::Menu, "Menu"},
};

// Appending rather than `"F" + std::to_string(i)`: GCC 12 at -O3 warns falsely (-Wrestrict) on
// the inlined operator+.
std::string Numbered(std::string_view prefix, int i) {
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

// Built once: every listed key's name by code; empty for gaps.
const std::array<std::string, KEY_CODE_COUNT>& KeyNames() {
    // A local static is initialised exactly once, even if several threads make the first call
    // together, and it is never changed afterwards. The views KeyCodeName hands out therefore stay
    // valid until the program shuts down.
    static const std::array<std::string, KEY_CODE_COUNT> names = [] {
        std::array<std::string, KEY_CODE_COUNT> n{};
        for (const NamedKey& k : FIXED_NAMES) n[static_cast<size_t>(k.key)] = k.name;
        // These loops need the enum to number each run consecutively: i = 7 names the code Alpha0
        // + 7 "Alpha7".
        for (int i = 0; i < 10; ++i) {
            n[static_cast<size_t>(KeyCode::Alpha0) + i] = Numbered("Alpha", i);
            n[static_cast<size_t>(KeyCode::Keypad0) + i] = Numbered("Keypad", i);
        }
        for (int i = 0; i < 26; ++i)
            n[static_cast<size_t>(KeyCode::A) + i] = std::string(1, static_cast<char>('A' + i));
        // Offsets start at zero but function keys at one, so i = 11 stores "F12" at F1 + 11.
        for (int i = 0; i < 15; ++i) n[static_cast<size_t>(KeyCode::F1) + i] = Numbered("F", i + 1);
        for (int i = 0; i < MOUSE_BUTTON_COUNT; ++i)
            n[static_cast<size_t>(KeyCode::Mouse0) + i] = Numbered("Mouse", i);
        return n;
    }();
    return names;
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    auto i = static_cast<int32_t>(key);
    if (i <= 0 || i >= KEY_CODE_COUNT) return {};
    return KeyNames()[static_cast<size_t>(i)];
}

// The match is exact and case-sensitive: "Space" finds its key, "space" gives None. An empty name
// is turned away first because it would otherwise match the first gap in the table.
KeyCode KeyCodeFromName(std::string_view name) {
    if (name.empty()) return KeyCode::None;
    const auto& names = KeyNames();
    for (size_t i = 1; i < names.size(); ++i)
        if (names[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

// The range tests must come before the lookup, since they keep the index inside the array.
bool IsValidKeyCode(int32_t value) {
    return value > 0 && value < KEY_CODE_COUNT && !KeyNames()[static_cast<size_t>(value)].empty();
}

}  // namespace engine

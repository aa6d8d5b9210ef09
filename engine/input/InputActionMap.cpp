/*
 * Keeps the named actions with their bindings and turns the device state into a value, a held flag
 * and press and release edges for each. Define has to come before Load, because Load only visits
 * actions that exist and Define puts the defaults back. Save and Load exchange the bindings with
 * PlayerPrefs as text, one key per action. Evaluate finds edges by comparing with the held flag of
 * its previous run, so it should run once per frame: a second run would clear them.
 */
#include "engine/input/InputActionMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/prefs/PlayerPrefs.h"

namespace engine {

namespace {
// Read back when a key holds something other than text, which then counts as absent.
constexpr std::string_view NOT_TEXT = "\x01";
}  // namespace

// Defining an existing name again replaces its type and defaults, drops any custom bindings and
// puts its state at rest.
void InputActionMap::Define(std::string_view name, InputActionType type, std::vector<InputBinding> defaults) {
    Action* a = FindMutable(name);
    if (!a) {
        _actions.emplace_back();
        a = &_actions.back();
        a->name = std::string(name);
    }
    a->type = type;
    // The copy has to come before the move on the next line, which empties the parameter.
    a->bindings = defaults;
    a->defaults = std::move(defaults);
    a->value = 0.0f;
    a->held = a->pressed = a->released = false;
}

const InputActionMap::Action* InputActionMap::Find(std::string_view name) const {
    for (const Action& a : _actions)
        if (a.name == name) return &a;
    return nullptr;
}

InputActionMap::Action* InputActionMap::FindMutable(std::string_view name) { return const_cast<Action*>(Find(name)); }

bool InputActionMap::SetBindings(std::string_view name, std::vector<InputBinding> bindings) {
    Action* a = FindMutable(name);
    if (!a) return false;
    a->bindings = std::move(bindings);
    return true;
}

bool InputActionMap::Rebind(std::string_view name, size_t index, const InputBinding& binding) {
    Action* a = FindMutable(name);
    // An index equal to the size is allowed and appends: with two bindings, index 2 adds a third
    // and index 3 is refused.
    if (!a || index > a->bindings.size()) return false;
    if (index == a->bindings.size())
        a->bindings.push_back(binding);
    else
        a->bindings[index] = binding;
    return true;
}

bool InputActionMap::RemoveBinding(std::string_view name, size_t index) {
    Action* a = FindMutable(name);
    if (!a || index >= a->bindings.size()) return false;
    // Later bindings move down by one, so indexes a caller holds beyond this one are out of date.
    a->bindings.erase(a->bindings.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool InputActionMap::ResetToDefaults(std::string_view name) {
    Action* a = FindMutable(name);
    if (!a) return false;
    a->bindings = a->defaults;
    return true;
}

void InputActionMap::ResetAllToDefaults() {
    for (Action& a : _actions) a.bindings = a.defaults;
}

std::string InputActionMap::PrefsKey(std::string_view action) { return "input.bindings." + std::string(action); }

void InputActionMap::Save() const {
    for (const Action& a : _actions) {
        std::string key = PrefsKey(a.name);
        // Bindings that match the defaults are not stored, and an older entry is deleted. Such an
        // action therefore follows the defaults if they change later. The comparison includes
        // order.
        if (a.bindings == a.defaults) {
            if (PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
        } else {
            PlayerPrefs::SetString(key, InputBinding::ListToText(a.bindings));
        }
    }
}

void InputActionMap::Load() {
    for (Action& a : _actions) {
        std::string key = PrefsKey(a.name);
        // An absent key and one holding something other than text both end up as NOT_TEXT and take
        // the defaults.
        std::string text = PlayerPrefs::HasKey(key) ? PlayerPrefs::GetString(key, NOT_TEXT) : std::string(NOT_TEXT);
        if (text == NOT_TEXT) {
            a.bindings = a.defaults;
            continue;
        }
        int unreadable = 0;
        std::vector<InputBinding> read = InputBinding::ListFromText(text, &unreadable);
        // Defaults are used only when there was something to read and none of it worked. A list
        // that is empty without unreadable parts is kept, so an action can stay unbound.
        if (unreadable > 0 && read.empty()) {
            Log::Warningf("Input bindings for '{}' cannot be read (\"{}\"); using the defaults", a.name, text);
            a.bindings = a.defaults;
            continue;
        }
        if (unreadable > 0)
            Log::Warningf("Input bindings for '{}': {} unreadable part(s) skipped in \"{}\"", a.name, unreadable, text);
        a.bindings = std::move(read);
    }
}

void InputActionMap::Evaluate(const InputState& s) {
    for (Action& a : _actions) {
        float digital = 0.0f;  // keys and buttons, summed
        float analog = 0.0f;   // axes, the strongest one
        for (const InputBinding& b : a.bindings) {
            float v = 0.0f;
            bool isAxis = false;
            switch (b.source) {
                case InputBinding::Source::Key:
                    v = s.KeyHeld(static_cast<KeyCode>(b.code)) ? 1.0f : 0.0f;
                    break;
                case InputBinding::Source::MouseButton:
                    v = s.KeyHeld(static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + b.code)) ? 1.0f : 0.0f;
                    break;
                case InputBinding::Source::GamepadButton:
                    v = s.AnyPadButtonHeld(static_cast<GamepadButton>(b.code)) ? 1.0f : 0.0f;
                    break;
                case InputBinding::Source::GamepadAxis:
                    v = s.AnyPadAxis(static_cast<GamepadAxis>(b.code));
                    isAxis = true;
                    break;
            }
            v *= b.scale;
            // A button ignores the negative side, so half an axis can serve as one. With scale -1,
            // a stick at -0.7 gives 0.7, while 0.7 gives -0.7 and is cut to 0.
            if (a.type == InputActionType::Button) v = std::max(v, 0.0f);
            if (isAxis) {
                if (std::fabs(v) > std::fabs(analog)) analog = v;
            } else if (a.type == InputActionType::Button) {
                digital = std::max(digital, v);
            } else {
                // Opposite keys cancel out: with scales 1 and -1 both held, the sum is 0. Two keys
                // of the same direction add to 2, and the clamp below brings that to 1.
                digital += v;
            }
        }
        float lo = a.type == InputActionType::Button ? 0.0f : -1.0f;
        digital = std::clamp(digital, lo, 1.0f);
        analog = std::clamp(analog, lo, 1.0f);
        // The stronger side wins instead of being added: a stick at -0.6 with no key held gives
        // -0.6, and with a key at 1 gives 1. A tie goes to the keys.
        float value = std::fabs(analog) > std::fabs(digital) ? analog : digital;
        // Takes the size without the sign, so an axis pushed to -1 counts as held too.
        bool held = std::fabs(value) >= PRESS_THRESHOLD;
        // Both edges compare with the previous frame's a.held, so they must be set before it is
        // overwritten.
        a.pressed = held && !a.held;
        a.released = !held && a.held;
        a.held = held;
        a.value = value;
    }
}

// Clears the released flag as well, so actions let go this way report no release. A control still
// down at the next Evaluate counts as a new press.
void InputActionMap::ReleaseAll() {
    for (Action& a : _actions) {
        a.value = 0.0f;
        a.held = a.pressed = a.released = false;
    }
}

}  // namespace engine

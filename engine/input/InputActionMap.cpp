/*
 * Keeps the named actions with their bindings and turns the state of the controls into a value, a
 * held flag and press and release edges for each action. The editing calls change only the lists
 * in memory: Evaluate picks them up on its next run, and Save and Load carry them to and from
 * PlayerPrefs. A pad's own list replaces the action's pad bindings for that pad, while keys and
 * mouse buttons stay shared. The list of noted pads tells Save whose keys to write or delete and
 * Load whose to read again.
 */
#include "engine/input/InputActionMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/prefs/PlayerPrefs.h"

namespace engine {

namespace {
// Read back when a key holds something other than text, which then counts as absent.
constexpr std::string_view NOT_TEXT = "\x01";
}  // namespace

void InputActionMap::Define(std::string_view name, InputActionType type, std::vector<InputBinding> defaults) {
    Action* a = FindMutable(name);
    if (!a) {
        // Growing the vector may move every Action, so a pointer from Find must not be kept across
        // a Define.
        _actions.emplace_back();
        a = &_actions.back();
        a->name = std::string(name);
    }
    a->type = type;
    a->bindings = defaults;
    a->defaults = std::move(defaults);
    a->padBindings.clear();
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

// With two bindings, index 1 replaces the second, 2 appends and 3 is refused.
bool InputActionMap::Rebind(std::string_view name, size_t index, const InputBinding& binding) {
    Action* a = FindMutable(name);
    if (!a || index > a->bindings.size()) return false;
    if (index == a->bindings.size())
        a->bindings.push_back(binding);
    else
        a->bindings[index] = binding;
    return true;
}

// Later bindings move down by one, so indices held by the caller go stale. Removing the last one
// leaves the action unbound, not back at its defaults.
bool InputActionMap::RemoveBinding(std::string_view name, size_t index) {
    Action* a = FindMutable(name);
    if (!a || index >= a->bindings.size()) return false;
    a->bindings.erase(a->bindings.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool InputActionMap::ResetToDefaults(std::string_view name) {
    Action* a = FindMutable(name);
    if (!a) return false;
    a->bindings = a->defaults;
    a->padBindings.clear();
    return true;
}

// The noted pads are kept, so a following Save still deletes the stored keys of the controls
// cleared here.
void InputActionMap::ResetAllToDefaults() {
    for (Action& a : _actions) {
        a.bindings = a.defaults;
        a.padBindings.clear();
    }
}

// Null means the pad follows the action's bindings. An entry with an empty list is different: that
// pad has no controls for the action.
const InputActionMap::PadBindings* InputActionMap::OwnOf(const Action& a, std::string_view pad) {
    if (pad.empty()) return nullptr;
    for (const PadBindings& p : a.padBindings)
        if (p.pad == pad) return &p;
    return nullptr;
}

void InputActionMap::NotePad(std::string_view pad) {
    if (std::find(_pads.begin(), _pads.end(), pad) == _pads.end()) _pads.emplace_back(pad);
}

std::vector<InputBinding> InputActionMap::PadBindingsOf(std::string_view action, std::string_view pad) const {
    std::vector<InputBinding> out;
    const Action* a = Find(action);
    if (!a) return out;
    if (const PadBindings* own = OwnOf(*a, pad)) return own->bindings;
    for (const InputBinding& b : a->bindings)
        if (IsPadBinding(b)) out.push_back(b);
    return out;
}

bool InputActionMap::HasOwnPadBindings(std::string_view pad) const {
    for (const Action& a : _actions)
        if (OwnOf(a, pad)) return true;
    return false;
}

bool InputActionMap::SetPadBindings(std::string_view action, std::string_view pad,
                                    const std::vector<InputBinding>& bindings) {
    Action* a = FindMutable(action);
    if (!a || pad.empty()) return false;
    NotePad(pad);
    std::vector<InputBinding> padOnly;
    for (const InputBinding& b : bindings)
        if (IsPadBinding(b)) padOnly.push_back(b);
    std::vector<InputBinding> shared;
    for (const InputBinding& b : a->bindings)
        if (IsPadBinding(b)) shared.push_back(b);
    auto own = std::find_if(a->padBindings.begin(), a->padBindings.end(), [&](const PadBindings& p) { return p.pad == pad; });
    // The lists are compared in order, so the same controls in another order count as the pad's
    // own. Keeping no entry on a match lets the pad follow later changes to the action's bindings.
    if (padOnly == shared) {
        if (own != a->padBindings.end()) a->padBindings.erase(own);
    } else if (own != a->padBindings.end()) {
        own->bindings = std::move(padOnly);
    } else {
        a->padBindings.push_back({std::string(pad), std::move(padOnly)});
    }
    return true;
}

void InputActionMap::ResetPadToDefaults(std::string_view pad) {
    for (Action& a : _actions)
        std::erase_if(a.padBindings, [&](const PadBindings& p) { return p.pad == pad; });
}

std::string InputActionMap::PrefsKey(std::string_view action) { return "input.bindings." + std::string(action); }

std::string InputActionMap::PadPrefsKey(std::string_view pad, std::string_view action) {
    return "input.pad." + std::string(pad) + "." + std::string(action);
}

void InputActionMap::Save() const {
    for (const Action& a : _actions) {
        std::string key = PrefsKey(a.name);
        if (a.bindings == a.defaults) {
            if (PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
        } else {
            PlayerPrefs::SetString(key, InputBinding::ListToText(a.bindings));
        }
        // Stored controls of pads not noted stay as they are. A noted pad without an entry has its
        // old key deleted, or the next load would bring those controls back.
        for (const std::string& pad : _pads) {
            const std::string padKey = PadPrefsKey(pad, a.name);
            if (const PadBindings* own = OwnOf(a, pad))
                PlayerPrefs::SetString(padKey, InputBinding::ListToText(own->bindings));
            else if (PlayerPrefs::HasKey(padKey))
                PlayerPrefs::DeleteKey(padKey);
        }
    }
}

namespace {

// A stored list, or nothing when there is none or it cannot be read at all (with a warning).
std::optional<std::vector<InputBinding>> ReadList(const std::string& key, std::string_view what) {
    std::string text = PlayerPrefs::HasKey(key) ? PlayerPrefs::GetString(key, NOT_TEXT) : std::string(NOT_TEXT);
    if (text == NOT_TEXT) return std::nullopt;
    int unreadable = 0;
    std::vector<InputBinding> read = InputBinding::ListFromText(text, &unreadable);
    // An empty result with nothing unreadable is a valid unbound action and must not fall back to
    // the defaults. With one bad part out of three, the other two are kept.
    if (unreadable > 0 && read.empty()) {
        Log::Warningf("Input bindings for {} cannot be read (\"{}\"); using the defaults", what, text);
        return std::nullopt;
    }
    if (unreadable > 0)
        Log::Warningf("Input bindings for {}: {} unreadable part(s) skipped in \"{}\"", what, unreadable, text);
    return read;
}

}  // namespace

void InputActionMap::Load() {
    for (Action& a : _actions) {
        std::optional<std::vector<InputBinding>> read = ReadList(PrefsKey(a.name), "'" + a.name + "'");
        a.bindings = read ? std::move(*read) : a.defaults;
        a.padBindings.clear();
    }
    // Has to follow the loop above, because SetPadBindings compares each pad's list with the
    // action's bindings as loaded.
    for (const std::string& pad : std::vector<std::string>(_pads)) LoadPad(pad);
}

void InputActionMap::LoadPad(std::string_view pad) {
    if (pad.empty()) return;
    NotePad(pad);
    // An absent key sets nothing in the loop below, so without this the pad's earlier controls
    // would stay.
    ResetPadToDefaults(pad);
    for (Action& a : _actions) {
        std::optional<std::vector<InputBinding>> read =
            ReadList(PadPrefsKey(pad, a.name), "'" + a.name + "' of pad '" + std::string(pad) + "'");
        // SetPadBindings also drops keys and mouse buttons found in the stored list, and keeps no
        // entry when it equals the action's pad bindings.
        if (read) SetPadBindings(a.name, pad, *read);
    }
}

namespace {

// What one control reads on one pad, before its scale.
float PadReading(const GamepadState& pad, const InputBinding& b) {
    // A code outside the pad's arrays reads as 0 instead of indexing past them.
    if (b.source == InputBinding::Source::GamepadButton)
        return b.code >= 0 && b.code < GAMEPAD_BUTTON_COUNT && pad.held[static_cast<size_t>(b.code)] ? 1.0f : 0.0f;
    return b.code >= 0 && b.code < GAMEPAD_AXIS_COUNT ? pad.axes[static_cast<size_t>(b.code)] : 0.0f;
}

}  // namespace

void InputActionMap::Evaluate(const InputState& s) {
    for (Action& a : _actions) {
        float digital = 0.0f;  // keys and buttons, summed
        float analog = 0.0f;   // axes, the strongest one
        // On an axis action keys and buttons add up, so -1 and +1 held together cancel to 0; a
        // button action takes the largest. Between equally strong axes the first one added wins.
        auto add = [&](float v, bool isAxis) {
            // Runs on the scaled reading, so a button action bound to an axis with scale -1
            // responds to the negative half.
            if (a.type == InputActionType::Button) v = std::max(v, 0.0f);
            if (isAxis) {
                if (std::fabs(v) > std::fabs(analog)) analog = v;
            } else if (a.type == InputActionType::Button) {
                digital = std::max(digital, v);
            } else {
                digital += v;
            }
        };
        // Null stands for a pad that follows the action's bindings and also for an empty slot,
        // which is why the shared loop below tests `connected` again.
        std::array<const PadBindings*, InputState::MAX_GAMEPADS> own{};
        bool anyShared = false;
        for (int32_t slot = 0; slot < InputState::MAX_GAMEPADS; ++slot) {
            const GamepadState& pad = s.Pad(slot);
            if (!pad.connected) continue;
            own[static_cast<size_t>(slot)] = OwnOf(a, pad.id);
            anyShared = anyShared || !own[static_cast<size_t>(slot)];
        }
        for (const InputBinding& b : a.bindings) {
            float v = 0.0f;
            switch (b.source) {
                case InputBinding::Source::Key:
                    v = s.KeyHeld(static_cast<KeyCode>(b.code)) ? 1.0f : 0.0f;
                    break;
                case InputBinding::Source::MouseButton:
                    v = s.KeyHeld(static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + b.code)) ? 1.0f : 0.0f;
                    break;
                case InputBinding::Source::GamepadButton:
                case InputBinding::Source::GamepadAxis:
                    if (!anyShared) continue;
                    // The strongest of the pads that follow the action's own pad controls.
                    for (int32_t slot = 0; slot < InputState::MAX_GAMEPADS; ++slot) {
                        const GamepadState& pad = s.Pad(slot);
                        if (!pad.connected || own[static_cast<size_t>(slot)]) continue;
                        const float r = PadReading(pad, b);
                        if (std::fabs(r) > std::fabs(v)) v = r;
                    }
                    break;
            }
            add(v * b.scale, b.source == InputBinding::Source::GamepadAxis);
        }
        for (int32_t slot = 0; slot < InputState::MAX_GAMEPADS; ++slot) {
            const PadBindings* mine = own[static_cast<size_t>(slot)];
            if (!mine) continue;
            for (const InputBinding& b : mine->bindings)
                add(PadReading(s.Pad(slot), b) * b.scale, b.source == InputBinding::Source::GamepadAxis);
        }
        float lo = a.type == InputActionType::Button ? 0.0f : -1.0f;
        // Clamped only once every source is in: two controls at +1 and one at -1 give 1, whatever
        // their order.
        digital = std::clamp(digital, lo, 1.0f);
        analog = std::clamp(analog, lo, 1.0f);
        // The stronger side wins and a tie goes to the keys and buttons: a key at 1 with a stick
        // at 0.6 gives 1.
        float value = std::fabs(analog) > std::fabs(digital) ? analog : digital;
        bool held = std::fabs(value) >= PRESS_THRESHOLD;
        // The edges compare with the previous run's held flag, so they must be set before it is
        // overwritten, and a second run in the same frame would clear them. A trigger going from
        // 0.3 to 0.6 is pressed on the second reading; at 0.3 it has a value but is not held.
        a.pressed = held && !a.held;
        a.released = !held && a.held;
        a.held = held;
        a.value = value;
    }
}

// Leaves no release edge behind. A control still down at the next Evaluate counts as newly
// pressed, since held is false by then.
void InputActionMap::ReleaseAll() {
    for (Action& a : _actions) {
        a.value = 0.0f;
        a.held = a.pressed = a.released = false;
    }
}

}  // namespace engine

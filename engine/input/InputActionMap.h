#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputBinding.h"

namespace engine {

class InputState;

enum class InputActionType : int32_t {
    // Pressed or not; its value is 0..1 (a trigger bound to it gives the trigger's travel).
    Button = 0,
    // A signed value in -1..1: keys bound with +1 and -1, stick axes as they are.
    Axis = 1,
};

// Named actions and the controls bound to them, evaluated once per frame from the input state.
// Bindings differing from an action's defaults live in the preference store under
// PrefsKey(action) as InputBinding::ListToText; an action at its defaults has no key, so a later
// change of defaults reaches every player who never rebound it.
//
// A pad (by its GamepadState::id) may have pad controls of its own for an action, stored under
// PadPrefsKey(pad, action); a pad without them uses the action's pad bindings. Either way a pad's
// controls act only on what that pad reports, so two players' pads never drive each other's.
class InputActionMap {
public:
    // A button action is held, and an axis action counts as held, from this much travel on.
    static constexpr float PRESS_THRESHOLD = 0.5f;

    struct PadBindings {
        std::string pad;
        std::vector<InputBinding> bindings;  // pad buttons and axes only
    };
    struct Action {
        std::string name;
        InputActionType type = InputActionType::Button;
        std::vector<InputBinding> defaults;
        std::vector<InputBinding> bindings;
        std::vector<PadBindings> padBindings;  // the pads that have controls of their own
        // As of this frame.
        float value = 0.0f;
        bool held = false;
        bool pressed = false;
        bool released = false;
    };

    // Defines the action (or redefines it, keeping nothing) with its default bindings.
    void Define(std::string_view name, InputActionType type, std::vector<InputBinding> defaults);
    void Clear() {
        _actions.clear();
        _pads.clear();
    }

    const Action* Find(std::string_view name) const;
    const std::vector<Action>& Actions() const { return _actions; }

    // False for an unknown action.
    bool SetBindings(std::string_view name, std::vector<InputBinding> bindings);
    // Replaces the binding at `index`, or adds it when `index` is the number of bindings.
    bool Rebind(std::string_view name, size_t index, const InputBinding& binding);
    bool RemoveBinding(std::string_view name, size_t index);
    // Also takes every pad's own controls of the action away.
    bool ResetToDefaults(std::string_view name);
    void ResetAllToDefaults();

    static bool IsPadBinding(const InputBinding& b) {
        return b.source == InputBinding::Source::GamepadButton || b.source == InputBinding::Source::GamepadAxis;
    }
    // The pad controls `pad` uses for the action: its own, or else the action's.
    std::vector<InputBinding> PadBindingsOf(std::string_view action, std::string_view pad) const;
    bool HasOwnPadBindings(std::string_view pad) const;
    // Gives the pad its own pad controls for the action (anything else in `bindings` is left
    // out); the action's own pad controls take the pad back to following them. False for an
    // unknown action or an empty pad id.
    bool SetPadBindings(std::string_view action, std::string_view pad, const std::vector<InputBinding>& bindings);
    // The pad follows the actions' pad bindings again.
    void ResetPadToDefaults(std::string_view pad);

    static std::string PrefsKey(std::string_view action);
    static std::string PadPrefsKey(std::string_view pad, std::string_view action);
    // Writes the bindings, and those of every pad seen, to the preference store (it does not flush
    // the store).
    void Save() const;
    // Reads them back; an absent key gives the defaults. A stored list that cannot be read at all
    // falls back to the defaults with a warning; an empty stored list leaves the action unbound.
    // Pads seen before read theirs again.
    void Load();
    // Reads a pad's own controls (it has just connected); nothing for an empty id.
    void LoadPad(std::string_view pad);

    void Evaluate(const InputState& state);
    // Every action at rest, with no edges.
    void ReleaseAll();

private:
    Action* FindMutable(std::string_view name);
    static const PadBindings* OwnOf(const Action& a, std::string_view pad);
    void NotePad(std::string_view pad);
    std::vector<Action> _actions;
    std::vector<std::string> _pads;  // every pad loaded or given controls, for Save
};

}  // namespace engine

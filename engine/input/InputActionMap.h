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
class InputActionMap {
public:
    // A button action is held, and an axis action counts as held, from this much travel on.
    static constexpr float PRESS_THRESHOLD = 0.5f;

    struct Action {
        std::string name;
        InputActionType type = InputActionType::Button;
        std::vector<InputBinding> defaults;
        std::vector<InputBinding> bindings;
        // As of this frame.
        float value = 0.0f;
        bool held = false;
        bool pressed = false;
        bool released = false;
    };

    // Defines the action (or redefines it, keeping nothing) with its default bindings.
    void Define(std::string_view name, InputActionType type, std::vector<InputBinding> defaults);
    void Clear() { _actions.clear(); }

    const Action* Find(std::string_view name) const;
    const std::vector<Action>& Actions() const { return _actions; }

    // False for an unknown action.
    bool SetBindings(std::string_view name, std::vector<InputBinding> bindings);
    // Replaces the binding at `index`, or adds it when `index` is the number of bindings.
    bool Rebind(std::string_view name, size_t index, const InputBinding& binding);
    bool RemoveBinding(std::string_view name, size_t index);
    bool ResetToDefaults(std::string_view name);
    void ResetAllToDefaults();

    static std::string PrefsKey(std::string_view action);
    // Writes the bindings to the preference store (it does not flush the store).
    void Save() const;
    // Reads them back; an absent key gives the defaults. A stored list that cannot be read at all
    // falls back to the defaults with a warning; an empty stored list leaves the action unbound.
    void Load();

    void Evaluate(const InputState& state);
    // Every action at rest, with no edges.
    void ReleaseAll();

private:
    Action* FindMutable(std::string_view name);
    std::vector<Action> _actions;
};

}  // namespace engine

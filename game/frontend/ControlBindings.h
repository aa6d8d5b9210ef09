#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputActionMap.h"
#include "engine/input/InputBinding.h"

namespace game {

// The race's controls as the settings screen offers them for rebinding: each is an action and a
// direction (steering left is the steer axis's negative side). A control has one key slot and
// one pad slot: the first key, or the first pad button or axis, of its action on its side.
// Assigning a key that another control holds swaps the two, so no key ends up doing two things.
// Made for one pad (by its id), the pad slots are that pad's own controls, first copied from the
// ones every pad shares; the key slots are the keyboard's all the same.
class ControlBindings {
public:
    struct Control {
        const char* label;
        const char* action;
        float sign;  // +1, or -1 for the negative side of an axis action
    };
    struct Outcome {
        bool changed = false;
        std::string message;  // what the screen shows
    };

    static const std::vector<Control>& Controls();

    explicit ControlBindings(engine::InputActionMap& map, std::string pad = {});
    ControlBindings(const ControlBindings&) = delete;
    ControlBindings& operator=(const ControlBindings&) = delete;

    // "Left Arrow", "South", "Left Stick X-" and the like; "-" when the slot is empty.
    std::string KeyName(size_t control) const;
    std::string PadName(size_t control) const;
    static std::string BindingName(const engine::InputBinding& binding);

    // Puts `binding` (a key, or a pad button or axis already signed for this control) into
    // the control's key or pad slot; another control holding it gets this one's old control.
    Outcome Assign(size_t control, const engine::InputBinding& binding);
    // Every control back to its defaults; made for a pad, that pad back to the shared controls.
    void ResetToDefaults();
    // Writes the bindings into the profile and flushes it.
    void Save() const;

private:
    // Index in the action's bindings of the slot, or -1.
    static int32_t Slot(const engine::InputActionMap& map, size_t control, engine::InputBinding::Source like);
    static std::string NameIn(const engine::InputActionMap& map, size_t control, engine::InputBinding::Source like);
    static bool IsPad(const engine::InputBinding& b);
    static bool SameControl(const engine::InputBinding& a, const engine::InputBinding& b);
    // The controls a binding of that source is assigned among.
    engine::InputActionMap& MapFor(const engine::InputBinding& b) { return IsPad(b) && !_pad.empty() ? _padView : _map; }
    void ViewPad();

    engine::InputActionMap& _map;
    std::string _pad;
    engine::InputActionMap _padView;  // the pad's controls while made for one pad
};

}  // namespace game

/*
 * Names and rebinds the player's controls, each addressed by its index in one fixed table. With a
 * pad given, its bindings are copied into a separate view; pad names are read from there, and
 * Assign writes the edited view back to the main map. Assign finds the slot a new binding belongs
 * in, makes another control that holds it swap or give it up, then stores it. Changes are kept for
 * later runs through Save, which the caller has to call.
 */
#include "game/frontend/ControlBindings.h"

#include <optional>

#include <fmt/format.h>

#include "engine/input/GamepadState.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/KeyCode.h"
#include "engine/input/StandardActions.h"
#include "engine/prefs/PlayerPrefs.h"

namespace game {

using engine::InputBinding;
using Actions = engine::StandardActions;

// The index into this table is what the other methods take as a control. Both steering rows share
// one action and differ only in sign, which is how their bindings are told apart.
const std::vector<ControlBindings::Control>& ControlBindings::Controls() {
    static const std::vector<Control> controls = {
        {"Steer left", Actions::STEER, -1.0f},  {"Steer right", Actions::STEER, 1.0f},
        {"Throttle", Actions::THROTTLE, 1.0f},  {"Brake", Actions::BRAKE, 1.0f},
        {"Nitro", Actions::NITRO, 1.0f},        {"Slow motion", Actions::SLOW_MOTION, 1.0f},
        {"Camera", Actions::CAMERA, 1.0f},      {"Pause", Actions::PAUSE, 1.0f},
        {"Screenshot", Actions::SCREENSHOT, 1.0f},
    };
    return controls;
}

ControlBindings::ControlBindings(engine::InputActionMap& map, std::string pad) : _map(map), _pad(std::move(pad)) {
    ViewPad();
}

void ControlBindings::ViewPad() {
    if (_pad.empty()) return;
    _padView.Clear();
    for (const Control& c : Controls()) {
        const engine::InputActionMap::Action* action = _map.Find(c.action);
        // The steering action comes up twice in the table, so the second row must not define it
        // again.
        if (action && !_padView.Find(c.action)) _padView.Define(c.action, action->type, _map.PadBindingsOf(c.action, _pad));
    }
}

bool ControlBindings::IsPad(const InputBinding& b) { return engine::InputActionMap::IsPadBinding(b); }

// Scale is ignored for keys and buttons, so a key bound to steer left still matches when it is
// wanted for steer right.
bool ControlBindings::SameControl(const InputBinding& a, const InputBinding& b) {
    if (a.source != b.source || a.code != b.code) return false;
    // An axis pushed one way and the other way are two controls.
    return a.source != InputBinding::Source::GamepadAxis || (a.scale < 0.0f) == (b.scale < 0.0f);
}

// Gives the index within the action's bindings, or -1. If steering holds a key at -1, a key at +1
// and a stick axis, asking for a key gives 0 for left and 1 for right, while asking for the axis
// gives 2 for both.
int32_t ControlBindings::Slot(const engine::InputActionMap& map, size_t control, InputBinding::Source like) {
    const Control& c = Controls()[control];
    const engine::InputActionMap::Action* action = map.Find(c.action);
    if (!action) return -1;
    const bool axisAction = action->type == engine::InputActionType::Axis;
    for (size_t i = 0; i < action->bindings.size(); ++i) {
        const InputBinding& b = action->bindings[i];
        // A button action has one pad slot for buttons and triggers alike; the steer axis keeps
        // its stick apart from the buttons that steer one way.
        const bool sameKind = axisAction || like == InputBinding::Source::Key || b.source == InputBinding::Source::Key
                                  ? b.source == like
                                  : IsPad(b);
        if (!sameKind) continue;
        // A stick axis steers both ways, so it sits in both steering controls.
        if (axisAction && b.source != InputBinding::Source::GamepadAxis && (b.scale < 0.0f) != (c.sign < 0.0f))
            continue;
        return static_cast<int32_t>(i);
    }
    return -1;
}

std::string ControlBindings::BindingName(const InputBinding& b) {
    switch (b.source) {
        case InputBinding::Source::Key: return std::string(engine::KeyCodeName(static_cast<engine::KeyCode>(b.code)));
        case InputBinding::Source::MouseButton: return fmt::format("Mouse {}", b.code);
        case InputBinding::Source::GamepadButton:
            return std::string(engine::GamepadButtonName(static_cast<engine::GamepadButton>(b.code)));
        case InputBinding::Source::GamepadAxis:
            return std::string(engine::GamepadAxisName(static_cast<engine::GamepadAxis>(b.code))) +
                   (b.scale < 0.0f ? "-" : "");
    }
    return "-";
}

std::string ControlBindings::NameIn(const engine::InputActionMap& map, size_t control, InputBinding::Source like) {
    const int32_t slot = control < Controls().size() ? Slot(map, control, like) : -1;
    // The dash also tells PadName that there is no binding of that kind.
    if (slot < 0) return "-";
    return BindingName(map.Find(Controls()[control].action)->bindings[static_cast<size_t>(slot)]);
}

std::string ControlBindings::KeyName(size_t control) const { return NameIn(_map, control, InputBinding::Source::Key); }

std::string ControlBindings::PadName(size_t control) const {
    const engine::InputActionMap& pads = _pad.empty() ? _map : _padView;
    std::string axis = NameIn(pads, control, InputBinding::Source::GamepadAxis);
    std::string button = NameIn(pads, control, InputBinding::Source::GamepadButton);
    // A button action has a single pad slot, so both lookups return the same name and it is shown
    // once. Steering can have a stick and a button, which are shown together.
    if (axis == "-") return button;
    if (button == "-" || axis == button) return axis;
    return axis + " / " + button;
}

ControlBindings::Outcome ControlBindings::Assign(size_t control, const InputBinding& wanted) {
    Outcome out;
    if (control >= Controls().size()) return out;
    const Control& c = Controls()[control];
    InputBinding binding = wanted;
    // A key or button takes its direction from the control, so any key given to steer left is
    // stored with -1. An axis keeps the direction it came with.
    if (binding.source != InputBinding::Source::GamepadAxis) binding.scale = c.sign;
    engine::InputActionMap& map = MapFor(binding);
    const engine::InputActionMap::Action* own = map.Find(c.action);
    if (!own) return out;
    const int32_t ownSlot = Slot(map, control, binding.source);
    const InputBinding* old = ownSlot >= 0 ? &own->bindings[static_cast<size_t>(ownSlot)] : nullptr;
    if (old && *old == binding) {
        out.message = fmt::format("{} stays on {}", c.label, BindingName(binding));
        return out;
    }
    // A copy, because the old pointer leads into the binding list that the exchange below may
    // change.
    const std::optional<InputBinding> previous = old ? std::optional<InputBinding>(*old) : std::nullopt;

    // The control that holds it now gives it up, taking this one's old binding in exchange.
    for (size_t other = 0; other < Controls().size(); ++other) {
        if (other == control) continue;
        const Control& o = Controls()[other];
        const engine::InputActionMap::Action* theirs = map.Find(o.action);
        if (!theirs) continue;
        for (size_t i = 0; i < theirs->bindings.size(); ++i) {
            if (!SameControl(theirs->bindings[i], binding)) continue;
            // The other steering row lists the same bindings, so one that points this control's
            // way is not counted as held by that row.
            if (o.action == c.action && ((theirs->bindings[i].scale < 0.0f) != (o.sign < 0.0f))) continue;
            if (previous) {
                InputBinding given = *previous;
                // The binding handed over takes the direction of the place it fills. With A on
                // left and D on right, giving D to left stores A at +1 for right, then D at -1 for
                // left.
                if (given.source != InputBinding::Source::GamepadAxis) given.scale = theirs->bindings[i].scale;
                map.Rebind(o.action, i, given);
                out.message = fmt::format("{} moved from {} to {}; {} now has {}", BindingName(binding), o.label,
                                          c.label, o.label, BindingName(*previous));
            } else {
                map.RemoveBinding(o.action, i);
                out.message = fmt::format("{} moved from {} to {}", BindingName(binding), o.label, c.label);
            }
            break;
        }
        // The message doubles as the sign that a holder was found, so at most one binding is taken
        // away.
        if (!out.message.empty()) break;
    }
    // The swap above may have moved this action's bindings: find the slot again.
    const int32_t slot = Slot(map, control, binding.source);
    const size_t count = map.Find(c.action)->bindings.size();
    // Without a slot of this kind the index is the list's size, one past the last binding.
    map.Rebind(c.action, slot >= 0 ? static_cast<size_t>(slot) : count, binding);
    if (&map == &_padView)
        for (const engine::InputActionMap::Action& a : _padView.Actions()) _map.SetPadBindings(a.name, _pad, a.bindings);
    if (out.message.empty()) out.message = fmt::format("{} is now on {}", c.label, BindingName(binding));
    out.changed = true;
    return out;
}

void ControlBindings::ResetToDefaults() {
    if (!_pad.empty()) {
        _map.ResetPadToDefaults(_pad);
        // The view is a copy and would go on showing the old bindings unless it is rebuilt after
        // the reset.
        ViewPad();
        return;
    }
    for (const Control& c : Controls()) _map.ResetToDefaults(c.action);
}

void ControlBindings::Save() const {
    _map.Save();
    engine::PlayerPrefs::Save();
}

}  // namespace game

/*
 * Holds plain pointers to the toggles that have joined and passes "off" to them through
 * Toggle::Set. Toggles enter and leave by RegisterToggle and UnregisterToggle, and NotifyToggleOn
 * then switches off those that are on, apart from the one named.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/Reflect.h"
#include "engine/ui/Toggle.h"

namespace engine {

TR_REGISTER_TYPE(ToggleGroup, Behaviour) { TR_FIELD(allowSwitchOff); }

ToggleGroup::~ToggleGroup() {
    // The toggles outlive the group here, so their back pointers are cleared before it goes.
    for (Toggle* t : _toggles) t->_joined = nullptr;
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(_toggles.begin(), _toggles.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::ActiveToggles(std::vector<Toggle*>& out) const {
    out.clear();
    for (Toggle* t : _toggles)
        if (t->isOn()) out.push_back(t);
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool oldAllow = allowSwitchOff;
    // Raised only for the loop; the caller's setting is put back afterwards.
    allowSwitchOff = true;
    for (size_t i = 0; i < _toggles.size(); ++i) _toggles[i]->Set(false, sendCallback);
    allowSwitchOff = oldAllow;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (std::find(_toggles.begin(), _toggles.end(), toggle) == _toggles.end()) _toggles.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    _toggles.erase(std::remove(_toggles.begin(), _toggles.end(), toggle), _toggles.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // By handle: a callback may switch or destroy the others.
    for (size_t i = 0; i < _toggles.size(); ++i) {
        Toggle* other = _toggles[i];
        if (other == toggle || !other->isOn()) continue;
        // The callback may also destroy this group; the handle then tests false and _toggles is
        // not touched again.
        Handle<ToggleGroup> self(this);
        other->Set(false, sendCallback);
        if (!self) return;
    }
}

}  // namespace engine

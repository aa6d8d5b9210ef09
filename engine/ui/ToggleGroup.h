#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Toggle;

// Keeps at most one of its toggles on: turning one on turns the others off. Without
// allowSwitchOff the toggle that is on cannot be turned off by the player.
class ToggleGroup final : public Behaviour {
public:
    ~ToggleGroup() override;

    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // Toggles that are on, in the order they joined.
    void ActiveToggles(std::vector<Toggle*>& out) const;
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Toggle*>& toggles() const { return _toggles; }

    // Called by the toggles as they become active and inactive.
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);

private:
    std::vector<Toggle*> _toggles;
};

}  // namespace engine

#pragma once

#include "engine/core/MonoBehaviour.h"

namespace game {

// The options pop-up's "Reminders" switch: shows the stored option on the toggle of its object
// and stores each change through the notification manager.
class RemindersToggle : public engine::MonoBehaviour {
public:
    void Start() override;
    void OnRemindersChanged(bool on);
};

}  // namespace game

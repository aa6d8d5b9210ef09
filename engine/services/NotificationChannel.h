#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A channel notifications are posted on: its id is what a notification names as its group.
struct NotificationChannel {
    enum class Importance : int32_t { Low = 0, Default = 1, High = 2 };
    enum class LockScreenVisibility : int32_t { Secret = 0, Private = 1, Public = 2 };

    std::string id;
    std::string name;
    std::string description;
    bool popUp = true;  // shown on the screen as it arrives, not only in the list
    bool showsBadge = true;
    bool showsLights = false;
    bool vibrates = true;
    std::vector<int64_t> vibrationPattern;  // milliseconds: wait, vibrate, wait, vibrate...
    Importance importance = Importance::Default;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
};

}  // namespace engine

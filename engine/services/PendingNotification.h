#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// A scheduled notification as the scheduler keeps it until it is delivered or cancelled.
struct PendingNotification {
    int32_t id = 0;
    std::string title;
    std::string body;
    std::string channel;
    int64_t deliveryUtc = 0;  // epoch seconds
    std::string smallIcon;
    std::string largeIcon;
    std::optional<int32_t> badgeNumber;
    // Kept with the entry and shown; pending entries live in the profile file, so they outlast a
    // restart of the program or the machine whether it is set or not.
    bool reschedule = false;
};

}  // namespace engine

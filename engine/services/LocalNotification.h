#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/DateTime.h"

namespace engine {

// A notification as the game fills it in before handing it to the scheduler.
struct LocalNotification {
    // A delivery time on the device's clock or in UTC; the scheduler keeps UTC.
    enum class TimeKind : int32_t { Local = 0, Utc = 1 };

    std::optional<int32_t> id;  // none: the scheduler picks a free one
    std::string title;
    std::string body;
    std::string group;  // the channel id
    DateTime deliveryTime;
    TimeKind deliveryTimeKind = TimeKind::Local;
    std::string smallIcon;
    std::string largeIcon;
    std::optional<int32_t> badgeNumber;
};

}  // namespace engine

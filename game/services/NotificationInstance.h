#pragma once

#include <cstdint>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"

namespace game {

// One notification set up in the scene, sent each time its object starts: after a delay, or at
// the next occurrence of a time of day, on the channel its type names.
class NotificationInstance : public engine::MonoBehaviour {
public:
    enum class TimeToTriggerType : int32_t { AdditiveTime = 0, FixTime = 1 };
    enum class NotificationChannel_type : int32_t {
        DailyRewardChannel = 0,
        ReminderToOpenGameChannel = 1,
        DefaultChannel = 2
    };

    void Start() override;

    // Local time; computed at start.
    engine::DateTime notificationTimeToSend;
    int32_t uniqueId = 0;
    // x hours, y minutes, z seconds: the delay, or the time of day (whole parts only).
    engine::Vector3 timeInHoursAndMinutesAndSeconds;
    TimeToTriggerType timeToTriggerType = TimeToTriggerType::AdditiveTime;
    NotificationChannel_type notificationChannel_Type = NotificationChannel_type::DefaultChannel;
    bool doRepeat = false;  // the scheduled entry's reschedule flag
    std::string notificationTitle;
    std::string notificationSubtitleText;
    std::string _channelId;  // replaced at start for the three known channel types

    // The delivery time from the local time `now`, for the trigger type and the three values.
    static engine::DateTime DeliveryTime(const engine::DateTime& now, TimeToTriggerType type,
                                         const engine::Vector3& hoursMinutesSeconds,
                                         const engine::DateTime& unchanged);
};

}  // namespace game

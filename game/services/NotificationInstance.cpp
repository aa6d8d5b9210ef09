/*
 * Works out a delivery time from the authored fields when the object starts and hands one
 * notification to the live NotificationManager. Start picks the channel, has DeliveryTime compute
 * the moment from the local clock, and passes it on marked as Local, so the time and its kind
 * agree. Without a manager the channel and time are still set, but nothing is sent.
 */
#include "game/services/NotificationInstance.h"

#include <cmath>

#include "engine/core/Reflect.h"
#include "game/services/NotificationManager.h"

namespace game {

TR_REGISTER_TYPE(NotificationInstance, engine::MonoBehaviour) {
    TR_FIELD(uniqueId);
    TR_FIELD(timeInHoursAndMinutesAndSeconds);
    TR_FIELD(timeToTriggerType);
    TR_FIELD(notificationChannel_Type);
    TR_FIELD(doRepeat);
    TR_FIELD(notificationTitle);
    TR_FIELD(notificationSubtitleText);
    TR_FIELD(_channelId);
}

// A type outside the two cases returns unchanged, so Start then keeps the time the field already
// held.
engine::DateTime NotificationInstance::DeliveryTime(const engine::DateTime& now, TimeToTriggerType type,
                                                    const engine::Vector3& hms, const engine::DateTime& unchanged) {
    switch (type) {
        case TimeToTriggerType::AdditiveTime: {
            const double millis = static_cast<double>(now.millisecond) +
                                  (static_cast<double>(hms.x) * 3600.0 + static_cast<double>(hms.y) * 60.0 +
                                   static_cast<double>(hms.z)) * 1000.0;
            // The floor moves full seconds into the epoch count and leaves 0 to 999 ms: at .600
            // with a delay of 1.5 s, 2100 ms becomes 2 s and 100 ms.
            const double whole = std::floor(millis / 1000.0);
            return engine::DateTime::FromEpochSeconds(now.epochSeconds + static_cast<int64_t>(whole),
                                                      static_cast<int>(millis - whole * 1000.0));
        }
        case TimeToTriggerType::FixTime: {
            const int64_t h = static_cast<int64_t>(hms.x);
            const int64_t m = static_cast<int64_t>(hms.y);
            const int64_t s = static_cast<int64_t>(hms.z);
            // The current second still counts as today: at 14:30:00, a target of 14:30:00 is today
            // and 14:29:59 is tomorrow.
            const bool notEarlier =
                h > now.hour || (h == now.hour && (m > now.minute || (m == now.minute && s >= now.second)));
            const int64_t day = now.DayNumber() + (notEarlier ? 0 : 1);
            return engine::DateTime::FromEpochSeconds(day * 86400 + h * 3600 + m * 60 + s);
        }
    }
    return unchanged;
}

void NotificationInstance::Start() {
    // Another value leaves _channelId as authored; if that is empty, SendNotification falls back
    // to ChannelId.
    switch (notificationChannel_Type) {
        case NotificationChannel_type::DailyRewardChannel:
            _channelId = NotificationManager::ChannelId;
            break;
        case NotificationChannel_type::ReminderToOpenGameChannel:
            _channelId = NotificationManager::ReminderChannelId;
            break;
        case NotificationChannel_type::DefaultChannel:
            _channelId = NotificationManager::NewsChannelId;
            break;
    }
    notificationTimeToSend = DeliveryTime(engine::DateTimeProvider::Current().NowLocal(), timeToTriggerType,
                                          timeInHoursAndMinutesAndSeconds, notificationTimeToSend);
    NotificationManager* manager = NotificationManager::Instance();
    if (!manager) return;
    manager->SendNotification(notificationTitle, notificationSubtitleText, notificationTimeToSend,
                              NotificationManager::TimeKind::Local, uniqueId, std::nullopt, doRepeat, _channelId,
                              NotificationManager::smallIconName, NotificationManager::largeIconName);
}

}  // namespace game

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/services/LocalNotification.h"
#include "engine/services/NotificationScheduler.h"

namespace game {

// The game's one way to the local-notification scheduler: it defines the three channels, clears
// what an earlier launch scheduled, and fills in and schedules single notifications. One
// persistent instance; later copies destroy their object.
//
// The player's "Reminders" option (stored under REMINDERS_KEY, 1 on, 0 off; on by default)
// switches the scheduler off, which cancels what is pending and schedules nothing new.
class NotificationManager : public engine::MonoBehaviour {
public:
    static constexpr const char* ChannelId = "game_channel0";
    static constexpr const char* ReminderChannelId = "reminder_channel1";
    static constexpr const char* NewsChannelId = "news_channel2";
    static constexpr const char* REMINDERS_KEY = "REMINDERS";

    using TimeKind = engine::LocalNotification::TimeKind;

    static NotificationManager* Instance() { return instance.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Schedules a notification when the scheduler gives one: on `channelId` (ChannelId when
    // empty), with the badge only when one is given; the scheduled entry gets `reschedule`.
    void SendNotification(std::string_view title, std::string_view body, const engine::DateTime& deliveryTime,
                          TimeKind kind, int32_t uniqueId, std::optional<int32_t> badgeNumber, bool reschedule,
                          std::string_view channelId, std::string_view smallIcon, std::string_view largeIcon);

    // At UTC now + seconds, on the reminder channel with the reminder icons.
    void RetentionReminderTest(int32_t seconds, std::string_view _title, std::string_view _body, int32_t unique_id);
    void ShortNote(int32_t unique_id);
    void LongNote(int32_t unique_id);
    void EventAlarmTest(int32_t minutesOnTheHour, int32_t unique_id);
    // Today at the current local hour and the given minute, second 0; it may lie in the past.
    static engine::DateTime GetNextEvent(int32_t minutesOnTheHour);

    static bool RemindersEnabled();
    // Stores the option (saved at once) and applies it to the live scheduler; switched back on,
    // the launch reminders are scheduled again.
    static void SetRemindersEnabled(bool enabled);

    engine::Handle<engine::NotificationScheduler> manager;
    double shortDelay = 10.0;  // seconds
    double longDelay = 60.0;   // seconds
    std::string retentionIconName = "icon_0";
    std::string retentionLargeIconName = "icon_1";
    std::string eventIconName = "alarm";
    std::string eventLargeIconName = "icon_1";
    static inline std::string smallIconName = "icon_0";
    static inline std::string largeIconName = "icon_1";

private:
    static inline engine::Handle<NotificationManager> instance;
};

}  // namespace game

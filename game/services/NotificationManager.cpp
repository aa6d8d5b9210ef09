/*
 * Puts single notifications into the scheduler and keeps the player's reminder option in step with
 * it. Awake finds the scheduler and settles which copy is kept; Start then applies the stored
 * option, defines the channels and clears old entries. The helpers for retention, short, long and
 * event notes differ in time, text and icons, and all end in SendNotification. Delays are counted
 * from UTC and event times from the local clock, so each caller passes the matching TimeKind.
 */
#include "game/services/NotificationManager.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/services/DailyRetentionCaller.h"
#include "game/services/PersistentInstance.h"

namespace game {

TR_REGISTER_TYPE(NotificationManager, engine::MonoBehaviour) {
    TR_FIELD(manager);
    TR_FIELD(shortDelay);
    TR_FIELD(longDelay);
    TR_FIELD(retentionIconName);
    TR_FIELD(retentionLargeIconName);
    TR_FIELD(eventIconName);
    TR_FIELD(eventLargeIconName);
}

namespace {

// The channels share these settings and differ only in id, name and description.
engine::NotificationChannel Channel(const char* id, const char* name, const char* description) {
    engine::NotificationChannel c;
    c.id = id;
    c.name = name;
    c.description = description;
    c.popUp = true;
    c.showsBadge = true;
    c.showsLights = false;
    c.vibrates = true;
    c.vibrationPattern = {0, 400, 200, 400};
    c.importance = engine::NotificationChannel::Importance::Default;
    c.lockScreenVisibility = engine::NotificationChannel::LockScreenVisibility::Public;
    return c;
}

// Keeps the clock's milliseconds, so the delay is not cut to a full second: at .250, a delay of 10
// s gives 10250 ms, which is 10 s added and 250 ms left over.
engine::DateTime UtcNowPlus(double seconds) {
    const engine::DateTime now = engine::DateTimeProvider::Current().NowUtc();
    const double millis = static_cast<double>(now.millisecond) + seconds * 1000.0;
    const double whole = std::floor(millis / 1000.0);
    return engine::DateTime::FromEpochSeconds(now.epochSeconds + static_cast<int64_t>(whole),
                                              static_cast<int>(millis - whole * 1000.0));
}

}  // namespace

void NotificationManager::Awake() {
    // A scheduler already set in the field wins over one on the same object.
    if (!manager) manager = GetComponent<engine::NotificationScheduler>();
    KeepFirstInstance(instance, this);
}

void NotificationManager::OnDestroy() { ForgetInstance(instance, this); }

void NotificationManager::Start() {
    if (instance.Get() != this) return;  // a later copy, on its way out
    engine::NotificationScheduler* scheduler = manager.Get();
    if (!scheduler) return;
    // The stored option is applied before Initialize, so a player who switched reminders off has
    // the scheduler disabled from the start.
    scheduler->SetEnabled(RemindersEnabled());
    std::vector<engine::NotificationChannel> channels = {
        Channel(ChannelId, "Game Alerts", "Game notifications"),
        Channel(NewsChannelId, "News", "News and Events"),
        Channel(ReminderChannelId, "Reminders", "Reminder notifications"),
    };
    scheduler->Initialize(std::move(channels));
    // Must come before this launch's own scheduling, since it removes every entry. Reminders from
    // the last launch go here, and DailyRetentionCaller sets them up afresh, counted from now.
    if (scheduler->Initialized()) scheduler->CancelAllNotifications();
}

void NotificationManager::SendNotification(std::string_view title, std::string_view body,
                                           const engine::DateTime& deliveryTime, TimeKind kind, int32_t uniqueId,
                                           std::optional<int32_t> badgeNumber, bool reschedule,
                                           std::string_view channelId, std::string_view smallIcon,
                                           std::string_view largeIcon) {
    engine::NotificationScheduler* scheduler = manager.Get();
    if (!scheduler) return;
    // An empty result means the scheduler gave no notification to fill; the call then ends without
    // an error.
    std::optional<engine::LocalNotification> notification = scheduler->CreateNotification();
    if (!notification) return;
    notification->title = title;
    notification->body = body;
    notification->group = channelId.empty() ? std::string(ChannelId) : std::string(channelId);
    notification->deliveryTime = deliveryTime;
    notification->deliveryTimeKind = kind;
    notification->smallIcon = smallIcon;
    notification->largeIcon = largeIcon;
    notification->id = uniqueId;
    if (badgeNumber) notification->badgeNumber = *badgeNumber;
    // The flag is set through the id that ScheduleNotification returns, not through uniqueId, and
    // only when scheduling succeeded.
    if (std::optional<int32_t> scheduled = scheduler->ScheduleNotification(*notification))
        scheduler->SetReschedule(*scheduled, reschedule);
}

void NotificationManager::RetentionReminderTest(int32_t seconds, std::string_view _title, std::string_view _body,
                                                int32_t unique_id) {
    // The time comes from UtcNowPlus, so it has to go out as Utc; marked Local, it would be off by
    // the player's offset from UTC.
    SendNotification(_title, _body, UtcNowPlus(seconds), TimeKind::Utc, unique_id, std::nullopt, false,
                     ReminderChannelId, retentionIconName, retentionLargeIconName);
}

void NotificationManager::ShortNote(int32_t unique_id) {
    SendNotification("Thanks for playing!", "Hope you had fun!", UtcNowPlus(shortDelay), TimeKind::Utc, unique_id,
                     std::nullopt, false, ChannelId, smallIconName, largeIconName);
}

void NotificationManager::LongNote(int32_t unique_id) {
    SendNotification("Play again soon!", "We miss you!", UtcNowPlus(longDelay), TimeKind::Utc, unique_id,
                     std::nullopt, false, ChannelId, smallIconName, largeIconName);
}

void NotificationManager::EventAlarmTest(int32_t minutesOnTheHour, int32_t unique_id) {
    // A value such as 75 would carry GetNextEvent into the next hour, so it is logged and nothing
    // is sent.
    if (minutesOnTheHour < 0 || minutesOnTheHour > 59) {
        engine::Log::Errorf("EventAlarmTest: {} is not a minute of the hour", minutesOnTheHour);
        return;
    }
    SendNotification("Event is Starting!", "It's " + std::to_string(minutesOnTheHour) + " minutes after the hour",
                     GetNextEvent(minutesOnTheHour), TimeKind::Local, unique_id, std::nullopt, false, ChannelId,
                     eventIconName, eventLargeIconName);
}

engine::DateTime NotificationManager::GetNextEvent(int32_t minutesOnTheHour) {
    const engine::DateTime now = engine::DateTimeProvider::Current().NowLocal();
    // The current minute and second are dropped, not compared: at 14:50, minute 15 gives 14:15
    // today, 35 minutes ago.
    return engine::DateTime::FromEpochSeconds(now.DayNumber() * 86400 + now.hour * 3600 +
                                              static_cast<int64_t>(minutesOnTheHour) * 60);
}

bool NotificationManager::RemindersEnabled() { return engine::PlayerPrefs::GetInt(REMINDERS_KEY, 1) != 0; }

void NotificationManager::SetRemindersEnabled(bool enabled) {
    // Stored before the live manager is looked up, so the choice holds even when none exists; the
    // next manager to start reads it.
    engine::PlayerPrefs::SetInt(REMINDERS_KEY, enabled ? 1 : 0);
    engine::PlayerPrefs::Save();
    NotificationManager* live = Instance();
    if (!live || !live->manager) return;
    // Read before SetEnabled overwrites it, because only a change from off to on schedules again;
    // repeating "on" would otherwise schedule the reminders twice.
    const bool wasEnabled = live->manager->Enabled();
    live->manager->SetEnabled(enabled);
    // Runs after the scheduler is enabled, since a disabled one schedules nothing.
    if (enabled && !wasEnabled)
        if (DailyRetentionCaller* caller = DailyRetentionCaller::Instance()) caller->ScheduleReminders();
}

}  // namespace game

/*
 * Turns a filled-in notification into a pending entry with a UTC time and an id, and puts it in a
 * notification store. Creating and scheduling both need Initialize to have run and the scheduler
 * to be enabled. The store is looked up again on each call, so one installed later is picked up.
 */
#include "engine/services/NotificationScheduler.h"

#include "engine/core/DateTime.h"
#include "engine/core/Reflect.h"
#include "engine/services/NotificationStore.h"

namespace engine {

TR_REGISTER_TYPE(NotificationScheduler, MonoBehaviour) {}

namespace {

// The device's offset from UTC, in whole minutes (two readings of the clock may straddle a second).
int64_t UtcOffsetSeconds() {
    DateTimeProvider& now = DateTimeProvider::Current();
    const int64_t difference = now.NowLocal().epochSeconds - now.NowUtc().epochSeconds;
    // Adds half a minute away from zero before the division truncates: 19799 + 30 = 19829, / 60
    // gives 330 minutes, so 19800 seconds.
    const int64_t minutes = (difference >= 0 ? difference + 30 : difference - 30) / 60;
    return minutes * 60;
}

}  // namespace

NotificationStore& NotificationScheduler::Store() const { return _store ? *_store : NotificationStore::Current(); }

void NotificationScheduler::Initialize(std::vector<NotificationChannel> channels) {
    _channels = std::move(channels);
    Store().SaveChannels(_channels);
    _initialized = true;
}

std::optional<LocalNotification> NotificationScheduler::CreateNotification() const {
    if (!_initialized || !_enabled) return std::nullopt;
    return LocalNotification{};
}

std::optional<int32_t> NotificationScheduler::ScheduleNotification(const LocalNotification& notification) {
    if (!_initialized || !_enabled) return std::nullopt;
    NotificationStore& store = Store();
    // The reschedule flag stays false here, so scheduling again under a pending id clears it; call
    // SetReschedule afterwards.
    PendingNotification pending;
    pending.id = notification.id ? *notification.id : store.NextFreeId();
    pending.title = notification.title;
    pending.body = notification.body;
    pending.channel = notification.group;
    pending.deliveryUtc = notification.deliveryTime.epochSeconds;
    // Local time is ahead of UTC by the offset: 36000 at UTC+2 becomes 36000 - 7200 = 28800.
    if (notification.deliveryTimeKind == LocalNotification::TimeKind::Local) pending.deliveryUtc -= UtcOffsetSeconds();
    pending.smallIcon = notification.smallIcon;
    pending.largeIcon = notification.largeIcon;
    pending.badgeNumber = notification.badgeNumber;
    if (!store.Put(pending)) return std::nullopt;
    return pending.id;
}

bool NotificationScheduler::SetReschedule(int32_t id, bool reschedule) { return Store().SetReschedule(id, reschedule); }

void NotificationScheduler::CancelAllNotifications() { Store().RemoveAll(); }

void NotificationScheduler::SetEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled) CancelAllNotifications();
}

}  // namespace engine

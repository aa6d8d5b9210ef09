#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/services/LocalNotification.h"
#include "engine/services/NotificationChannel.h"

namespace engine {

class NotificationStore;

// The platform's local-notification scheduler as a scene component. Initialise it with the
// channels; from then on it is Initialized(), hands out new notifications and schedules them in
// the NotificationStore (the profile database), where they wait for `traffic-racer
// notifications --deliver`. While switched off (the player's "Reminders" option) it hands out
// no notification, so nothing new is scheduled.
class NotificationScheduler final : public MonoBehaviour {
public:
    void Initialize(std::vector<NotificationChannel> channels);
    bool Initialized() const { return _initialized; }
    const std::vector<NotificationChannel>& Channels() const { return _channels; }

    // None until initialised, or while switched off.
    std::optional<LocalNotification> CreateNotification() const;
    // Keeps the notification until its time (a local time is taken at the device's current UTC
    // offset) and answers its id; none when it could not be kept or the scheduler cannot schedule.
    std::optional<int32_t> ScheduleNotification(const LocalNotification& notification);
    // The reschedule flag of a scheduled entry.
    bool SetReschedule(int32_t id, bool reschedule);
    void CancelAllNotifications();

    bool Enabled() const { return _enabled; }
    // Switching off cancels every pending notification.
    void SetEnabled(bool enabled);

    // The store this scheduler keeps its entries in: the installed one unless a test gives another.
    void UseStore(NotificationStore* store) { _store = store; }

private:
    NotificationStore& Store() const;

    std::vector<NotificationChannel> _channels;
    bool _initialized = false;
    bool _enabled = true;
    NotificationStore* _store = nullptr;
};

}  // namespace engine

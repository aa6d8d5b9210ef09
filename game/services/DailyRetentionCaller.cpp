/*
 * Schedules a fixed table of reminders through the live NotificationManager when the kept instance
 * starts. The manager's Start initialises the scheduler and then cancels everything in it, so the
 * table has to be scheduled after that or it is lost. NotificationManager::SetRemindersEnabled
 * runs ScheduleReminders again when the option goes from off to on.
 */
#include "game/services/DailyRetentionCaller.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "game/services/NotificationManager.h"
#include "game/services/PersistentInstance.h"

namespace game {

TR_REGISTER_TYPE(DailyRetentionCaller, engine::MonoBehaviour) {}

namespace {

// Only seconds sets the delivery time; amount and unit are wording, so the entry with 82800 and 1
// arrives after 23 hours and says "You've been away for 1 day".
struct Reminder {
    int32_t seconds;
    int32_t amount;
    const char* unit;
    int32_t id;
};

// 23 hours rather than 24, and 6 days 22 h 40 min rather than 7 days: each lands a little before
// the time of day the player last opened the game.
constexpr Reminder REMINDERS[] = {
    {7200, 2, " hours", 2},
    {43200, 12, " hours", 3},
    {82800, 1, " day", 4},
    {600000, 7, " day", 5},
};

NotificationManager& LiveManager() {
    NotificationManager* manager = NotificationManager::Instance();
    if (!manager) throw std::runtime_error("no NotificationManager in the scene");
    return *manager;
}

}  // namespace

void DailyRetentionCaller::Awake() {
    KeepFirstInstance(instance, this);
}

void DailyRetentionCaller::OnDestroy() { ForgetInstance(instance, this); }

void DailyRetentionCaller::Start() {
    // A later copy must not schedule the table a second time.
    if (instance.Get() != this) return;
    ScheduleReminders();
}

void DailyRetentionCaller::ScheduleReminders() {
    try {
        NotificationManager& manager = LiveManager();
        if (!manager.manager) throw std::runtime_error("the NotificationManager has no scheduler");
        if (!manager.manager->Initialized()) return;
        for (const Reminder& r : REMINDERS)
            manager.RetentionReminderTest(r.seconds, "We miss you!",
                                          "You've been away for " + std::to_string(r.amount) + r.unit, r.id);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

}  // namespace game

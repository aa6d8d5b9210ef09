#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"

namespace game {

// Schedules the four "We miss you!" reminders at each launch, once the notification manager
// has cleared the earlier ones: 2 hours, 12 hours, 23 hours and a little under 7 days ahead.
// One persistent instance; later copies destroy their object.
class DailyRetentionCaller : public engine::MonoBehaviour {
public:
    static DailyRetentionCaller* Instance() { return instance.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The four reminders, when the scheduler is initialised; any failure on the way is one error
    // line and ends the scheduling there.
    void ScheduleReminders();

private:
    static inline engine::Handle<DailyRetentionCaller> instance;
};

}  // namespace game

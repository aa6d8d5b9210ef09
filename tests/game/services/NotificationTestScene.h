#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Handle.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/services/NotificationScheduler.h"
#include "engine/services/NotificationStore.h"
#include "game/services/DailyRetentionCaller.h"
#include "game/services/NotificationManager.h"
#include "support/HeadlessFixture.h"

namespace notifications_test {

// Epoch seconds of a calendar moment (UTC, or local wall time for a local offset of 0).
inline int64_t At(int year, int month, int day, int hour, int minute, int second = 0) {
    engine::DateTime date;
    date.year = year;
    date.month = month;
    date.day = day;
    return date.DayNumber() * 86400 + hour * 3600 + minute * 60 + second;
}

inline std::string Utc(int64_t epochSeconds) { return engine::DateTime::FromEpochSeconds(epochSeconds).ToString(); }

// A fresh engine with a fixed date and time, an in-memory profile and notification store, and
// a helper that places the game's notifications object as the game scene has it.
class NotificationTest : public testsupport::HeadlessTest {
protected:
    NotificationTest()
        : prefs(engine::PreferenceStore::OpenInMemory()), store(engine::NotificationStore::OpenInMemory()) {
        engine::PlayerPrefs::SetStore(prefs.get());
        engine::NotificationStore::Install(store.get());
        SetNow(At(2024, 3, 12, 10, 0));
    }
    ~NotificationTest() override {
        engine::DateTimeProvider::Install(nullptr);
        engine::NotificationStore::Install(nullptr);
        engine::PlayerPrefs::SetStore(nullptr);
    }

    void SetNow(int64_t utc, int utcOffset = 0) {
        clockNow = std::make_shared<engine::FixedDateTimeProvider>(utc, utcOffset);
        engine::DateTimeProvider::Install(clockNow);
    }

    // Scheduler, manager and launch reminders on one object; started by one frame, in which a
    // later copy destroys itself: hence a handle, not a pointer.
    engine::Handle<engine::GameObject> Launch(bool withCaller = true) {
        engine::Handle<engine::GameObject> go = Make("Notifications");
        go->AddComponent<engine::NotificationScheduler>();
        go->AddComponent<game::NotificationManager>();
        if (withCaller) go->AddComponent<game::DailyRetentionCaller>();
        Frames(1);
        return go;
    }

    std::vector<engine::PendingNotification> Pending() const { return store->Pending(); }

    std::unique_ptr<engine::PreferenceStore> prefs;
    std::unique_ptr<engine::NotificationStore> store;
    std::shared_ptr<engine::FixedDateTimeProvider> clockNow;
};

}  // namespace notifications_test

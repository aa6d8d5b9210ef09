/*
 * Checks what the notification manager and the launch reminders leave in the store: entries,
 * channels, and what happens on a second launch or with the option off. Launch places scheduler,
 * manager and caller on one object in that order and runs a frame, in which the reminders are
 * scheduled; the cases then read the store through Pending. The store, preferences and clock
 * belong to the fixture and outlive that object, so destroying it and launching again acts like
 * restarting the game. The order of the components matters, as the caller needs a scheduler that
 * the manager has already initialised.
 */
#include <string>

#include <gtest/gtest.h>

#include "NotificationTestScene.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace {

using engine::LogLevel;
using game::NotificationManager;
using notifications_test::At;
using notifications_test::NotificationTest;
using notifications_test::Utc;

// Adds nothing to the base fixture; it gives these cases a suite name of their own.
class RetentionRemindersTest : public NotificationTest {};

TEST_F(RetentionRemindersTest, ALaunchAtTenSchedulesTheFourReminders) {
    struct Expected {
        int32_t id;
        int64_t utc;
        const char* body;
    };
    // Measured from the launch at 10:00, the delays are 2 hours, 12 hours, 23 hours and 600,000
    // seconds. The last is 6 days, 22 hours and 40 minutes, which leads to 08:40 on the 19th. A
    // change to a delay in the caller has to be matched here and in
    // ASecondLaunchCancelsAndReschedules.
    const Expected expected[] = {
        {2, At(2024, 3, 12, 12, 0), "You've been away for 2 hours"},
        {3, At(2024, 3, 12, 22, 0), "You've been away for 12 hours"},
        {4, At(2024, 3, 13, 9, 0), "You've been away for 1 day"},
        {5, At(2024, 3, 19, 8, 40), "You've been away for 7 day"},
    };
    Launch();
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), std::size(expected));
    // Entries are compared by position. Ids and due times rise together in this list, so it holds
    // whichever of the two the store sorts by.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(pending[i].id, expected[i].id);
        EXPECT_EQ(Utc(pending[i].deliveryUtc), Utc(expected[i].utc));
        EXPECT_EQ(pending[i].title, "We miss you!");
        EXPECT_EQ(pending[i].body, expected[i].body);
        EXPECT_EQ(pending[i].channel, NotificationManager::ReminderChannelId);
        EXPECT_EQ(pending[i].smallIcon, "icon_0");
        EXPECT_EQ(pending[i].largeIcon, "icon_1");
        EXPECT_FALSE(pending[i].badgeNumber.has_value());
        EXPECT_FALSE(pending[i].reschedule);
    }
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(RetentionRemindersTest, TheReminderDelaysCountFromUtcWhateverTheLocalOffset) {
    // The device is at UTC+5:30, so its wall clock reads 15:30. The first reminder still falls at
    // 12:00 UTC, two hours after the launch, because a delay does not depend on the time zone.
    SetNow(At(2024, 3, 12, 10, 0), 5 * 3600 + 1800);
    Launch();
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 4u);
    EXPECT_EQ(Utc(pending[0].deliveryUtc), Utc(At(2024, 3, 12, 12, 0)));
}

TEST_F(RetentionRemindersTest, ASecondLaunchCancelsAndReschedules) {
    engine::GameObject* first = Launch().Get();
    // A fifth entry that is not a launch reminder. The relaunch has to cancel this one as well,
    // not merely overwrite ids 2 to 5.
    NotificationManager::Instance()->LongNote(40);
    ASSERT_EQ(Pending().size(), 5u);

    // The first object has to go before the relaunch, otherwise the new one would be a later copy
    // and destroy itself. Its entries stay behind in the store, as they would after the game is
    // closed.
    engine::Object::DestroyImmediate(first);
    // This moves the provider that is already installed, so now is 13:00. The first reminder is
    // then due at 15:00, and the last, 600,000 seconds on, at 11:40 on the 19th.
    clockNow->Advance(3 * 3600);
    Launch();

    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 4u) << "the earlier note was not cancelled";
    EXPECT_EQ(pending[0].id, 2);
    EXPECT_EQ(Utc(pending[0].deliveryUtc), Utc(At(2024, 3, 12, 15, 0)));
    EXPECT_EQ(Utc(pending[3].deliveryUtc), Utc(At(2024, 3, 19, 11, 40)));
}

TEST_F(RetentionRemindersTest, TheChannelsAreMadeInTheirOrderWithTheSameSettings) {
    engine::GameObject* go = Launch(false).Get();
    auto* scheduler = go->GetComponent<engine::NotificationScheduler>();
    ASSERT_TRUE(scheduler->Initialized());
    struct Expected {
        const char* id;
        const char* name;
        const char* description;
    };
    // This is the order of creation, which is not that of the numbers in the ids: the news channel
    // comes before the reminder channel.
    const Expected expected[] = {{"game_channel0", "Game Alerts", "Game notifications"},
                                 {"news_channel2", "News", "News and Events"},
                                 {"reminder_channel1", "Reminders", "Reminder notifications"}};
    const auto stored = store->Channels();
    ASSERT_EQ(stored.size(), std::size(expected));
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(stored[i].id, expected[i].id);
        EXPECT_EQ(stored[i].name, expected[i].name);
        EXPECT_EQ(stored[i].description, expected[i].description);
        EXPECT_TRUE(stored[i].popUp);
        EXPECT_TRUE(stored[i].showsBadge);
        EXPECT_FALSE(stored[i].showsLights);
        EXPECT_TRUE(stored[i].vibrates);
        EXPECT_EQ(stored[i].vibrationPattern, (std::vector<int64_t>{0, 400, 200, 400}));
        EXPECT_EQ(stored[i].importance, engine::NotificationChannel::Importance::Default);
        EXPECT_EQ(stored[i].lockScreenVisibility, engine::NotificationChannel::LockScreenVisibility::Public);
    }
}

// The caller stands alone in the scene. It must report the absent manager once, by name, and go on
// without scheduling.
TEST_F(RetentionRemindersTest, WithoutANotificationManagerOneErrorLineAndNothingScheduled) {
    Make("Caller")->AddComponent<game::DailyRetentionCaller>();
    Frames(1);
    EXPECT_EQ(log().Count(LogLevel::Error), 1);
    EXPECT_TRUE(log().ContainsSubstring(LogLevel::Error, "NotificationManager"));
    EXPECT_TRUE(Pending().empty());
}

TEST_F(RetentionRemindersTest, AnUninitialisedSchedulerSkipsTheRemindersSilently) {
    // The caller starts before the manager has initialised the scheduler.
    engine::GameObject* go = Make("Notifications");
    // Unlike in Launch, the caller is added ahead of the manager. The manager does exist here, so
    // the error of the previous case must not appear; the reminders are just left out.
    go->AddComponent<engine::NotificationScheduler>();
    go->AddComponent<game::DailyRetentionCaller>();
    go->AddComponent<NotificationManager>();
    Frames(1);
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(RetentionRemindersTest, LaterCopiesDestroyThemselves) {
    engine::GameObject* first = Launch().Get();
    // Kept as a handle because this object destroys itself, and a handle then tests false where a
    // raw pointer would dangle. The first object survives, so a plain pointer will do for it.
    engine::Handle<engine::GameObject> second = Launch();
    Frames(1);
    EXPECT_EQ(NotificationManager::Instance()->gameObject(), first);
    EXPECT_EQ(game::DailyRetentionCaller::Instance()->gameObject(), first);
    EXPECT_FALSE(second) << "the later copy's object is still there";
    // Four, not eight: the copy does not add a second set.
    EXPECT_EQ(Pending().size(), 4u);
}

TEST_F(RetentionRemindersTest, TheNotesOfTheManager) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*send)(NotificationManager&);
        int64_t utc;
        const char* title;
        const char* body;
        const char* smallIcon;
    };
    // With the clock at 10:40 the notes are easy to tell apart: ShortNote is due 10 seconds later,
    // LongNote 60 seconds later, and the alarm for minute 15 falls at 10:15, before now.
    SetNow(At(2024, 3, 12, 10, 40));
    const Case cases[] = {
        {"ShortNote", [](NotificationManager& m) { m.ShortNote(7); }, At(2024, 3, 12, 10, 40, 10),
         "Thanks for playing!", "Hope you had fun!", "icon_0"},
        {"LongNote", [](NotificationManager& m) { m.LongNote(7); }, At(2024, 3, 12, 10, 41), "Play again soon!",
         "We miss you!", "icon_0"},
        // The event alarm is due at this hour's minute, even when that is already past.
        {"EventAlarmTest", [](NotificationManager& m) { m.EventAlarmTest(15, 7); }, At(2024, 3, 12, 10, 15),
         "Event is Starting!", "It's 15 minutes after the hour", "alarm"},
    };
    Launch(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share id 7, so the store is emptied to make sure the entry comes from this
        // row's call.
        store->RemoveAll();
        c.send(*NotificationManager::Instance());
        const auto pending = Pending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].id, 7);
        EXPECT_EQ(Utc(pending[0].deliveryUtc), Utc(c.utc));
        EXPECT_EQ(pending[0].title, c.title);
        EXPECT_EQ(pending[0].body, c.body);
        EXPECT_EQ(pending[0].channel, "game_channel0");
        EXPECT_EQ(pending[0].smallIcon, c.smallIcon);
        EXPECT_EQ(pending[0].largeIcon, "icon_1");
    }
}

TEST_F(RetentionRemindersTest, SendNotificationFillsInWhatItIsGiven) {
    Launch(false);
    NotificationManager& m = *NotificationManager::Instance();
    // The arguments after the time kind are id 11, badge number 3, the reschedule flag, the
    // channel and the small and large icons. As the time is given as UTC, it must be stored
    // unchanged.
    m.SendNotification("T", "B", engine::DateTime::FromEpochSeconds(At(2024, 4, 1, 8, 0)),
                       NotificationManager::TimeKind::Utc, 11, 3, true, "", "s", "l");
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].channel, "game_channel0") << "an empty channel goes out on the game channel";
    EXPECT_EQ(pending[0].badgeNumber, 3);
    EXPECT_TRUE(pending[0].reschedule);
    EXPECT_EQ(Utc(pending[0].deliveryUtc), Utc(At(2024, 4, 1, 8, 0)));
}

TEST_F(RetentionRemindersTest, TheRemindersOptionCancelsAndStopsScheduling) {
    Launch();
    ASSERT_EQ(Pending().size(), 4u);

    NotificationManager::SetRemindersEnabled(false);
    EXPECT_TRUE(Pending().empty());
    // The fallback of -1 differs from the stored 0, so a key that was never written would fail
    // here.
    EXPECT_EQ(prefs->GetInt(NotificationManager::REMINDERS_KEY, -1), 0);
    EXPECT_FALSE(prefs->HasUnsavedChanges()) << "the option is saved at once";
    // The option also holds back notes sent by hand, not just the launch reminders.
    NotificationManager::Instance()->ShortNote(9);
    EXPECT_TRUE(Pending().empty());

    // No new launch is needed for the reminders to return. The note refused above does not come
    // back with them, since the count is four.
    NotificationManager::SetRemindersEnabled(true);
    EXPECT_EQ(Pending().size(), 4u) << "switched back on, the launch reminders return";
}

TEST_F(RetentionRemindersTest, AStoredOffOptionHoldsFromTheLaunch) {
    // Stored before Launch, so the caller finds the option off at its first start and there is
    // nothing to cancel.
    prefs->SetInt(NotificationManager::REMINDERS_KEY, 0);
    Launch();
    EXPECT_TRUE(Pending().empty());
    EXPECT_FALSE(NotificationManager::RemindersEnabled());
}

}  // namespace

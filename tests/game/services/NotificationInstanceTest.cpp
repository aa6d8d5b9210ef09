/*
 * Checks when and on which channel a placed notification is scheduled, and that the reminders
 * option and its toggle agree. Place sets up a note on an inactive object, activates it and runs
 * one frame, after which the cases read the stored entry back through Pending. DeliveryTime is
 * also called directly with a table of moments, since it needs no scene. The clock is the
 * fixture's fixed one, 10:00 UTC on 12 March 2024 unless a case sets another, so due times compare
 * exactly.
 */
#include <string>

#include <gtest/gtest.h>

#include "NotificationTestScene.h"
#include "game/services/NotificationInstance.h"
#include "game/services/RemindersToggle.h"
#include "engine/ui/Toggle.h"

namespace {

using game::NotificationInstance;
using notifications_test::At;
using notifications_test::NotificationTest;
using notifications_test::Utc;
using Trigger = NotificationInstance::TimeToTriggerType;
using ChannelType = NotificationInstance::NotificationChannel_type;

class NotificationInstanceTest : public NotificationTest {
protected:
    // The fields are filled in while the object is inactive, so the note does not start before
    // they are set; the frame at the end starts it, and that is when it is sent. The cases call
    // Launch first, so the scheduler and manager are already running.
    NotificationInstance* Place(Trigger trigger, engine::Vector3 time, ChannelType channel = ChannelType::DefaultChannel,
                                std::string channelId = {}) {
        engine::GameObject* go = Make("Note");
        go->SetActive(false);
        auto* note = go->AddComponent<NotificationInstance>();
        note->uniqueId = 21;
        note->timeInHoursAndMinutesAndSeconds = time;
        note->timeToTriggerType = trigger;
        note->notificationChannel_Type = channel;
        note->_channelId = std::move(channelId);
        note->notificationTitle = "Daily reward";
        note->notificationSubtitleText = "Your reward is waiting";
        note->doRepeat = true;
        go->SetActive(true);
        Frames(1);
        return note;
    }
};

// FixTime picks the next moment with that time of day, the present second included. AdditiveTime
// adds the parts to now: 1.5 minutes and 30 seconds make 90 + 30 = 120 seconds, so 10:00 becomes
// 10:02. The last argument is the time to keep when the trigger is neither of these.
TEST_F(NotificationInstanceTest, TheDeliveryTimeOfEachTrigger) {
    struct Case {
        const char* name;
        int64_t now;
        Trigger trigger;
        engine::Vector3 time;
        int64_t due;
    };
    const Case cases[] = {
        {"FixTime at that very second is due at once", At(2024, 3, 12, 20, 30, 0), Trigger::FixTime, {20, 30, 0},
         At(2024, 3, 12, 20, 30, 0)},
        {"FixTime a second late is due the next day", At(2024, 3, 12, 20, 30, 1), Trigger::FixTime, {20, 30, 0},
         At(2024, 3, 13, 20, 30, 0)},
        {"FixTime late on a month's last day is due on the first", At(2024, 4, 30, 23, 59), Trigger::FixTime,
         {20, 30, 0}, At(2024, 5, 1, 20, 30)},
        {"FixTime late on the last day of the year", At(2024, 12, 31, 23, 59), Trigger::FixTime, {20, 30, 0},
         At(2025, 1, 1, 20, 30)},
        {"FixTime late on the 28th of February in a leap year", At(2024, 2, 28, 21, 0), Trigger::FixTime,
         {20, 30, 0}, At(2024, 2, 29, 20, 30)},
        {"FixTime earlier in the day", At(2024, 3, 12, 9, 0), Trigger::FixTime, {20, 30, 0},
         At(2024, 3, 12, 20, 30)},
        {"FixTime uses the whole parts only", At(2024, 3, 12, 9, 0), Trigger::FixTime, {20.9f, 30.7f, 5.5f},
         At(2024, 3, 12, 20, 30, 5)},
        {"AdditiveTime of an hour and a half", At(2024, 3, 12, 10, 0), Trigger::AdditiveTime, {1.5f, 0, 0},
         At(2024, 3, 12, 11, 30)},
        {"AdditiveTime counts the fractions of every part", At(2024, 3, 12, 10, 0), Trigger::AdditiveTime,
         {0, 1.5f, 30}, At(2024, 3, 12, 10, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::DateTime now = engine::DateTime::FromEpochSeconds(c.now);
        EXPECT_EQ(NotificationInstance::DeliveryTime(now, c.trigger, c.time, {}).ToString(), Utc(c.due));
    }
    // The kept time lies in 2030, far from the default date passed as now, so a result worked out
    // from now could not match it.
    const engine::DateTime kept = engine::DateTime::FromEpochSeconds(At(2030, 1, 1, 0, 0));
    EXPECT_EQ(NotificationInstance::DeliveryTime(engine::DateTime{}, static_cast<Trigger>(7), {1, 2, 3}, kept)
                  .ToString(),
              kept.ToString())
        << "an unknown trigger leaves the time as it was";
}

// For the named types the type decides the channel: the reminder row carries the id news_channel2
// and still goes out on reminder_channel1. The note's own id counts for a type outside them, here
// 9.
TEST_F(NotificationInstanceTest, ItIsSentAtStartOnItsChannel) {
    struct Case {
        const char* name;
        ChannelType type;
        const char* channelId;
        const char* sentOn;
    };
    const Case cases[] = {
        {"daily reward", ChannelType::DailyRewardChannel, "", "game_channel0"},
        {"reminder", ChannelType::ReminderToOpenGameChannel, "news_channel2", "reminder_channel1"},
        {"default", ChannelType::DefaultChannel, "", "news_channel2"},
        {"another type keeps its id", static_cast<ChannelType>(9), "promo", "promo"},
        {"another type without an id", static_cast<ChannelType>(9), "", "game_channel0"},
    };
    // Launched without the launch reminders, whose four entries would spoil the count of one
    // below.
    Launch(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row's note has id 21, so the store is emptied first and the entry found belongs to
        // this row.
        store->RemoveAll();
        Place(Trigger::AdditiveTime, {1.5f, 0, 0}, c.type, c.channelId);
        const auto pending = Pending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].channel, c.sentOn);
        EXPECT_EQ(pending[0].id, 21);
        EXPECT_EQ(pending[0].title, "Daily reward");
        EXPECT_EQ(pending[0].body, "Your reward is waiting");
        EXPECT_TRUE(pending[0].reschedule) << "doRepeat is the entry's reschedule flag";
        EXPECT_EQ(pending[0].smallIcon, "icon_0");
        EXPECT_EQ(pending[0].largeIcon, "icon_1");
        EXPECT_EQ(Utc(pending[0].deliveryUtc), Utc(At(2024, 3, 12, 11, 30)));
    }
}

TEST_F(NotificationInstanceTest, ALocalTimeOfDayIsKeptAsUtc) {
    SetNow(At(2024, 3, 12, 10, 0), 2 * 3600);  // 12:00 on the device
    Launch(false);
    auto* note = Place(Trigger::FixTime, {20, 30, 0});
    // The note holds local wall time while the stored entry is in UTC: 20:30 less the two-hour
    // offset gives 18:30.
    EXPECT_EQ(note->notificationTimeToSend.ToString(), "2024-03-12 20:30:00");
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(Utc(pending[0].deliveryUtc), Utc(At(2024, 3, 12, 18, 30)));
}

TEST_F(NotificationInstanceTest, TheOptionsToggleShowsAndStoresTheRemindersOption) {
    Launch();
    // Written straight to the preferences, past the manager, so the toggle can show the option as
    // off only by reading the stored value.
    prefs->SetInt(game::NotificationManager::REMINDERS_KEY, 0);
    engine::GameObject* go = Make("RemindersToggle");
    auto* toggle = go->AddComponent<engine::Toggle>();
    auto* reminders = go->AddComponent<game::RemindersToggle>();
    Frames(1);
    EXPECT_FALSE(toggle->isOn());

    // The handler is called directly, not through the toggle. Turning the option on schedules the
    // four launch reminders, which is why this case launches with their caller; turning it off
    // cancels them.
    reminders->OnRemindersChanged(true);
    EXPECT_TRUE(game::NotificationManager::RemindersEnabled());
    EXPECT_EQ(Pending().size(), 4u);
    reminders->OnRemindersChanged(false);
    EXPECT_TRUE(Pending().empty());
}

}  // namespace

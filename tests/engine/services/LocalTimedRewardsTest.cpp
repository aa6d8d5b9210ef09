/*
 * Tests rewards that can be claimed again after an interval, driving the shared LocalTimedRewards
 * instance with explicit times instead of the real clock. The fixture puts an in-memory store
 * behind PlayerPrefs, then sets two slots and subscribes a handler that collects claimed indexes.
 * A successful claim raises the event and writes its time to the profile, and later checks are
 * measured from that stored time. Because the instance is shared between tests, teardown has to
 * undo the subscription, the slots and the store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/services/LocalTimedRewards.h"

namespace {

using engine::DateTime;
using engine::LocalTimedRewards;

constexpr int64_t START = 1714564800;  // 2024-05-01 12:00:00 UTC
constexpr int64_t HOUR = 3600;

DateTime At(int64_t seconds) { return DateTime::FromEpochSeconds(seconds); }

// Two slots: 50 coins every hour and 2 tickets every 4 hours, kept in an in-memory profile.
class LocalTimedRewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = engine::PreferenceStore::OpenInMemory();
        engine::PlayerPrefs::SetStore(store.get());
        package().SetSlots({{{"coins", 50}, HOUR}, {{"tickets", 2}, 4 * HOUR}});
        token = package().onClaim.Subscribe([this](int32_t index) { claimed.push_back(index); });
    }
    void TearDown() override {
        package().onClaim.Unsubscribe(token);
        package().SetSlots({});
        // PlayerPrefs was given a raw pointer, so it must let go here, before the fixture's
        // members, and the store with them, are destroyed.
        engine::PlayerPrefs::SetStore(nullptr);
    }
    static LocalTimedRewards& package() { return LocalTimedRewards::Instance(); }

    std::unique_ptr<engine::PreferenceStore> store;
    std::vector<int32_t> claimed;
    int32_t token = 0;
};

TEST_F(LocalTimedRewardsTest, EachSlotIsClaimableAtOnceThenAgainOnceItsIntervalHasPassed) {
    struct Case {
        const char* name;
        int32_t slot;
        int64_t after;  // seconds after the first claim
        bool claimable;
    };
    // The interval ends inclusively: for the hourly slot 3599 seconds is too soon and 3600 is
    // enough. A clock set back an hour gives -3600 elapsed seconds, which does not open the slot.
    const Case cases[] = {
        {"HourlyTooSoon", 0, HOUR - 1, false},
        {"HourlyExactly", 0, HOUR, true},
        {"FourHoursTooSoon", 1, 4 * HOUR - 1, false},
        {"FourHoursLater", 1, 5 * HOUR, true},
        {"ClockSetBack", 0, -HOUR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wiping the profile makes the slot unclaimed again, so no case inherits a claim time from
        // the one before.
        engine::PlayerPrefs::DeleteAll();
        EXPECT_TRUE(package().IsClaimable(c.slot, At(START))) << "never claimed: claimable at once";
        ASSERT_TRUE(package().Claim(c.slot, At(START)));
        EXPECT_FALSE(package().IsClaimable(c.slot, At(START)));
        EXPECT_EQ(package().IsClaimable(c.slot, At(START + c.after)), c.claimable);
        EXPECT_EQ(package().Claim(c.slot, At(START + c.after)), c.claimable);
    }
}

TEST_F(LocalTimedRewardsTest, AClaimRaisesItsIndexOnceAndKeepsItsTimeInTheProfile) {
    ASSERT_TRUE(package().Claim(1, At(START)));
    EXPECT_FALSE(package().Claim(1, At(START + HOUR))) << "not due again for four hours";
    EXPECT_EQ(claimed, (std::vector<int32_t>{1}));
    // Still the first claim's time: the refused attempt an hour later did not overwrite it, so it
    // cannot push the next reward back.
    EXPECT_EQ(engine::PlayerPrefs::GetString("TIMED_REWARD_CLAIMED_1"), "1714564800");
    EXPECT_TRUE(package().IsClaimable(0, At(START))) << "the other slot keeps its own clock";

    // A later process reads the same profile.
    package().SetSlots({{{"coins", 50}, HOUR}, {{"tickets", 2}, 4 * HOUR}});
    EXPECT_FALSE(package().IsClaimable(1, At(START + 3 * HOUR)));
    EXPECT_TRUE(package().IsClaimable(1, At(START + 4 * HOUR)));
}

TEST_F(LocalTimedRewardsTest, AnUnreadableClaimTimeLetsTheSlotBeClaimed) {
    engine::PlayerPrefs::SetString("TIMED_REWARD_CLAIMED_0", "yesterday");
    EXPECT_TRUE(package().IsClaimable(0, At(START)));
    EXPECT_TRUE(package().Claim(0, At(START)));
    EXPECT_EQ(engine::PlayerPrefs::GetString("TIMED_REWARD_CLAIMED_0"), "1714564800");
}

TEST_F(LocalTimedRewardsTest, SlotsOutsideTheListGiveNothing) {
    // With two slots the valid indexes are 0 and 1, so -1 and 2 are the nearest misses on either
    // side.
    for (int32_t index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(package().IsClaimable(index, At(START)));
        EXPECT_FALSE(package().Claim(index, At(START)));
        EXPECT_EQ(package().GetReward(index).amount, 0);
        EXPECT_EQ(package().GetReward(index).unit, "");
    }
    EXPECT_TRUE(claimed.empty());
    EXPECT_EQ(package().GetReward(1).unit, "tickets");
    EXPECT_EQ(package().GetReward(1).amount, 2);
}

TEST_F(LocalTimedRewardsTest, AnUnsubscribedHandlerHearsNoMoreClaims) {
    int other = 0;
    const int32_t second = package().onClaim.Subscribe([&other](int32_t) { ++other; });
    ASSERT_TRUE(package().Claim(0, At(START)));
    package().onClaim.Unsubscribe(second);
    ASSERT_TRUE(package().Claim(1, At(START)));
    EXPECT_EQ(other, 1);
    EXPECT_EQ(claimed, (std::vector<int32_t>{0, 1}));
}

}  // namespace

/*
 * Checks that claims on the timed reward service are added to one stored count through a component
 * in the scene. The fixture puts a preference store on a temporary file and gives the service two
 * one-hour slots; each test claims at a time it passes in and reads the count from PlayerPrefs.
 * The service is a process-wide singleton, so its slots are cleared when a test ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/services/LocalTimedRewards.h"
#include "game/progression/Data_Container.h"
#include "game/progression/IntegrationDailyRewards.h"
#include "game/progression/IntegrationTimedRewards.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::LocalTimedRewards;
using engine::PlayerPrefs;

constexpr int64_t REWARDS_START = 1714564800;  // 2024-05-01 12:00:00 UTC
constexpr int64_t SECONDS_PER_HOUR = 3600;
const auto KEY = game::IntegrationDailyRewards::MY_REWARD_KEY;

// The glue on a scene object, the services' wallet beside it, over a profile file.
class IntegrationTimedRewardsTest : public testsupport::HeadlessTest {
protected:
    IntegrationTimedRewardsTest() {
        Open();
        LocalTimedRewards::Instance().SetSlots({{{"coins", 40}, SECONDS_PER_HOUR}, {{"tickets", 3}, SECONDS_PER_HOUR}});
        Make("Services")->AddComponent<game::Data_Container>();
        glue = Make("Rewards")->AddComponent<game::IntegrationTimedRewards>();
        Frames(1);
    }
    ~IntegrationTimedRewardsTest() override {
        LocalTimedRewards::Instance().SetSlots({});
        // The store member is destroyed after this body, so PlayerPrefs has to let go of its raw
        // pointer first.
        PlayerPrefs::SetStore(nullptr);
    }
    void Open() {
        // Assigning to the unique_ptr destroys the previous store, which PlayerPrefs may still
        // point to.
        PlayerPrefs::SetStore(nullptr);
        store = engine::PreferenceStore::OpenFile(dir.File("profile.db"));
        PlayerPrefs::SetStore(store.get());
    }
    static bool Claim(int32_t index, int64_t at) {
        return LocalTimedRewards::Instance().Claim(index, engine::DateTime::FromEpochSeconds(at));
    }

    prefs_test::TempDir dir;
    std::unique_ptr<engine::PreferenceStore> store;
    game::IntegrationTimedRewards* glue = nullptr;
};

TEST_F(IntegrationTimedRewardsTest, EachClaimAddsItsAmountToTheRewardCountAndSavesIt) {
    ASSERT_TRUE(Claim(0, REWARDS_START));
    EXPECT_EQ(PlayerPrefs::GetInt(KEY, 0), 40);
    ASSERT_TRUE(Claim(1, REWARDS_START));
    EXPECT_EQ(PlayerPrefs::GetInt(KEY, 0), 43) << "the amount counts whatever its unit";
    // The claim comes exactly one slot length later, which is enough: 43 + 40 = 83.
    ASSERT_TRUE(Claim(0, REWARDS_START + SECONDS_PER_HOUR));
    EXPECT_EQ(PlayerPrefs::GetInt(KEY, 0), 83);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "coins"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "tickets"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "40"));
    EXPECT_EQ(log().Count(engine::LogLevel::Error, "Claimed Time Reward With Index : 0"), 2)
        << "the wallet hears of every claim";

    Open();  // a new process on the same file: the count was flushed with each claim
    EXPECT_EQ(PlayerPrefs::GetInt(KEY, 0), 83);
}

TEST_F(IntegrationTimedRewardsTest, WhileDisabledClaimsAreNotCounted) {
    glue->SetEnabled(false);
    ASSERT_TRUE(Claim(0, REWARDS_START));
    EXPECT_FALSE(PlayerPrefs::HasKey(KEY));
    glue->SetEnabled(true);
    ASSERT_TRUE(Claim(1, REWARDS_START));
    // The 40 coins claimed while disabled are not made up for later, so the count is 3 and not 43.
    EXPECT_EQ(PlayerPrefs::GetInt(KEY, 0), 3);
    EXPECT_EQ(LocalTimedRewards::Instance().onClaim.SubscriberCount(), 1) << "enabled again, subscribed once";
}

TEST_F(IntegrationTimedRewardsTest, ADestroyedGlueLeavesNoHandlerBehind) {
    engine::Object::DestroyImmediate(glue->gameObject());
    // No frame runs after the destruction, so the handler must be gone by the time
    // DestroyImmediate returns.
    EXPECT_EQ(LocalTimedRewards::Instance().onClaim.SubscriberCount(), 0);
    ASSERT_TRUE(Claim(0, REWARDS_START));
    EXPECT_FALSE(PlayerPrefs::HasKey(KEY));
}

}  // namespace

/*
 * Checks the wallet used by the services, its rewards and the label that shows its balance. The
 * fixture puts an empty in-memory store behind PlayerPrefs, so each test starts with no coins and
 * leaves no file. Balance changes go through the wallet, which the enabled counter follows by
 * subscription.
 */
#include <memory>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/progression/CoinsUpdater.h"
#include "game/progression/Data_Container.h"
#include "support/HeadlessFixture.h"

namespace {

using game::Data_Container;

// The services' wallet with a counter showing it.
class DataContainerTest : public testsupport::HeadlessTest {
protected:
    DataContainerTest() : _store(engine::PreferenceStore::OpenInMemory()) {
        engine::PlayerPrefs::SetStore(_store.get());
        wallet = Make("Data")->AddComponent<Data_Container>();
        engine::GameObject* counter = Make("Counter");
        // Stays off until a test switches it on, so the text is already assigned when the counter
        // first wakes.
        counter->SetActive(false);
        updater = counter->AddComponent<game::CoinsUpdater>();
        text = counter->AddComponent<engine::Text>();
        updater->coinsText = text;
    }
    ~DataContainerTest() override {
        // The id is static and would otherwise carry over into the next test.
        Data_Container::currentRewardedAdId = 0;
        // PlayerPrefs is handed a plain pointer, so it is cleared here, before the member that
        // owns the store is destroyed.
        engine::PlayerPrefs::SetStore(nullptr);
    }

    Data_Container* wallet = nullptr;
    game::CoinsUpdater* updater = nullptr;
    engine::Text* text = nullptr;

private:
    std::unique_ptr<engine::PreferenceStore> _store;
};

TEST_F(DataContainerTest, TheBalanceIsStoredUnderCoinsApartFromTheProfile) {
    EXPECT_EQ(wallet->Coins(), 0);
    wallet->CoinsAddition(250);
    // The default of -1 tells a missing key from a stored zero.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Coins", -1), 250);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("_COINS_"));
}

TEST_F(DataContainerTest, DailyRewardsPayOnDaysZeroToSixOnly) {
    const int cases[][2] = {{-1, 0}, {0, 10}, {6, 10}, {7, 0}};
    for (const auto& c : cases) {
        // Starting each case from zero makes the balance equal to that case's reward alone.
        wallet->SetCoins(0);
        wallet->DailyRewardCallBack(c[0], 10);
        EXPECT_EQ(wallet->Coins(), c[1]) << "day " << c[0];
    }
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Dialy reward call back day : 7"));
}

TEST_F(DataContainerTest, RewardedVideosPayAThousandForTheirIds) {
    const int cases[][2] = {{999, 1000}, {9999, 1000}, {5, 0}, {0, 0}};
    for (const auto& c : cases) {
        wallet->SetCoins(0);
        Data_Container::currentRewardedAdId = c[0];
        wallet->RewardedAdWatched();
        EXPECT_EQ(wallet->Coins(), c[1]) << "id " << c[0];
    }
}

TEST_F(DataContainerTest, TheCounterFollowsTheWalletWhileEnabled) {
    wallet->SetCoins(40);
    updater->gameObject()->SetActive(true);
    // The 40 was set while the counter was off, so enabling must read the balance and not wait for
    // the next change.
    EXPECT_EQ(text->text(), "40");
    wallet->CoinsAddition(2);
    EXPECT_EQ(text->text(), "42");
    updater->gameObject()->SetActive(false);
    wallet->CoinsAddition(8);
    // The wallet holds 50 by now; the text keeps the last value it was given.
    EXPECT_EQ(text->text(), "42") << "no longer subscribed";
}

}  // namespace

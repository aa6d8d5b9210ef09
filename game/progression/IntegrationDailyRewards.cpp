/*
 * Connects the daily-reward package to the game: Start supplies the prices and may open the bonus
 * page, and claims arrive through the onClaim subscription.
 */
#include "game/progression/IntegrationDailyRewards.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/LocalDailyRewards.h"
#include "game/frontend/UIDailyBonusPage.h"
#include "game/frontend/UIManager.h"
#include "game/progression/Data_Container.h"
#include "game/race/Configurations.h"

namespace game {

TR_REGISTER_TYPE(IntegrationDailyRewards, MonoBehaviour) {}

void IntegrationDailyRewards::OnEnable() {
    _token = engine::LocalDailyRewards::Instance().onClaim.Subscribe([this](int32_t day) { OnClaimPrize(day); });
}

void IntegrationDailyRewards::OnDisable() {
    // The subscribed lambda holds a bare this, so it must be removed before the object goes away.
    engine::LocalDailyRewards::Instance().onClaim.Unsubscribe(_token);
    _token = 0;
}

void IntegrationDailyRewards::Start() {
    auto& package = engine::LocalDailyRewards::Instance();
    std::vector<engine::PackageReward> rewards;
    for (int32_t price : Configurations::Instance().dailyRewardPrices) rewards.push_back({"coins", price});
    package.SetRewards(std::move(rewards));
    const engine::DateTime today = engine::DateTimeProvider::Current().NowLocal();
    const int32_t day = package.CheckIn(today);
    // Saving comes before the early returns, so it happens whether or not the page opens.
    engine::PlayerPrefs::Save();
    if (!package.IsClaimable(today)) return;
    UIManager* ui = UIManager::Instance();
    UIDailyBonusPage* page = ui ? ui->dailyBonusPage.Get() : nullptr;
    if (!page) return;
    // The day is set before activation, so it is in place when the page's enable code runs.
    page->currDayIndx = day;
    page->gameObject()->SetActive(true);
}

// Adds the prize to a running total, so 200 and a claim of 50 give 250. That total grows even
// without a wallet. The save comes last to cover the wallet's change too.
void IntegrationDailyRewards::OnClaimPrize(int32_t day) {
    const engine::PackageReward reward = engine::LocalDailyRewards::Instance().GetReward(day);
    engine::Log::Info(reward.unit);
    engine::Log::Infof("{}", reward.amount);
    engine::PlayerPrefs::SetInt(MY_REWARD_KEY, engine::PlayerPrefs::GetInt(MY_REWARD_KEY, 0) + reward.amount);
    if (Data_Container* wallet = Data_Container::Instance()) wallet->DailyRewardCallBack(day, reward.amount);
    engine::PlayerPrefs::Save();
}

}  // namespace game

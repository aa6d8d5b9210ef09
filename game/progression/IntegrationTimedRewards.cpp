/*
 * Adds claimed timed rewards to the same stored total that the daily rewards use, so the two sums
 * cannot be told apart afterwards.
 */
#include "game/progression/IntegrationTimedRewards.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/LocalTimedRewards.h"
#include "game/progression/Data_Container.h"
#include "game/progression/IntegrationDailyRewards.h"

namespace game {

TR_REGISTER_TYPE(IntegrationTimedRewards, MonoBehaviour) {}

void IntegrationTimedRewards::OnEnable() {
    _token = engine::LocalTimedRewards::Instance().onClaim.Subscribe([this](int32_t index) { OnClaimPrize(index); });
}

void IntegrationTimedRewards::OnDisable() {
    // Needed because the lambda captures a bare this, which a later claim would otherwise still
    // call.
    engine::LocalTimedRewards::Instance().onClaim.Unsubscribe(_token);
    _token = 0;
}

void IntegrationTimedRewards::OnClaimPrize(int32_t index) {
    const engine::PackageReward reward = engine::LocalTimedRewards::Instance().GetReward(index);
    engine::Log::Info(reward.unit);
    engine::Log::Infof("{}", reward.amount);
    const auto key = IntegrationDailyRewards::MY_REWARD_KEY;
    engine::PlayerPrefs::SetInt(key, engine::PlayerPrefs::GetInt(key, 0) + reward.amount);
    // The wallet only logs this index; its coin balance does not change.
    if (Data_Container* wallet = Data_Container::Instance()) wallet->TimeRewardCallBack(index);
    engine::PlayerPrefs::Save();
}

}  // namespace game

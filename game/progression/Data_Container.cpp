/*
 * Keeps the reward wallet's balance in PlayerPrefs and pays claimed prizes and watched videos into
 * it. No copy is cached, so Coins reads the stored value on each call.
 */
#include "game/foundation/GameMessages.h"
#include "game/progression/Data_Container.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"

namespace game {

TR_REGISTER_TYPE(Data_Container, MonoBehaviour) {
    Data_Container::DescribeSingleton(t);
    TR_FIELD(watchVideoStore);
    t.Handler<&Data_Container::RewardedAdWatched>(msg::RewardedAdWatched);
}

int32_t Data_Container::Coins() const { return engine::PlayerPrefs::GetInt(COINS_KEY, 0); }

// Stores before it notifies, because listeners such as CoinsUpdater read the balance back through
// Coins.
void Data_Container::SetCoins(int32_t value) {
    engine::PlayerPrefs::SetInt(COINS_KEY, value);
    onCoinsUpdate.Invoke();
}

void Data_Container::DailyRewardCallBack(int32_t day, int32_t reward) {
    Log::Errorf("Dialy reward call back day : {}", day);
    if (day >= 0 && day <= 6) CoinsAddition(reward);
}

void Data_Container::TimeRewardCallBack(int32_t index) { Log::Errorf("Claimed Time Reward With Index : {}", index); }

// The id set beforehand decides who pays: with 999 a balance of 500 becomes 1500, with 0 the open
// store panel is told instead, and other ids do nothing.
void Data_Container::RewardedAdWatched() {
    if (currentRewardedAdId == 0) {
        GameObject* store = watchVideoStore.Get();
        if (store && store->activeInHierarchy())
            store->SendMessage(msg::RewardedAdWatched, {}, SendMessageOptions::DontRequireReceiver);
    } else if (currentRewardedAdId == 999 || currentRewardedAdId == 9999) {
        CoinsAddition(AD_REWARD);
    }
}

}  // namespace game

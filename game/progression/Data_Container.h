#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/UiEvent.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Singleton.h"

namespace game {

// The advertising and reward services' own coin wallet, stored under "Coins" and kept apart from
// the profile's balance, which the game's screens show. Its object survives scene loads.
class Data_Container : public Singleton<Data_Container> {
public:
    static constexpr const char* COINS_KEY = "Coins";
    static constexpr int32_t AD_REWARD = 1000;  // coins for a rewarded video outside the store

    // The rewarded video being watched: 0 the watch-video store panel; 999 and 9999 pay AD_REWARD.
    static inline int32_t currentRewardedAdId = 0;

    int32_t Coins() const;
    // Stores the balance and tells every subscriber.
    void SetCoins(int32_t value);
    void CoinsAddition(int32_t coins) { SetCoins(Coins() + coins); }

    // A day's prize claimed: days 0 to 6 pay the reward, other days nothing.
    void DailyRewardCallBack(int32_t day, int32_t reward);
    void TimeRewardCallBack(int32_t index);
    void RewardedAdWatched();

    engine::UiEvent<> onCoinsUpdate;
    engine::Handle<engine::GameObject> watchVideoStore;  // receives "RewardedAdWatched" while shown
};

}  // namespace game

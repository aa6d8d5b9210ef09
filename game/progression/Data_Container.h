#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "game/foundation/Singleton.h"

namespace game {

// The reward services' own coin wallet, apart from the profile's coins; kept under "Coins".
class Data_Container : public Singleton<Data_Container> {
public:
    static constexpr std::string_view COINS_KEY = "Coins";

    int32_t Coins() const;
    // Stores the balance and tells onCoinsUpdate.
    void SetCoins(int32_t value);
    void CoinsAddition(int32_t coins) { SetCoins(Coins() + coins); }
    // The daily-reward package's call when a day's prize is claimed: days 0 to 6 pay.
    void DailyRewardCallBack(int32_t day, int32_t reward);
    void TimeRewardCallBack(int32_t index);

    std::vector<std::function<void()>> onCoinsUpdate;
};

}  // namespace game

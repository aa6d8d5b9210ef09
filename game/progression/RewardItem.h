#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "game/progression/RewardType.h"

namespace game {

// One tile of the prize reel, as the scene sets it. Car and Rim tiles pay coins of amountOrID.
struct RewardItem {
    engine::Color itemBgColor = engine::Color::white();
    int32_t amountOrID = 0;  // the amount for coins and tickets
    RewardType rewardType = RewardType::Coin;
};

}  // namespace game

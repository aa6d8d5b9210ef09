#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"
#include "game/progression/RewardItem.h"
#include "game/race/EndRewardObject.h"

namespace game {

// One tile of the prize reel. Entering the pointer's trigger makes it the reel's current reward.
class SpinPart : public engine::MonoBehaviour {
public:
    // Places the tile at x along its strip and fills it from the entry.
    void SetValues(float x, const RewardItem& item, engine::Sprite* icon);
    // For the strip's copy: the type and amount of the matching entry.
    void SetType_Count(RewardType type, int32_t amount);
    // Writes "Value is <amount>" to the log, as every read of the prize does.
    int32_t rewardC() const;
    void SetRewardC(int32_t value);
    // The chance of winning this tile, as shown on it (0..1).
    void ShowChance(float chance);

    void OnTriggerEnter2D(engine::Collider2D* other) override;

    engine::Handle<engine::Image> spRend;      // background
    engine::Handle<engine::Image> iconSpRend;  // icon
    engine::Handle<engine::Text> valueText;    // the amount
    engine::Handle<engine::Text> chanceText;   // the tile's odds
    engine::Handle<EndRewardObject> endRewardObj;
    RewardType rewardType = RewardType::Coin;
    int32_t _reward = 0;
};

}  // namespace game

#include "game/progression/RewardItem.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_RECORD(RewardItem) {
    t.Field("itemBgColor", &RewardItem::itemBgColor);
    t.Field("amountOrID", &RewardItem::amountOrID);
    t.Field("rewardType", &RewardItem::rewardType);
}

}  // namespace game

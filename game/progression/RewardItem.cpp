/*
 * Registers the fields of a reel tile under their names.
 */
#include "game/progression/RewardItem.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_RECORD(RewardItem) {
    TR_FIELD(itemBgColor);
    TR_FIELD(amountOrID);
    TR_FIELD(rewardType);
}

}  // namespace game

#include "game/frontend/DailyBonusItem.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(DailyBonusItem, MonoBehaviour) {
    t.Field("dayTextField", &DailyBonusItem::dayTextField);
    t.Field("prizeTextField", &DailyBonusItem::prizeTextField);
    t.Field("iconImg", &DailyBonusItem::iconImg);
    t.Field("bgImg", &DailyBonusItem::bgImg);
}

}  // namespace game

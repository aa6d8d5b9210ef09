/*
 * Registers the day item's texts and images with the engine's reflection by name.
 */
#include "game/frontend/DailyBonusItem.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(DailyBonusItem, MonoBehaviour) {
    TR_FIELD(dayTextField);
    TR_FIELD(prizeTextField);
    TR_FIELD(iconImg);
    TR_FIELD(bgImg);
}

}  // namespace game

#include "game/race/GamePlay.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(GamePlay, MonoBehaviour) {
    GamePlay::DescribeSingleton(t);
    t.Field("player", &GamePlay::player);
}

}  // namespace game

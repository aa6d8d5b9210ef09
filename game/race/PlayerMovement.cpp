#include "game/race/PlayerMovement.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(PlayerMovement, MonoBehaviour) {}

}  // namespace game

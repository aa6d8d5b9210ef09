#include "game/multi/RivalCar.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(RivalCar, MonoBehaviour) {}

}  // namespace game

#include "game/race/InGameUIPage.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(InGameUIPage, MonoBehaviour) {}

}  // namespace game

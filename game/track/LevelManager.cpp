#include "game/track/LevelManager.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(LevelManager, MonoBehaviour) { LevelManager::DescribeSingleton(t); }

}  // namespace game

#include "game/frontend/SoundManager.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(SoundManager, MonoBehaviour) {
    SoundManager::DescribeSingleton(t);
    t.Field("ingameMusic", &SoundManager::ingameMusic);
}

}  // namespace game

#pragma once

#include "game/foundation/EngineTypes.h"
#include "game/foundation/Singleton.h"

namespace game {

// The level root: level-wide messages are broadcast from its object to the whole level.
class LevelManager : public Singleton<LevelManager> {};

}  // namespace game

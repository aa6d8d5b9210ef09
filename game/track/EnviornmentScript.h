#pragma once

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Marks the root of a world's environment; it has no behaviour of its own.
class EnviornmentScript : public engine::MonoBehaviour {};

}  // namespace game

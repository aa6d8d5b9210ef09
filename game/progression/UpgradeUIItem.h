#pragma once

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Marks a decoration of the upgrade list; it has no behaviour of its own.
class UpgradeUIItem : public engine::MonoBehaviour {};

}  // namespace game

/*
 * Registers UpgradeUIItem with the reflection system, with no fields to load.
 */
#include "game/progression/UpgradeUIItem.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(UpgradeUIItem, MonoBehaviour) {}

}  // namespace game

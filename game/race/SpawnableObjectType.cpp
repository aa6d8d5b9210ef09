/*
 * Registers the pool-type marker and its one field for reflection.
 */
#include "game/race/SpawnableObjectType.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(SpawnableObjectType, MonoBehaviour) { TR_FIELD(type); }

}  // namespace game

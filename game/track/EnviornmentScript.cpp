/*
 * Registers the component with the reflection system as a MonoBehaviour, listing no fields.
 */
#include "game/track/EnviornmentScript.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(EnviornmentScript, MonoBehaviour) {}

}  // namespace game

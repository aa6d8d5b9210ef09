/*
 * Registers each member of CamMode as a field for reflection.
 */
#include "game/race/CamMode.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_RECORD(CamMode) {
    TR_FIELD(source);
    TR_FIELD(target);
    TR_FIELD(foV);
    TR_FIELD(onCar);
    TR_FIELD(dashboard);
}

}  // namespace game

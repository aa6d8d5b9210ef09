#include "game/race/CamMode.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_RECORD(CamMode) {
    TR_FIELD(source);
    TR_FIELD(target);
    TR_FIELD(foV);
}

}  // namespace game

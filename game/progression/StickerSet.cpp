#include "game/progression/StickerSet.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(StickerSet, MonoBehaviour) { TR_FIELD(decalType); }

}  // namespace game

/*
 * Registers the follow-up rules and first token of a block link, and the handler that clears its
 * branch pointer; the pointer itself is run-time state and not a registered field.
 */
#include "game/track/EndlessBlockLink.h"

#include "engine/core/Reflect.h"
#include "game/track/EndlessBlock.h"
#include "game/track/Mark.h"

namespace game {

TR_REGISTER_TYPE(EndlessBlockLink, MonoBehaviour) {
    t.Field("blackList", &EndlessBlockLink::blackList);
    t.Field("whiteList", &EndlessBlockLink::whiteList);
    t.Field("firstBranchToken", &EndlessBlockLink::firstBranchToken);
    t.Handler<&EndlessBlockLink::OnPopFromTrack>("OnPopFromTrack");
}

}  // namespace game

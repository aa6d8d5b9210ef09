/*
 * Registers the authored rules of a link and routes the OnPopFromTrack message, which drops its
 * pointer to the following branch.
 */
#include "game/foundation/GameMessages.h"
#include "game/track/EndlessBlockLink.h"

#include "engine/core/Reflect.h"
#include "game/track/EndlessBlock.h"
#include "game/track/Mark.h"

namespace game {

TR_REGISTER_TYPE(EndlessBlockLink, MonoBehaviour) {
    TR_FIELD(blackList);
    TR_FIELD(whiteList);
    TR_FIELD(firstBranchToken);
    t.Handler<&EndlessBlockLink::OnPopFromTrack>(msg::OnPopFromTrack);
}

}  // namespace game

/*
 * Binds the two end-of-animation messages to handlers that both deactivate the component's own
 * object.
 */
#include "game/foundation/GameMessages.h"
#include "game/frontend/DisableAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(DisableAnim, MonoBehaviour) {
    t.Handler<&DisableAnim::EndAnim>(msg::EndAnim);
    t.Handler<&DisableAnim::EndAnimMission>(msg::EndAnimMission);
}

}  // namespace game

#include "game/race/OpponentMovement.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(OpponentMovement, MonoBehaviour) {
    t.Handler<&OpponentMovement::OnReset>("OnReset");
    t.Handler<&OpponentMovement::OnStartGame>("OnStartGame");
}

}  // namespace game

#pragma once

#include "engine/core/Handle.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/Singleton.h"
#include "game/race/PlayerMovement.h"

namespace game {

// The race controller. For now it holds the current player car; the run's states, clock,
// meters and the car's creation come with the race controller work.
class GamePlay : public Singleton<GamePlay> {
public:
    // Its own creation step, without the singleton registration: found by the scene search.
    void Awake() override {}

    engine::Handle<PlayerMovement> player;  // the current player car's controller
};

}  // namespace game

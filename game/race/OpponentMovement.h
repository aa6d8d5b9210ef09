#pragma once

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/ListNodeG.h"

namespace game {

// A pooled traffic vehicle; a member of the spawner's list of live vehicles while enabled.
class OpponentMovement : public engine::MonoBehaviour, public ListNodeG<OpponentMovement> {
public:
    // Puts the vehicle into its lane for a new life ("OnReset"); the traffic code fills it in.
    virtual void OnReset() {}
    // Puts the vehicle back at its start ("OnStartGame"); the traffic code fills it in.
    virtual void OnStartGame() {}
};

}  // namespace game

#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class OpponentMovement;

// For players who turn on the colour-blind cues: a traffic vehicle on an oncoming lane shows a
// sign above it, so that it tells itself from the traffic ahead by shape and not by colour only.
// Checked every frame, so a vehicle reused on another lane and a setting changed in the pause
// menu show at once.
class OncomingCue : public engine::MonoBehaviour {
public:
    void LateUpdate() override;
    void OnDisable() override;
    // Whether the vehicle should show the sign now.
    bool Wanted() const;

    engine::Handle<OpponentMovement> vehicle;
    engine::Handle<engine::GameObject> cue;  // the sign, inactive while not wanted
};

}  // namespace game

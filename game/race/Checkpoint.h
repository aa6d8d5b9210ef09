#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/physics/Collider.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A checkpoint gate across the road: the player car counts it once per activation, and so does
// the rival of the multi mode.
class Checkpoint : public engine::MonoBehaviour {
public:
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider* other) override;

    bool entered = false;
    bool rivalEntered = false;
};

}  // namespace game

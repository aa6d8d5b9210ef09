#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/physics/Collider.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A breakable road asset: when the player car runs into it, the car is asked to throw debris.
class ExplosionActuate : public engine::MonoBehaviour {
public:
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game

#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A trigger along a road barrier: while the player car touches it, the car loses its sideways
// velocity and any spin except about x, so it slides along the barrier instead of spinning off.
class BarrierCollisionProtector : public engine::MonoBehaviour {
public:
    enum class CollisionSide : int32_t { Left = 0, Right = 1 };

    // Stay contacts arrive once per physics step.
    void OnTriggerStay(engine::Collider* other) override;

    CollisionSide collisionSide = CollisionSide::Left;
    engine::Handle<engine::Rigidbody> playerRigid;  // set in the scene
};

}  // namespace game

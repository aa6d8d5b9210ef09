#pragma once

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The reel's pointer: a 2D trigger that ticks as it touches each tile.
class PointCollider : public engine::MonoBehaviour {
public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

}  // namespace game

#pragma once

#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/ObjectsPool.h"

namespace game {

// Marks a pooled object placed by the spawner with its pool type, so the removal code knows
// which pool it goes back to.
class SpawnableObjectType : public engine::MonoBehaviour {
public:
    ObjectsPool::ObjectType type = ObjectsPool::ObjectType::Count;
};

}  // namespace game

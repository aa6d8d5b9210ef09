#pragma once

#include <cstdint>

#include "game/foundation/EngineTypes.h"
#include "game/foundation/ObjectsPool.h"

namespace game {

// One row of the spawner's table: what to place and how far apart along the road. The row keeps
// its own counter: the player z at which it is next due.
class SpawnableObjectClass {
public:
    SpawnableObjectClass() = default;
    SpawnableObjectClass(ObjectsPool::ObjectType type, int32_t priority, float startMin, float startMax,
                         float endMin, float endMax);

    float NextSpawnObjectDistance() const { return newObjectDistance; }
    void SetNextSpawnObjectDistance(float value) { newObjectDistance = value; }
    // Not scheduled yet.
    void Reset() { newObjectDistance = NOT_SCHEDULED; }

    static constexpr float NOT_SCHEDULED = -1.0f;

    float startMinSpawnDistance = 0.0f;  // m
    float startMaxSpawnDistance = 0.0f;  // m, kept and restored; does not change the interval
    float endMinSpawnDistance = 0.0f;    // m
    float endMaxSpawnDistance = 0.0f;    // m, kept and restored; does not change the interval
    int32_t priority = 0;                // lower number wins
    ObjectsPool::ObjectType type = ObjectsPool::ObjectType::BonusCoin;
    bool alwaysSpawn = false;            // skips the priority contest, waits for the spacing
    float newObjectDistance = 0.0f;      // player z (m) at which the row is next due; -1: not scheduled
};

}  // namespace game

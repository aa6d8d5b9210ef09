/*
 * Registers the spawn row's fields for reflection and builds rows from a type, a priority and four
 * distances.
 */
#include "game/race/SpawnableObjectClass.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_RECORD(SpawnableObjectClass) {
    TR_FIELD(startMinSpawnDistance);
    TR_FIELD(startMaxSpawnDistance);
    TR_FIELD(endMinSpawnDistance);
    TR_FIELD(endMaxSpawnDistance);
    TR_FIELD(priority);
    TR_FIELD(type);
    TR_FIELD(alwaysSpawn);
    TR_FIELD(newObjectDistance);
}

// A row built here starts as NOT_SCHEDULED (-1), while a default-constructed row starts at 0;
// alwaysSpawn stays false until set separately.
SpawnableObjectClass::SpawnableObjectClass(ObjectsPool::ObjectType type, int32_t priority, float startMin,
                                           float startMax, float endMin, float endMax)
    : startMinSpawnDistance(startMin),
      startMaxSpawnDistance(startMax),
      endMinSpawnDistance(endMin),
      endMaxSpawnDistance(endMax),
      priority(priority),
      type(type),
      newObjectDistance(NOT_SCHEDULED) {}

}  // namespace game

/*
 * Names the fields of a spawn table row for registration and builds a row in code.
 */
#include "game/race/SpawnableObjectClass.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_RECORD(SpawnableObjectClass) {
    using R = SpawnableObjectClass;
    t.Field("startMinSpawnDistance", &R::startMinSpawnDistance);
    t.Field("startMaxSpawnDistance", &R::startMaxSpawnDistance);
    t.Field("endMinSpawnDistance", &R::endMinSpawnDistance);
    t.Field("endMaxSpawnDistance", &R::endMaxSpawnDistance);
    t.Field("priority", &R::priority);
    t.Field("type", &R::type);
    t.Field("alwaysSpawn", &R::alwaysSpawn);
    t.Field("newObjectDistance", &R::newObjectDistance);
}

// A row built here starts at NOT_SCHEDULED (-1), while a default-constructed one starts with
// newObjectDistance 0. alwaysSpawn keeps its default false, so a caller that wants it must set it
// afterwards.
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

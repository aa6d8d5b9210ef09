/*
 * Hands out pooled objects by flag: GetFreeObject marks an entry used and SetFreeObject makes it
 * available again, while nothing here removes entries from the list. An entry whose object has
 * been destroyed still adds to Count, but it is passed over when free objects are searched or
 * counted.
 */
#include "game/foundation/Pool.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace game {

Pool::Pool(int poolDim) { _pool.reserve(poolDim > 0 ? static_cast<size_t>(poolDim) : 0); }

void Pool::AddObject(GameObject* object) { _pool.emplace_back(object); }

GameObject* Pool::GetFreeObject() {
    int count = Count();
    if (count == 0) return nullptr;
    int index = Random::Range(0, count);
    // The walk wraps, so each entry is tried once: with 4 entries and a start of 2 it visits 2, 3,
    // 0, 1.
    for (int checked = 0; checked < count; ++checked, index = (index + 1) % count) {
        PoolObject& entry = _pool[static_cast<size_t>(index)];
        // An object destroyed behind the pool's back is of no use to a caller.
        GameObject* object = entry.Object();
        if (!entry.isFree || !object) continue;
        entry.isFree = false;
        return object;
    }
    return nullptr;
}

int Pool::FreeCount() const {
    int free = 0;
    for (const PoolObject& entry : _pool)
        if (entry.isFree && entry.Object()) ++free;
    return free;
}

void Pool::SetFreeObject(GameObject* object) {
    if (!object) return;
    object->transform()->SetParent(nullptr);
    if (PoolObject* entry = Find(object)) entry->isFree = true;
}

void Pool::SetUsedObject(GameObject* object) {
    if (!object) return;
    object->transform()->SetParent(nullptr);
    if (PoolObject* entry = Find(object)) entry->isFree = false;
}

Pool::PoolObject* Pool::Find(const GameObject* object) {
    for (PoolObject& entry : _pool)
        if (entry.gameObject == object) return &entry;
    return nullptr;
}

}  // namespace game

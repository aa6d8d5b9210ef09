#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The objects of one pooled kind, each with a free flag. Activation is left to ObjectsPool.
class Pool {
public:
    class PoolObject {
    public:
        explicit PoolObject(engine::GameObject* object) : gameObject(object) {}
        engine::GameObject* Object() const { return gameObject.Get(); }

        engine::Handle<engine::GameObject> gameObject;
        bool isFree = true;
    };

    explicit Pool(int poolDim);

    void AddObject(engine::GameObject* object);
    // Starts at a random entry so the same few objects are not always reused first; the first
    // free entry found is marked used. None when every entry is in use.
    engine::GameObject* GetFreeObject();
    // Both detach the object from its parent; an object the pool does not hold changes no entry.
    void SetFreeObject(engine::GameObject* object);
    void SetUsedObject(engine::GameObject* object);

    int Count() const { return static_cast<int>(_pool.size()); }
    // How many GetFreeObject calls in a row would find one.
    int FreeCount() const;
    std::vector<PoolObject>& Objects() { return _pool; }
    const std::vector<PoolObject>& Objects() const { return _pool; }

private:
    PoolObject* Find(const engine::GameObject* object);

    std::vector<PoolObject> _pool;
};

}  // namespace game

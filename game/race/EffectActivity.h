#pragma once

#include <optional>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/ObjectsPool.h"

namespace game {

// A pooled one-shot effect (smoke, sparks, coin pick-up burst). For now it keeps what the pool
// hands it; placing, playing and releasing the effect come with the race effects.
class EffectActivity : public engine::MonoBehaviour {
public:
    // Where to show an effect: at an object's position plus an offset, optionally attached to it.
    struct EffectSpawnParameters {
        EffectSpawnParameters() = default;
        EffectSpawnParameters(engine::Transform* transform, const engine::Vector3& offset, bool parentToTransform)
            : spawnTransform(transform), spawnOffset(offset), shouldParentToTransform(parentToTransform) {}

        engine::Transform* SpawnTransform() const { return spawnTransform.Get(); }
        engine::Vector3 SpawnOffset() const { return spawnOffset; }
        bool ParentToTransform() const { return shouldParentToTransform; }
        engine::Vector3 SpawnPoint() const { return spawnPoint; }
        void SetSpawnPoint(const engine::Vector3& point) { spawnPoint = point; }

        engine::Handle<engine::Transform> spawnTransform;
        engine::Vector3 spawnOffset;
        engine::Vector3 spawnPoint;
        bool shouldParentToTransform = false;
    };

    void Spawn(const EffectSpawnParameters& parameters) { _lastSpawn = parameters; }
    void SpawnInPoint(engine::Vector3 point) { _lastSpawnPoint = point; }

    const std::optional<EffectSpawnParameters>& LastSpawn() const { return _lastSpawn; }
    const std::optional<engine::Vector3>& LastSpawnPoint() const { return _lastSpawnPoint; }

    // The pool this effect returns to; set on the template or by the pool.
    ObjectsPool::ObjectType effectType = ObjectsPool::ObjectType::Count;

private:
    std::optional<EffectSpawnParameters> _lastSpawn;
    std::optional<engine::Vector3> _lastSpawnPoint;
};

}  // namespace game

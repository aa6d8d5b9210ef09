#pragma once

#include <optional>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/ObjectsPool.h"

namespace game {

// A pooled one-shot effect (smoke, sparks, coin pick-up burst): placed where the pool's request
// says, played once, and handed back to the pool when its particles are done, or at once when
// the run's world is cleared.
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

    static constexpr float RELEASE_AFTER_PARTICLES = 0.5f;    // s after the particle duration
    static constexpr float RELEASE_WITHOUT_PARTICLES = 2.0f;  // s

    void Awake() override;

    // Messages.
    void Spawn(const EffectSpawnParameters& parameters);
    void SpawnInPoint(engine::Vector3 point);
    void OnGameover();

    // The last placement received, for the pool's callers to inspect.
    const std::optional<EffectSpawnParameters>& LastSpawn() const { return _lastSpawn; }
    const std::optional<engine::Vector3>& LastSpawnPoint() const { return _lastSpawnPoint; }

    // The pool this effect returns to; set on the template or by the pool.
    ObjectsPool::ObjectType effectType = ObjectsPool::ObjectType::Count;
    engine::Handle<engine::ParticleSystem> pSys;  // found on creation; none for a plain effect

private:
    void StartRelease();
    engine::Routine ReleaseAfterParticles();
    engine::Routine ReleaseAfterDelay();
    void Release();

    std::optional<EffectSpawnParameters> _lastSpawn;
    std::optional<engine::Vector3> _lastSpawnPoint;
    engine::RoutineHandle _release;
};

}  // namespace game

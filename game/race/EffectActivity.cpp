/*
 * Places a pooled effect, plays its particles if it has any, and returns it to ObjectsPool after a
 * delay. Spawn and SpawnInPoint arrive as messages and start a release coroutine, while OnGameover
 * skips the wait and releases at once. The handle in _release tracks the pending coroutine, so a
 * new placement stops the old countdown first.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/EffectActivity.h"

#include "engine/core/Reflect.h"

namespace game {

using EffectSpawnParameters = EffectActivity::EffectSpawnParameters;
TR_REGISTER_NAMED(EffectActivity_EffectSpawnParameters, EffectSpawnParameters, void,
                  "EffectActivity.EffectSpawnParameters") {
    TR_FIELD(spawnTransform);
    TR_FIELD(spawnOffset);
    TR_FIELD(spawnPoint);
    TR_FIELD(shouldParentToTransform);
}

TR_REGISTER_TYPE(EffectActivity, MonoBehaviour) {
    TR_FIELD(effectType);
    TR_FIELD(pSys);
    t.Handler<&EffectActivity::Spawn>(msg::Spawn);
    t.Handler<&EffectActivity::SpawnInPoint>(msg::SpawnInPoint);
    t.Handler<&EffectActivity::OnGameover>(msg::OnGameover);
}

void EffectActivity::Awake() {
    pSys = GetComponent<ParticleSystem>();
    if (ParticleSystem* particles = pSys.Get()) particles->Stop();
}

void EffectActivity::Spawn(const EffectSpawnParameters& parameters) {
    _lastSpawn = parameters;
    Transform* self = transform();
    if (Transform* at = parameters.SpawnTransform()) {
        self->SetPositionAndRotation(at->position() + parameters.SpawnOffset(), at->rotation());
        if (parameters.ParentToTransform()) self->SetParent(at, true);
    }
    // An inactive object is still placed and remembered, but gets neither playback nor a release
    // countdown.
    if (!gameObject()->activeInHierarchy()) return;
    if (ParticleSystem* particles = pSys.Get()) {
        particles->Clear();
        particles->Play();
        StartRelease();
    } else {
        StopCoroutine(_release);
        _release = StartCoroutine(ReleaseAfterDelay());
    }
}

void EffectActivity::SpawnInPoint(Vector3 point) {
    _lastSpawnPoint = point;
    transform()->SetPosition(point);
    if (ParticleSystem* particles = pSys.Get()) particles->Play();
    if (!gameObject()->activeInHierarchy()) return;
    StartRelease();
}

void EffectActivity::OnGameover() { Release(); }

void EffectActivity::StartRelease() {
    // Without this stop, a reused effect would be released by the countdown of its previous spawn.
    StopCoroutine(_release);
    _release = pSys ? StartCoroutine(ReleaseAfterParticles()) : StartCoroutine(ReleaseAfterDelay());
}

Routine EffectActivity::ReleaseAfterParticles() {
    // A system with a duration of 1.5 s is released after 2 s in all. The handle is read again
    // after the waits because the particle system may be gone by then.
    if (ParticleSystem* particles = pSys.Get()) co_await WaitForSeconds(particles->duration);
    co_await WaitForSeconds(RELEASE_AFTER_PARTICLES);
    if (ParticleSystem* particles = pSys.Get()) particles->Stop();
    Release();
}

Routine EffectActivity::ReleaseAfterDelay() {
    co_await WaitForSeconds(RELEASE_WITHOUT_PARTICLES);
    Release();
}

void EffectActivity::Release() {
    _release = {};
    if (ObjectsPool* pools = ObjectsPool::Instance()) pools->EffectFinshed(gameObject());
}

}  // namespace game

/*
 * Switches the car's visual effects and counts near misses with a ray cast ahead of it. The
 * physics step runs the ray through two timers: one delays the count of a newly seen vehicle, the
 * other keeps a counted near miss open for a while after the ray loses it. Blinking is done by two
 * coroutines that share a pair of flags, one toggling the body and one ending the blink. Start
 * must fill the lamp list before the lights are switched, because switching walks that list.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/PlayerEffects.h"

#include "engine/core/LayerMask.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/frontend/SoundManager.h"
#include "game/progression/CarCustomizations.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"

namespace game {

// The entries keep the order of the field declarations in the header, so a new field belongs at
// the same place in both.
TR_REGISTER_TYPE(PlayerEffects, MonoBehaviour) {
    TR_FIELD(shadow);
    TR_FIELD(rearNitro);
    TR_FIELD(leftDrift);
    TR_FIELD(rightDrift);
    TR_FIELD(pD);
    TR_STATE(lightsActive);
    TR_FIELD(tunnelLights);
    TR_FIELD(draftDuration);
    TR_FIELD(draftDeltaSpeed);
    TR_FIELD(draftAcceleration);
    TR_FIELD(draftStartSource);
    TR_STATE(isInDraft);
    TR_STATE(endDraftTimer);
    TR_STATE(lastHitCollider);
    TR_FIELD(ignoreLayers);
    TR_FIELD(waitForDraftDuration);
    TR_STATE(waitForDraftTimer);
    TR_STATE(blink);
    TR_STATE(alreadyBlinking);

    t.Handler<&PlayerEffects::OnStartGame>(msg::OnStartGame);
    t.Handler<&PlayerEffects::OnStartRunning>(msg::OnStartRunning);
    t.Handler<&PlayerEffects::OnDead>(msg::OnDead);
}

void PlayerEffects::Awake() {
    // The fixed layers are added to the configured ones, so a template can make the probe skip
    // more layers but not fewer. The mask is inverted when the ray is cast.
    ignoreLayers |= engine::LayerMask::GetMask("Ignore Raycast", "Blocks", "Bonus", "Player");
}

void PlayerEffects::Start() {
    if (!pD) pD = GetComponentInParent<PlayerMovement>(true);
    ActivateNitroFx(false);

    // The list is rebuilt from the children, so lamps configured in the template are dropped.
    tunnelLights.clear();
    for (engine::Transform* child : transform()->Children())
        if (child->gameObject()->CompareTag("HeadLights")) tunnelLights.emplace_back(child->gameObject());
    OnActivateLights(false);
    if (engine::GameObject* left = leftDrift.Get()) left->SetActive(false);
    if (engine::GameObject* right = rightDrift.Get()) right->SetActive(false);

    engine::AudioSource* source = gameObject()->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->loop = false;
    source->volume = 0.9f;
    // Fully positional sound, fading linearly between the two distances below.
    source->spatialBlend = 1.0f;
    source->rolloffMode = engine::AudioRolloffMode::Linear;
    source->minDistance = 1.0f;
    source->maxDistance = 30.0f;
    if (SoundManager* sounds = SoundManager::Instance()) source->clip = sounds->pickupBackwash;
    draftStartSource = source;
    waitForDraftTimer = waitForDraftDuration;
}

void PlayerEffects::Update() {
    if (!lightsActive || tunnelLights.empty()) return;
    engine::GameObject* first = tunnelLights.front().Get();
    // The first lamp stands for the whole set: if something else switched it off while the lights
    // should be on, all are switched on again.
    if (first && !first->activeSelf()) OnActivateLights(true);
}

bool PlayerEffects::ProbeActive() const {
    const PlayerMovement* car = pD.Get();
    if (!car) return false;
    const GamePlay* race = GamePlay::Instance();
    const bool live = (race && race->GamePlayStarted) || car->isStopping;
    // The time lost for a hit is negative when no slowdown is running, so near misses do not count
    // while the car recovers from a contact.
    return live && !car->isDead && !car->nitroActive && car->timeLostForHit < 0.0f;
}

void PlayerEffects::FixedUpdate() {
    if (!ProbeActive()) {
        lastHitCollider.Reset();
        isInDraft = false;
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    const PlayerMovement* car = pD.Get();
    engine::Transform* body = car->transform();
    const engine::Vector3 position = body->position();
    const float ahead = car->WrongDirection() ? PROBE_AHEAD_WRONG_WAY : PROBE_AHEAD;
    // The ray starts 30 m ahead and is 10 m long, so it covers 30 to 40 m, or 3 to 13 m in an
    // oncoming lane. It follows the world's forward axis, so the car's yaw does not swing it into
    // a neighbouring lane.
    const engine::Vector3 origin = position + engine::Vector3::forward() * ahead + engine::Vector3::up();

    engine::RaycastHit hit;
    const bool hitSomething = engine::Physics::Raycast(origin, engine::Vector3::forward(), hit, PROBE_LENGTH,
                                                       engine::LayerMask(~ignoreLayers),
                                                       engine::QueryTriggerInteraction::Ignore);
    engine::Collider* seen = hitSomething ? hit.collider : nullptr;

    if (seen && seen != lastHitCollider.Get()) {
        // A new vehicle has to stay in the ray until the wait runs out, about 0.5 s by default,
        // before it counts. Losing it earlier restarts the wait, so a brief glimpse scores
        // nothing.
        if (waitForDraftTimer >= 0.0f) {
            waitForDraftTimer -= dt;
        } else {
            isInDraft = true;
            endDraftTimer = -1.0f;
            if (GamePlay* race = GamePlay::Instance()) race->UpdateNearMiss(1);
            lastHitCollider = seen;
            if (SoundManager* sounds = SoundManager::Instance())
                if (engine::AudioSource* source = draftStartSource.Get()) sounds->PlaySource(source, false);
        }
    } else if (seen) {
        // Still behind the vehicle counted last: the near miss stays open, however long.
        endDraftTimer = -1.0f;
        waitForDraftTimer = waitForDraftDuration;
    } else {
        // Started only when not already running; otherwise each empty step would refill it and the
        // near miss would never close.
        if (isInDraft && endDraftTimer < 0.0f) endDraftTimer = draftDuration;
        waitForDraftTimer = waitForDraftDuration;
    }

    if (endDraftTimer >= 0.0f) {
        endDraftTimer -= dt;
        if (endDraftTimer < 0.0f) {
            endDraftTimer = -1.0f;
            if (isInDraft) waitForDraftTimer = waitForDraftDuration;
            // Forgetting the collider lets the same vehicle count again later.
            lastHitCollider.Reset();
            isInDraft = false;
        }
    }
}

void PlayerEffects::ActivateNitroFx(bool active) {
    // Callers repeat the same state, so flames that already match are left untouched.
    for (const auto& flame : rearNitro)
        if (engine::ParticleSystem* system = flame.Get())
            if (system->gameObject()->activeSelf() != active) system->gameObject()->SetActive(active);
}

// Called from the car's physics step, hence the comparison before each switch. At most one skid
// mark shows, and with active false both go off.
void PlayerEffects::ShowDrift(bool left, bool active) {
    if (engine::GameObject* l = leftDrift.Get())
        if (l->activeSelf() != (left && active)) l->SetActive(left && active);
    if (engine::GameObject* r = rightDrift.Get())
        if (r->activeSelf() != (active && !left)) r->SetActive(active && !left);
}

void PlayerEffects::OnActivateLights(bool active) {
    lightsActive = active;
    for (const auto& light : tunnelLights)
        if (engine::GameObject* go = light.Get()) go->SetActive(active);
}

void PlayerEffects::BlinkCar() {
    if (alreadyBlinking) return;
    // Set before the coroutines start, because BlinkToggle leaves its loop as soon as it finds
    // this flag false.
    blink = true;
    alreadyBlinking = true;
    StartCoroutine(BlinkToggle());
    StartCoroutine(BlinkEnd());
}

void PlayerEffects::PalyerHasCollided() { CloseNearMiss(); }

void PlayerEffects::CloseNearMiss() {
    isInDraft = false;
    endDraftTimer = -1.0f;
}

void PlayerEffects::OnStartGame() {
    if (engine::GameObject* go = shadow.Get()) go->SetActive(true);
}

void PlayerEffects::OnDead() { StopBlink(); }

void PlayerEffects::StopBlink() {
    // Stops both blink coroutines, so BlinkEnd can no longer restore the body and the lines below
    // do it instead.
    StopAllCoroutines();
    // A blink cut short must not leave the body hidden or block the next blink.
    if (alreadyBlinking) SetBodyVisible(true);
    blink = false;
    alreadyBlinking = false;
}

engine::Routine PlayerEffects::BlinkToggle() {
    // The first toggle hides the body, so the blink shows at once. With 0.08 s steps over 2 s
    // there are about 25 toggles.
    bool visible = false;
    while (blink) {
        SetBodyVisible(visible);
        visible = !visible;
        co_await engine::WaitForSeconds(BLINK_STEP);
    }
}

engine::Routine PlayerEffects::BlinkEnd() {
    co_await engine::WaitForSeconds(BLINK_DURATION);
    // If both coroutines wake in the same frame, either order ends with the body shown: this line
    // overrides a toggle that ran first, and the cleared flag stops one that runs later.
    SetBodyVisible(true);
    blink = false;
    alreadyBlinking = false;
}

void PlayerEffects::SetBodyVisible(bool visible) {
    CarCustomizations* body = nullptr;
    if (const PlayerMovement* car = pD.Get()) body = car->carCust.Get();
    if (!body) body = GetComponentInChildren<CarCustomizations>(true);
    if (body) body->SetActive(visible);
}

}  // namespace game

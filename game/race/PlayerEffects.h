#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class PlayerMovement;

// The player car's feedback: nitro flames, skid marks, head-lights, the blink after a hit, and
// the forward probe that counts near misses (a vehicle counts once while it stays in the probe;
// a new count needs the probe to lose it and a short wait to run out).
class PlayerEffects : public engine::MonoBehaviour {
public:
    static constexpr float PROBE_LENGTH = 10.0f;         // m
    static constexpr float PROBE_AHEAD = 30.0f;          // m ahead of the car
    static constexpr float PROBE_AHEAD_WRONG_WAY = 3.0f;  // m ahead, in a lane of oncoming traffic
    static constexpr float BLINK_STEP = 0.08f;           // s between body toggles
    static constexpr float BLINK_DURATION = 2.0f;        // s

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void ActivateNitroFx(bool active);
    // The left skid shows for (left, active), the right one for (!left, active).
    void ShowDrift(bool left, bool active);
    void OnActivateLights(bool active);
    // Starts the blink unless one runs.
    void BlinkCar();
    // Ends a blink with the body shown.
    void StopBlink();
    // Closes an open near miss.
    void PalyerHasCollided();

    // Messages.
    void OnStartGame();
    void OnStartRunning() { lastHitCollider.Reset(); }
    void OnDead();

    // Fields, in the car template's order.
    engine::Handle<engine::GameObject> shadow;  // switched on at run start
    std::vector<engine::Handle<engine::ParticleSystem>> rearNitro;
    engine::Handle<engine::GameObject> leftDrift;
    engine::Handle<engine::GameObject> rightDrift;
    engine::Handle<PlayerMovement> pD;
    bool lightsActive = false;
    std::vector<engine::Handle<engine::GameObject>> tunnelLights;  // direct children tagged "HeadLights"
    float draftDuration = 1.7f;  // s a near miss stays open after the probe loses the car ahead
    float draftDeltaSpeed = 1.0f;     // kept for a slipstream boost; no effect on the motion
    float draftAcceleration = 1.0f;
    engine::Handle<engine::AudioSource> draftStartSource;
    bool isInDraft = false;
    float endDraftTimer = -1.0f;  // s
    engine::Handle<engine::Collider> lastHitCollider;
    uint32_t ignoreLayers = 0;  // layer bits the probe skips (besides the fixed ones added at creation)
    float waitForDraftDuration = 0.5f;  // s between a closed near miss and the next count
    float waitForDraftTimer = -1.0f;
    bool blink = false;
    bool alreadyBlinking = false;

private:
    engine::Routine BlinkToggle();
    engine::Routine BlinkEnd();
    void SetBodyVisible(bool visible);
    void CloseNearMiss();
    bool ProbeActive() const;
};

}  // namespace game

/*
 * Drives a looping engine sound from the car's forward speed and plays short hit and nitro clips
 * on a small pool of sources. Awake creates the sources that are not already there, and Start
 * looks for the car among the parents. Update then starts the loop, sets its pitch and runs the
 * restart timer, while message handlers stop the loop or change its volume between updates.
 * Pausing of master time holds back both the start of the loop and the timer.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/PlayerSounds.h"

#include <algorithm>

#include "engine/core/Reflect.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/SoundManager.h"
#include "game/race/PlayerMovement.h"

namespace game {

TR_REGISTER_TYPE(PlayerSounds, MonoBehaviour) {
    TR_FIELD(playerSources);
    TR_FIELD(engineSource);
    TR_STATE(engineSourceDelayTimer);
    TR_FIELD(playerKinematics);
    TR_FIELD(minEnginePitch);

    t.Handler<&PlayerSounds::PlayPlayerSound>(msg::PlayPlayerSound);
    t.Handler<&PlayerSounds::OnStartGame>(msg::OnStartGame);
    t.Handler<&PlayerSounds::OnChangePlayerCar>(msg::OnChangePlayerCar);
    t.Handler<&PlayerSounds::OnPausePlayerEngine>(msg::OnPausePlayerEngine);
    t.Handler<&PlayerSounds::OnRestartPlayerEngine>(msg::OnRestartPlayerEngine);
    t.Handler<&PlayerSounds::UpdatePlayerEngineVolume>(msg::UpdatePlayerEngineVolume);
}

void PlayerSounds::Awake() {
    // A copy of a car that has already woken brings its sources along.
    if (playerSources.empty()) {
        for (int i = 0; i < ONE_SHOT_SOURCES; ++i) {
            engine::AudioSource* s = gameObject()->AddComponent<engine::AudioSource>();
            s->playOnAwake = false;
            s->loop = false;
            s->volume = 1.0f;
            s->spatialBlend = 1.0f;
            s->rolloffMode = engine::AudioRolloffMode::Linear;
            s->minDistance = 10.0f;
            s->maxDistance = 150.0f;
            playerSources.emplace_back(s);
        }
    }
    // Checked apart from the one-shot pool, so either can be present without the other. The loop
    // is created at volume 0 and is heard only once a handler or the timer in Update raises it.
    if (!engineSource) {
        engine::AudioSource* s = gameObject()->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        s->loop = true;
        s->volume = 0.0f;
        s->pitch = minEnginePitch;
        s->spatialBlend = 1.0f;
        s->rolloffMode = engine::AudioRolloffMode::Linear;
        s->minDistance = 1.0f;
        s->maxDistance = 60.0f;
        if (SoundManager* sounds = SoundManager::Instance()) s->clip = sounds->engineLoop;
        engineSource = s;
    }
}

void PlayerSounds::Start() {
    if (!playerKinematics) playerKinematics = GetComponentInParent<PlayerMovement>(true);
}

void PlayerSounds::Update() {
    engine::AudioSource* engine = engineSource.Get();
    if (!engine) return;
    const PlayerMovement* car = playerKinematics.Get();
    const float speed = car ? car->Speed() : 0.0f;
    const bool dead = car && car->isDead;
    const TimeSource* master = TimeManager::Master();
    const bool paused = master && master->IsPaused();

    // Stopping the loop elsewhere is not final: it starts again here as soon as the car moves
    // forward, is alive and time is not paused.
    if (speed > 0.0f && !engine->isPlaying() && !dead && !paused)
        if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySource(engine, false);
    // A dead car's loop is not stopped, only dropped to the lowest pitch. Otherwise pitch rises
    // linearly: with a minimum of 0.5, 60 m/s gives 0.5 + 60 x 0.015 = 1.4, and the 2.4 ceiling is
    // reached near 127 m/s.
    if (dead)
        engine->pitch = minEnginePitch;
    else if (engine->isPlaying())
        engine->pitch = std::clamp(minEnginePitch + speed * PITCH_PER_SPEED, minEnginePitch, MAX_ENGINE_PITCH);

    // A negative timer means idle. On crossing zero it is put back to -1, so the volume is raised
    // once per countdown; without a master time source it does not advance.
    if (engineSourceDelayTimer >= 0.0f && !paused) {
        engineSourceDelayTimer -= master ? master->DeltaTime() : 0.0f;
        if (engineSourceDelayTimer < 0.0f) {
            engineSourceDelayTimer = -1.0f;
            engine->volume = 1.0f;
        }
    }
}

void PlayerSounds::PlayPlayerSound(PlayerSoundsType type) {
    SoundManager* sounds = SoundManager::Instance();
    if (!sounds) return;
    engine::AudioSource* free = SoundManager::FreeAudioSource(playerSources);
    if (!free) return;
    // Every type other than Hit gets the nitro clip, so a new sound type needs its own case here.
    free->clip = type == PlayerSoundsType::Hit ? sounds->bang : sounds->nitroStartClip;
    sounds->PlaySource(free, false);
}

// Only the start of the boost is heard; its end plays nothing.
void PlayerSounds::OnNitroActive(bool active) {
    if (active) PlayPlayerSound(PlayerSoundsType::Nitro);
}

void PlayerSounds::OnBackwashActive(bool active) {
    if (active) PlayPlayerSound(PlayerSoundsType::Nitro);
}

void PlayerSounds::OnPausePlayerEngine() { UpdatePlayerEngineVolume(0.0f); }

void PlayerSounds::OnRestartPlayerEngine() { UpdatePlayerEngineVolume(1.0f); }

void PlayerSounds::UpdatePlayerEngineVolume(float volume) {
    if (engine::AudioSource* engine = engineSource.Get()) engine->volume = volume;
}

// The loop is left stopped at full volume and lowest pitch, ready for Update to start it when the
// car moves.
void PlayerSounds::OnStartGame() {
    engine::AudioSource* engine = engineSource.Get();
    if (!engine) return;
    engine->Stop();
    engine->volume = 1.0f;
    engine->pitch = minEnginePitch;
}

void PlayerSounds::OnChangePlayerCar() {
    engine::AudioSource* engine = engineSource.Get();
    if (!engine) return;
    engine->Stop();
    engine->pitch = minEnginePitch;
    engineSourceDelayTimer = ENGINE_RESTART_DELAY;
    engine->volume = 1.0f;
}

}  // namespace game

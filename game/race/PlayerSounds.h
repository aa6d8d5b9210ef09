#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class PlayerMovement;

// The car's engine loop (its pitch follows the speed) and its one-shot hit and nitro sounds.
class PlayerSounds : public engine::MonoBehaviour {
public:
    enum class PlayerSoundsType : int32_t { Hit = 0, Nitro = 1 };

    static constexpr int ONE_SHOT_SOURCES = 3;
    static constexpr float MAX_ENGINE_PITCH = 2.4f;
    static constexpr float PITCH_PER_SPEED = 0.015f;  // per m/s
    static constexpr float ENGINE_RESTART_DELAY = 1.0f;  // s of quiet engine after a car change

    void Awake() override;
    void Start() override;
    void Update() override;

    // The first free one-shot source plays the hit or the nitro clip; none free, nothing plays.
    void PlayPlayerSound(PlayerSoundsType type);
    void OnNitroActive(bool active);
    void OnBackwashActive(bool active);
    void OnPausePlayerEngine();
    void OnRestartPlayerEngine();
    void UpdatePlayerEngineVolume(float volume);

    // Messages.
    void OnStartGame();
    void OnChangePlayerCar();

    std::vector<engine::Handle<engine::AudioSource>> playerSources;  // one-shots
    engine::Handle<engine::AudioSource> engineSource;                // the loop
    float engineSourceDelayTimer = -1.0f;                            // s
    engine::Handle<PlayerMovement> playerKinematics;
    float minEnginePitch = 0.5f;
};

}  // namespace game

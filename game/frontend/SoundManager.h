#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/ObjectsPool.h"
#include "game/foundation/Singleton.h"
#include "game/frontend/FxSoundSource.h"

namespace game {
class CustomToggle;
class PlayerSounds;
}  // namespace game

namespace game {

// Every game-wide audio channel: menu music, race music with its ducking fade, short effects
// and the ending-time warning, and the player's music and sound switches (stored under "sm_mu"
// and "sm_sf", 1 on, 0 off). It plays nothing by itself except the menu music at start; when a
// channel's sources are all busy the sound is dropped. It sits under the level root, which
// broadcasts the race clock's "OnPause" and "OnResume" to it.
class SoundManager : public Singleton<SoundManager> {
public:
    enum class GeneralGameSounds : int32_t { BackFromBoost = 0, MissionCompleted = 1 };

    static constexpr const char* MUSIC_KEY = "sm_mu";
    static constexpr const char* SOUNDS_KEY = "sm_sf";
    static constexpr float DUCKED_MUSIC_VOLUME = 0.1f;
    static constexpr float FADE_SPEED = 0.6f;  // volume per second of engine time
    static constexpr int INTERFACE_SOURCES = 20;

    // Its own creation step, without the singleton registration: found by the scene search.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // First free source of the list (not playing), or none.
    static engine::AudioSource* FreeAudioSource(const std::vector<engine::Handle<engine::AudioSource>>& list);
    static int FreeAudioSourceInt(const std::vector<engine::Handle<engine::AudioSource>>& list);
    FxSoundSource* FreeFxSoundSource();

    // Restarts the source from 0, or while the race clock is paused plays its clip once at the
    // main camera when asked to and sounds are on; a source is muted while sounds are off.
    void PlaySource(engine::AudioSource* source, bool bPlayInPause);

    void Click();
    void PlayCheckpointSound();
    void PlayMetersOk();
    void PlayGeneralGameSound(GeneralGameSounds type);
    void PlayBonusCollected(ObjectsPool::ObjectType bonusType);
    void PlayEndingTimeSound();
    void StopEndingTimeSound();
    void PauseEndingTimeSound(bool inPause);
    void StopSource(engine::AudioSource* source);
    void CheckForMusicDownVolume(engine::AudioSource* source) const;

    void PlayMusicSource(engine::AudioSource* source);
    void PlayOffGameMusic();
    void StopOffGameMusic() { StopMusicSource(); }
    void PlayInGameMusic();
    bool IsInGameMusicPlaying() const;
    void ResetIngameMusic();
    void StopAllSources();
    void StopMusicSource();
    void UpdateMusicOnOff();
    // Re-checks the music channels after the application comes back.
    void UpdateDeviceMusicPlaying() { UpdateMusicOnOff(); }
    void ToggleMusicOnOff();
    void ToggleSoundsOnOff();

    // Race-music ducking: down fades to 0.1, up back to 1.0, at 0.6 per second.
    void bgVolumeControl(bool down);

    void OnPause();
    void OnResume();
    void PauseMusicForced();
    void ResumeForced() { OnResume(); }
    void PlayerIsDead() {}
    // The race music's volume is carried to the car's engine.
    void UpdatePlayerEngine(float volume);

    float MusicVolume() const { return musicVol; }
    void SetMusicVolume(float v) { musicVol = v; }
    bool MusicOn() const { return musicOn; }
    bool SoundsOn() const { return soundsOn; }
    bool IsMusicDownActive() const { return isMusicDownActive; }
    bool IsFading() const { return changeBgVolume; }
    engine::AudioClip* MusicClip() const { return musicClip.Get(); }
    engine::AudioSource* OldMusic() const { return oldMusic.Get(); }

    // Clips, set in the scene.
    engine::Handle<engine::AudioClip> reachedMileStone;
    engine::Handle<engine::AudioClip> missionCompleted;
    engine::Handle<engine::AudioClip> pickupBackwash;
    engine::Handle<engine::AudioClip> pickupCoin;
    engine::Handle<engine::AudioClip> nitroStartClip;
    engine::Handle<engine::AudioClip> metersGood;
    engine::Handle<engine::AudioClip> backToNormal;
    engine::Handle<engine::AudioClip> musicMainMenu;
    engine::Handle<engine::AudioClip> click;
    engine::Handle<engine::AudioClip> timeOutClip;
    engine::Handle<engine::AudioClip> engineLoop;
    engine::Handle<engine::AudioClip> bang;
    // The world's race music; the world records hand it over untyped, so it is checked when used.
    engine::Handle<engine::Object> ingameMusic;

    int32_t fxSourcesNum = 2;
    int32_t gameSourcesNumber = 5;
    float offGameBaseVolume = 1.0f;
    bool pauseMusic = true;
    bool useLevelRootToFindSources = true;

    // The options pop-up's switches; they show the two settings.
    engine::Handle<CustomToggle> musicTgl;
    engine::Handle<CustomToggle> soundTgl;
    // The car's engine, which follows the race music's fade; found by the tag "Player" when missing.
    engine::Handle<PlayerSounds> playerEngineSound;

    // Channels, made at creation; not registered, since a copy makes its own.
    std::vector<FxSoundSource> fxSources;
    std::vector<engine::Handle<engine::AudioSource>> gameSoundsSources;
    std::vector<engine::Handle<engine::AudioSource>> interfaceSources;
    engine::Handle<engine::AudioSource> musicSource;
    engine::Handle<engine::AudioSource> jingleSource;
    engine::Handle<engine::AudioSource> endingTimeSource;
    engine::Handle<engine::AudioSource> bgSource;
    engine::Handle<engine::AudioSource> bonusSource;
    engine::Handle<engine::AudioSource> metersSource;

private:
    struct PausedState {
        bool wasPlaying = false;
        float timePlayed = 0.0f;
    };

    engine::AudioSource* MakeSource(float volume, bool loop);
    bool RaceClockPaused() const;
    bool IsMusic(const engine::AudioSource* s) const;
    // Music sources are looked for under the level root, or under every root of the loaded scenes.
    const std::vector<engine::AudioSource*>& CollectSources();
    void Record(engine::AudioSource* s);
    void PauseForBackground();

    float musicVol = 1.0f;
    bool musicOn = true;
    bool soundsOn = true;
    engine::Handle<engine::AudioClip> musicClip;
    engine::Handle<engine::AudioSource> oldMusic;
    float lastMusicTime = 0.0f;
    float endingTimeTime = 0.0f;
    bool changeBgVolume = false;
    bool isMusicDownActive = false;
    float fadeStartTime = -1.0f;
    float startVolume = 1.0f;
    float finalVolume = DUCKED_MUSIC_VOLUME;
    // Effect sources at the last pause, by instance id (wasPlaying and timePlayed together).
    std::unordered_map<int64_t, PausedState> _paused;
    std::vector<engine::AudioSource*> _collected;
};

}  // namespace game

/*
 * Plays the game's effects and music through sources made in Awake and keeps them in step with
 * pausing and the two on/off preferences. Effects take an idle source from a pool and go through
 * PlaySource. Music is recognised by its clip, musicClip, not by its source, so stopping, muting
 * and pausing find it by comparing clips. OnPause records where the other sources were, and
 * OnResume continues those that were playing. Update fades the in-game music and the player's
 * engine sound together.
 */
#include "game/foundation/GameMessages.h"
#include "game/frontend/SoundManager.h"

#include <string>

#include "engine/audio/AudioRegistry.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/CustomToggle.h"
#include "game/race/PlayerSounds.h"
#include "game/track/LevelManager.h"

namespace game {

TR_REGISTER_TYPE(SoundManager, MonoBehaviour) {
    SoundManager::DescribeSingleton(t);
    TR_FIELD(reachedMileStone);
    TR_FIELD(missionCompleted);
    TR_FIELD(pickupBackwash);
    TR_FIELD(pickupCoin);
    TR_FIELD(nitroStartClip);
    TR_FIELD(metersGood);
    TR_FIELD(backToNormal);
    TR_FIELD(musicMainMenu);
    TR_FIELD(click);
    TR_FIELD(timeOutClip);
    TR_FIELD(engineLoop);
    TR_FIELD(bang);
    TR_FIELD(ingameMusic);
    TR_FIELD(fxSourcesNum);
    TR_FIELD(gameSourcesNumber);
    TR_FIELD(offGameBaseVolume);
    TR_FIELD(pauseMusic);
    TR_FIELD(useLevelRootToFindSources);
    TR_FIELD(musicTgl);
    TR_FIELD(soundTgl);
    TR_FIELD(playerEngineSound);
    t.Handler<&SoundManager::OnPause>(msg::OnPause);
    t.Handler<&SoundManager::OnResume>(msg::OnResume);
    t.Handler<&SoundManager::PlayerIsDead>(msg::PlayerIsDead);
}

AudioSource* SoundManager::MakeSource(float volume, bool loop) {
    auto* s = gameObject()->AddComponent<AudioSource>();
    s->volume = volume;
    s->loop = loop;
    s->playOnAwake = false;
    return s;
}

void SoundManager::Awake() {
    // Both preferences count as on until the player has stored a choice, because the default is 1.
    musicOn = PlayerPrefs::GetInt(MUSIC_KEY, 1) == 1;
    soundsOn = PlayerPrefs::GetInt(SOUNDS_KEY, 1) == 1;
    if (CustomToggle* toggle = musicTgl.Get()) toggle->SetEnable(musicOn);
    if (CustomToggle* toggle = soundTgl.Get()) toggle->SetEnable(soundsOn);

    fxSources.clear();
    for (int32_t i = 0; i < fxSourcesNum; ++i) {
        GameObject* go = GameObject::Create("FxSoundSource_" + std::to_string(i), gameObject()->scene());
        // Each effect source gets a child object of its own, while those from MakeSource all sit
        // on this object.
        go->transform()->SetParent(transform(), false);
        auto* s = go->AddComponent<AudioSource>();
        s->loop = false;
        s->volume = 10.0f;  // heard as full volume: a source's volume tops out at 1
        s->minDistance = 25.0f;
        s->maxDistance = 150.0f;
        s->playOnAwake = false;
        fxSources.push_back(FxSoundSource{go, s});
    }
    interfaceSources.clear();
    for (int i = 0; i < INTERFACE_SOURCES; ++i) interfaceSources.emplace_back(MakeSource(1.0f, false));
    musicSource = MakeSource(1.0f, true);
    // Puts the source under the mixer's music level, so the music volume setting scales it.
    musicSource->group = AudioGroup::Music;
    jingleSource = MakeSource(1.0f, false);
    jingleSource->group = AudioGroup::Music;
    endingTimeSource = MakeSource(1.0f, false);
    endingTimeSource->clip = timeOutClip;
    bgSource = MakeSource(1.0f, false);
    bonusSource = MakeSource(1.0f, false);
    metersSource = MakeSource(1.0f, false);
    startVolume = bgSource->volume;
    finalVolume = DUCKED_MUSIC_VOLUME;
    gameSoundsSources.clear();
    for (int32_t i = 0; i < gameSourcesNumber; ++i) gameSoundsSources.emplace_back(MakeSource(1.0f, false));
    _collected.reserve(64);
}

void SoundManager::Start() {
    if (bgSource) startVolume = bgSource->volume;
    PlayOffGameMusic();
}

// Without a master clock, as outside a race, nothing counts as paused.
bool SoundManager::RaceClockPaused() const {
    TimeSource* master = TimeManager::Master();
    return master && master->IsPaused();
}

bool SoundManager::IsMusic(const AudioSource* s) const {
    AudioClip* music = musicClip.Get();
    // While musicClip is null nothing is music, so a source with no clip is not taken for it
    // either.
    return music && s->clip.Get() == music;
}

// ---- channels ----

AudioSource* SoundManager::FreeAudioSource(const std::vector<Handle<AudioSource>>& list) {
    // Null means the whole pool is busy. Callers then drop the new sound instead of cutting one
    // short.
    int i = FreeAudioSourceInt(list);
    return i < 0 ? nullptr : list[static_cast<size_t>(i)].Get();
}

int SoundManager::FreeAudioSourceInt(const std::vector<Handle<AudioSource>>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        AudioSource* s = list[i].Get();
        if (s && !s->isPlaying()) return static_cast<int>(i);
    }
    return -1;
}

FxSoundSource* SoundManager::FreeFxSoundSource() {
    // The pointer leads into fxSources and holds only until that vector changes.
    for (FxSoundSource& fx : fxSources)
        if (fx.s && !fx.s->isPlaying()) return &fx;
    return nullptr;
}

void SoundManager::PlaySource(AudioSource* source, bool bPlayInPause) {
    if (!source) return;
    if (RaceClockPaused()) {
        // With the race clock paused the source itself is not started. A sound allowed in a pause
        // plays as a separate clip at the camera, or at the origin if there is none; other sounds
        // are dropped.
        if (bPlayInPause && soundsOn) {
            Camera* camera = Camera::main();
            Vector3 at = camera ? camera->transform()->position() : Vector3();
            float timeScale = Time::timeScale();
            // Time runs at normal speed just while the clip is started, and the earlier scale must
            // be put back or the paused game would move again.
            Time::SetTimeScale(1.0f);
            AudioSource::PlayClipAtPoint(source->clip.Get(), at, 1.0f);
            Time::SetTimeScale(timeScale);
        }
    } else {
        source->SetTime(0.0f);
        source->Play();
    }
    // The source still runs when sounds are off, only unheard. This never clears mute;
    // ToggleSoundsOnOff does that.
    if (!soundsOn) source->mute = true;
}

// ---- effects ----

void SoundManager::Click() {
    if (AudioSource* s = FreeAudioSource(interfaceSources)) {
        s->clip = click;
        // Passing true lets clicks be heard in menus that open over a paused race.
        PlaySource(s, true);
    }
}

void SoundManager::PlayCheckpointSound() {
    if (AudioSource* s = FreeAudioSource(interfaceSources)) {
        s->clip = reachedMileStone;
        PlaySource(s, false);
    }
}

void SoundManager::PlayMetersOk() {
    if (!metersSource) return;
    metersSource->clip = metersGood;
    PlaySource(metersSource, false);
}

void SoundManager::PlayGeneralGameSound(GeneralGameSounds type) {
    AudioSource* s = FreeAudioSource(gameSoundsSources);
    if (!s) return;
    s->clip = type == GeneralGameSounds::BackFromBoost ? backToNormal : missionCompleted;
    CheckForMusicDownVolume(s);
    PlaySource(s, false);
}

void SoundManager::PlayBonusCollected(ObjectsPool::ObjectType bonusType) {
    AudioSource* s = FreeAudioSource(gameSoundsSources);
    if (!s) return;
    if (bonusType == ObjectsPool::ObjectType::BonusCoin) s->clip = pickupCoin;
    CheckForMusicDownVolume(s);
    PlaySource(s, false);
}

void SoundManager::CheckForMusicDownVolume(AudioSource* source) const {
    // Set on every play because the pool's sources are reused: one last played at half volume
    // during ducking would otherwise stay quiet.
    if (source) source->volume = isMusicDownActive ? 0.5f : 1.0f;
}

void SoundManager::PlayEndingTimeSound() {
    if (!endingTimeSource) return;
    endingTimeSource->clip = timeOutClip;
    endingTimeSource->SetTime(0.0f);
    PlaySource(endingTimeSource, false);
}

void SoundManager::Record(AudioSource* s) {
    // Keyed by instance id; a second record of the same source overwrites the first.
    PausedState& state = _paused[s->GetInstanceID()];
    state.timePlayed = s->time();
    state.wasPlaying = s->isPlaying();
}

void SoundManager::StopSource(AudioSource* source) {
    // Notes position and state without touching playback, which is why StopEndingTimeSound makes
    // its own Stop call.
    if (source) Record(source);
}

void SoundManager::StopEndingTimeSound() {
    AudioSource* s = endingTimeSource.Get();
    if (!s) return;
    StopSource(s);
    // Leaving a run silences the warning; a resume must not bring it back either.
    s->Stop();
    _paused[s->GetInstanceID()].wasPlaying = false;
}

void SoundManager::PauseEndingTimeSound(bool inPause) {
    AudioSource* s = endingTimeSource.Get();
    if (!s) return;
    if (inPause) {
        // Kept apart from the _paused records. Zero means there is nothing to continue, so a
        // warning that had not begun stays silent.
        endingTimeTime = s->time();
        StopSource(s);
    } else if (endingTimeTime != 0.0f) {
        // Continues where it was rather than from the start.
        if (RaceClockPaused()) {
            PlaySource(s, false);
        } else {
            s->SetTime(endingTimeTime);
            s->Play();
            if (!soundsOn) s->mute = true;
        }
        endingTimeTime = 0.0f;
    }
}

// ---- music ----

const std::vector<AudioSource*>& SoundManager::CollectSources() {
    // One buffer is reused, so the returned list is good only until the next call.
    _collected.clear();
    LevelManager* level = LevelManager::Instance();
    if (level && useLevelRootToFindSources) {
        // With a level present and the option set, only sources under the level's root are
        // gathered; otherwise those of all scenes except libraries are.
        level->gameObject()->GetComponentsInChildren(_collected, true);
        return _collected;
    }
    if (!Runtime::Exists()) return _collected;
    for (const auto& scene : Runtime::Current().Scenes()) {
        if (scene->isLibrary()) continue;
        for (GameObject* root : scene->RootObjects()) root->GetComponentsInChildren(_collected, true);
    }
    return _collected;
}

void SoundManager::PlayMusicSource(AudioSource* source) {
    if (!source) return;
    // Stopped first, so two pieces never overlap; if it is the same source, it simply starts over.
    if (AudioSource* old = oldMusic.Get()) old->Stop();
    source->SetTime(0.0f);
    source->Play();
    oldMusic = source;
    lastMusicTime = 0.0f;
    // Started and then paused, so music chosen during a pause waits at its beginning until
    // OnResume.
    if (RaceClockPaused() && pauseMusic) source->Pause();
    if (!musicOn) source->mute = true;
}

void SoundManager::PlayOffGameMusic() {
    // Must run while musicClip still names the old music, since that is how it finds the sources
    // to stop.
    StopMusicSource();
    musicClip = musicMainMenu;
    if (musicSource) musicSource->clip = musicMainMenu;
    PlayMusicSource(musicSource);
    musicVol = offGameBaseVolume;
    // Applies musicVol and the on/off choice to the sources that now carry the menu clip.
    UpdateMusicOnOff();
}

void SoundManager::PlayInGameMusic() {
    StopMusicSource();
    musicClip = nullptr;
    StopAllSources();
    // Gives null if the handle is empty or holds something other than an audio clip.
    auto* music = dynamic_cast<AudioClip*>(ingameMusic.Get());
    if (bgSource) {
        bgSource->clip = music;
        bgSource->loop = true;
        // Cleared here because PlayMusicSource only ever sets mute, when music is off.
        bgSource->mute = false;
    }
    musicClip = music;
    PlayMusicSource(bgSource);
}

bool SoundManager::IsInGameMusicPlaying() const { return bgSource && bgSource->isPlaying(); }

void SoundManager::ResetIngameMusic() {
    // The fade is ended before the volume is restored, or the next Update would overwrite the 1.
    changeBgVolume = false;
    isMusicDownActive = false;
    if (bgSource) bgSource->volume = 1.0f;
    StopMusicSource();
}

void SoundManager::StopAllSources() {
    // Covers the effect pool and the jingle only; interface, game, meters and ending-time sources
    // play on.
    for (FxSoundSource& fx : fxSources)
        if (fx.s) fx.s->Stop();
    if (jingleSource) jingleSource->Stop();
}

void SoundManager::StopMusicSource() {
    // Read before the Stop calls below, while the source still has its position.
    if (AudioSource* old = oldMusic.Get()) lastMusicTime = old->time();
    if (!musicClip) return;
    for (AudioSource* s : CollectSources())
        if (IsMusic(s)) s->Stop();
}

void SoundManager::UpdateMusicOnOff() {
    if (!musicClip) return;
    for (AudioSource* s : CollectSources()) {
        if (!IsMusic(s)) continue;
        s->volume = musicVol;
        s->mute = !musicOn;
    }
}

void SoundManager::ToggleMusicOnOff() {
    musicOn = !musicOn;
    PlayerPrefs::SetInt(MUSIC_KEY, musicOn ? 1 : 0);
    PlayerPrefs::Save();
    if (CustomToggle* toggle = musicTgl.Get()) toggle->SetEnable(musicOn);
    UpdateMusicOnOff();
}

void SoundManager::ToggleSoundsOnOff() {
    soundsOn = !soundsOn;
    PlayerPrefs::SetInt(SOUNDS_KEY, soundsOn ? 1 : 0);
    PlayerPrefs::Save();
    if (CustomToggle* toggle = soundTgl.Get()) toggle->SetEnable(soundsOn);
    // Music follows its own switch and is left out, as are sources that have no clip.
    for (AudioSource* s : CollectSources())
        if (s->clip && !IsMusic(s)) s->mute = !soundsOn;
}

// ---- ducking ----

void SoundManager::bgVolumeControl(bool down) {
    isMusicDownActive = down;
    fadeStartTime = Time::time();
    changeBgVolume = true;
    // Starts from the present volume, so reversing a fade halfway continues without a jump.
    startVolume = bgSource ? bgSource->volume : 1.0f;
    finalVolume = down ? DUCKED_MUSIC_VOLUME : 1.0f;
}

void SoundManager::Update() {
    if (!changeBgVolume || RaceClockPaused() || !bgSource) return;
    float elapsed = Time::time() - fadeStartTime;
    // Worked out from the start of the fade rather than added up frame by frame, so the frame rate
    // does not change its speed.
    float volume = isMusicDownActive ? startVolume - FADE_SPEED * elapsed : startVolume + FADE_SPEED * elapsed;
    // The last step may overshoot, so the volume is set exactly to the target and the fade ends.
    if ((isMusicDownActive && volume <= finalVolume) || (!isMusicDownActive && volume >= finalVolume)) {
        volume = finalVolume;
        changeBgVolume = false;
    }
    bgSource->volume = volume;
    UpdatePlayerEngine(volume);
}

void SoundManager::UpdatePlayerEngine(float volume) {
    // The car is looked up only while the handle is empty and then remembered. With no car in the
    // scene the engine volume is skipped.
    if (!playerEngineSound)
        if (GameObject* car = GameObject::FindWithTag("Player")) playerEngineSound = car->GetComponent<PlayerSounds>();
    if (PlayerSounds* engineSound = playerEngineSound.Get()) engineSound->UpdatePlayerEngineVolume(volume);
}

// ---- pausing ----

void SoundManager::OnPause() {
    if (AudioSource* old = oldMusic.Get()) lastMusicTime = old->time();
    // Drops the records of an earlier pause, so OnResume cannot revive a source from then.
    _paused.clear();
    for (AudioSource* s : AudioRegistry::Sources()) {
        if (!IsMusic(s)) {
            Record(s);
            // Recorded before it is paused, since pausing would change whether it counts as
            // playing. Music gets no record; lastMusicTime serves for it.
            s->Pause();
        } else if (pauseMusic) {
            s->Pause();
        }
    }
}

void SoundManager::PauseMusicForced() {
    // Pauses the music even when pauseMusic is off, which OnPause alone would not do.
    if (AudioSource* old = oldMusic.Get()) old->Pause();
    OnPause();
}

void SoundManager::OnResume() {
    for (AudioSource* s : AudioRegistry::Sources()) {
        if (!IsMusic(s)) {
            auto it = _paused.find(s->GetInstanceID());
            // Sources that were silent at the pause, or were first seen after it, stay as they
            // are.
            if (it == _paused.end() || !it->second.wasPlaying) continue;
            // A voice that is still held just continues. One that was stopped meanwhile is started
            // again at the recorded time.
            if (s->voice().playing) {
                s->UnPause();
            } else {
                s->SetTime(it->second.timePlayed);
                s->Play();
            }
        } else if (pauseMusic && !s->isPlaying()) {
            if (s->voice().playing) {
                s->UnPause();
            } else {
                s->SetTime(lastMusicTime);
                s->Play();
            }
        }
    }
}

void SoundManager::PauseForBackground() {
    for (AudioSource* s : AudioRegistry::Sources()) {
        // Nothing is recorded here, so if the race was already paused, the states OnPause noted
        // remain for OnResume.
        if (!IsMusic(s)) {
            s->Pause();
        } else if (pauseMusic) {
            s->Pause();
            lastMusicTime = s->time();
        }
    }
}

void SoundManager::OnApplicationPause(bool paused) {
    // Coming back to the application with the race still paused pauses the sources again, so they
    // stay silent until the player resumes.
    if (paused || RaceClockPaused()) PauseForBackground();
}

}  // namespace game

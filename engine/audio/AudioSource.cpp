/*
 * Controls playback for one sound source and works out how loud it is heard. Changes of activation
 * or enabling lead to Refresh, which lists the source in AudioRegistry or stops and removes it;
 * Play and PlayOneShot refuse to run unless it is listed. Play, Pause, SetTime and Stop only
 * change the state in _voice, which an output reads together with GainAt. One-shots live in the
 * registry's shared pool and point back to this source, so they are paused and stopped along with
 * it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

// Only the settings are registered; playback state such as _voice, _listed and _timeSet is left
// out.
TR_REGISTER_TYPE(AudioSource, Behaviour) {
    TR_FIELD(clip);
    TR_FIELD(volume);
    TR_FIELD(pitch);
    TR_FIELD(loop);
    TR_FIELD(mute);
    TR_FIELD(playOnAwake);
    TR_FIELD(spatialBlend);
    TR_FIELD(minDistance);
    TR_FIELD(maxDistance);
    TR_FIELD(rolloffMode);
    TR_FIELD(priority);
    TR_FIELD(group);
}

// One-shots hold a plain pointer to their owner, so they must end before it does.
AudioSource::~AudioSource() {
    AudioRegistry::StopOneShots(this);
    if (_listed) AudioRegistry::Remove(this);
}

void AudioSource::OnHierarchyActiveChanged(bool active) {
    _hierarchyActive = active;
    Refresh();
}

void AudioSource::OnEnabledChanged() { Refresh(); }

void AudioSource::Refresh() {
    bool listed = _hierarchyActive && enabled() && !IsDestroyPending();
    // Acts only on a change, so repeated notices neither restart the clip nor list the source
    // twice.
    if (listed == _listed) return;
    // Set before Play is called below, since Play turns away a source that is not listed.
    _listed = listed;
    if (listed) {
        AudioRegistry::Add(this);
        if (playOnAwake && clip) Play();
    } else {
        Stop();
        AudioRegistry::Remove(this);
    }
}

void AudioSource::SetTime(float seconds) {
    // While playing, the limit comes from the clip being heard, as the clip field may have been
    // given another since.
    AudioClip* c = _voice.playing ? _voice.clip.Get() : clip.Get();
    double length = c ? c->lengthAsDouble() : 0.0;
    double t = std::clamp(static_cast<double>(seconds), 0.0, length);
    // With a 3 s clip, SetTime(5) is clamped to 3, the very end: a playing voice goes back to 0,
    // while a stopped one keeps 3 and Play then starts it from 0.
    if (_voice.playing && t >= length) t = 0.0;
    _voice.time = t;
    _timeSet = true;
    if (_voice.playing) {
        ++_voice.startCount;  // a seek: the output restarts its copy from here
        _voice.startFrame = Time::frameCount();
    }
}

void AudioSource::Play() {
    // Another component's OnEnable may run before this one hears of the activation.
    if (!_listed && enabled() && gameObject() && gameObject()->activeInHierarchy() && !IsDestroyPending()) {
        _hierarchyActive = true;
        Refresh();
    }
    if (!_listed) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    AudioClip* c = clip.Get();
    if (!c) {
        // Playing with no clip ends the source's own voice but leaves its one-shots running.
        _voice.Stop();
        return;
    }
    double from = _timeSet ? _voice.time : 0.0;
    if (from >= c->lengthAsDouble()) from = 0.0;
    _timeSet = false;
    _voice.Start(c, from, Time::frameCount());
}

void AudioSource::Pause() {
    if (_voice.playing) _voice.paused = true;
    // A later Play starts from 0 even if SetTime came before the pause. The position of a playing
    // voice is kept in _voice.time, so UnPause still goes on from there.
    _timeSet = false;
    AudioRegistry::PauseOneShots(this, true);
}

void AudioSource::UnPause() {
    if (_voice.playing) _voice.paused = false;
    AudioRegistry::PauseOneShots(this, false);
}

void AudioSource::Stop() {
    _voice.Stop();
    _timeSet = false;
    AudioRegistry::StopOneShots(this);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot was called with a null AudioClip.");
        return;
    }
    if (!_listed) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    // The result is ignored: with the pool full, the sound is dropped without a log line.
    AudioRegistry::StartOneShot(this, oneShot, volumeScale, Time::frameCount());
}

void AudioSource::PlayClipAtPoint(AudioClip* clip, const Vector3& position, float volume) {
    if (!clip) return;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = clip;
    source->spatialBlend = 1.0f;
    source->volume = volume;
    // The clip is still empty while AddComponent runs, so playOnAwake has nothing to start and
    // this call does it.
    source->Play();
    AudioRegistry::AddTemporary(source);
}

float AudioSource::DistanceAttenuation(float distance) const {
    // The floor keeps the divisor below above zero when minDistance is 0, and hi is never less
    // than lo.
    float lo = std::max(minDistance, 0.0001f);
    float hi = std::max(maxDistance, lo);
    if (distance <= lo) return 1.0f;
    if (rolloffMode == AudioRolloffMode::Linear) {
        // With no span between the two distances the sound cuts off at once, which also avoids
        // dividing by zero.
        if (hi <= lo) return 0.0f;
        // From 1 m to 11 m, a distance of 6 m gives 1 - 5/10 = 0.5. The inverse curve below gives
        // 1/6 there.
        return std::clamp(1.0f - (distance - lo) / (hi - lo), 0.0f, 1.0f);
    }
    // Inverse distance, held at its value at maxDistance beyond it.
    return lo / std::min(distance, hi);
}

float AudioSource::GainAt(const Vector3& listenerPosition) const {
    if (mute || AudioListener::pause) return 0.0f;
    float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    float attenuation = 1.0f;
    if (blend > 0.0f) {
        Transform* t = transform();
        float distance = t ? Vector3::Distance(t->position(), listenerPosition) : 0.0f;
        // Blends between no attenuation and the full roll-off: a roll-off of 0.1 at blend 0.5
        // gives 1 - 0.9 * 0.5 = 0.55. With volume 0.8, group level 0.5 and global volume 1, the
        // gain is 0.22.
        attenuation = 1.0f + (DistanceAttenuation(distance) - 1.0f) * blend;
    }
    return std::clamp(volume, 0.0f, 1.0f) * attenuation * std::clamp(AudioListener::GroupVolume(group), 0.0f, 1.0f) *
           std::clamp(AudioListener::volume, 0.0f, 1.0f);
}

float AudioSource::Gain() const {
    AudioListener* listener = AudioListener::Current();
    Vector3 at = listener && listener->transform() ? listener->transform()->position() : Vector3();
    return GainAt(at);
}

}  // namespace engine

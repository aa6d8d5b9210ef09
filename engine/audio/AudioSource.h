#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class AudioRolloffMode : int32_t { Logarithmic = 0, Linear = 1 };

// Plays clips on its object. Its playback position moves on unscaled time times `pitch` (the
// AudioSystem steps it once per frame), so a clip ends, and isPlaying turns false, with or
// without a sound device and whatever the time scale; AudioListener::pause holds every source.
//
// Play starts from 0, or from the position last given to SetTime; Pause keeps the position for
// UnPause; Stop rewinds. A paused source does not count as playing. Disabling the source or
// deactivating its object stops it; enabling it again plays it when playOnAwake is set.
// One-shots come from a fixed pool shared by all sources (AudioRegistry::MAX_ONE_SHOTS); when
// every voice of the pool is busy the one-shot is dropped.
class AudioSource final : public Behaviour {
public:
    AudioSource() = default;
    ~AudioSource() override;

    Handle<AudioClip> clip;
    float volume = 1.0f;   // 0..1 (values outside are clamped where used)
    float pitch = 1.0f;    // 0..3; 2 plays twice as fast
    bool loop = false;
    bool mute = false;     // silent, but the position still moves
    bool playOnAwake = true;
    float spatialBlend = 0.0f;  // 0: 2D, 1: fully 3D (distance attenuation and panning)
    float minDistance = 1.0f;   // m: full volume inside
    float maxDistance = 500.0f; // m: linear roll-off reaches 0, logarithmic stops falling
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    int32_t priority = 128;  // 0 most important .. 256 least; an output short of voices keeps the important ones
    AudioGroup group = AudioGroup::Effects;  // whose volume level scales it

    bool isPlaying() const { return _voice.audible(); }
    // Seconds into the clip.
    float time() const { return static_cast<float>(_voice.time); }
    // Clamped into the clip; Play starts from here.
    void SetTime(float seconds);

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    // Plays `clip` once from this source's place at volume * volumeScale, beside whatever the
    // source plays; Stop ends it too.
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
    // A temporary 3D source at `position` that plays the clip once and destroys its object when done.
    static void PlayClipAtPoint(AudioClip* clip, const Vector3& position, float volume = 1.0f);

    // Distance attenuation of the roll-off alone, 0..1 (1 inside minDistance).
    float DistanceAttenuation(float distance) const;
    // The gain an output gives this source's voices heard from `listenerPosition`: volume,
    // mute, the roll-off blended by spatialBlend, the group's level and AudioListener::volume; 0 while the listener
    // is paused. One-shots multiply it by their own scale.
    float GainAt(const Vector3& listenerPosition) const;
    // The same from the current listener (the origin when there is none).
    float Gain() const;

    const AudioVoice& voice() const { return _voice; }
    AudioVoice& voice() { return _voice; }
    bool listed() const { return _listed; }

protected:
    void OnHierarchyActiveChanged(bool active) override;
    void OnEnabledChanged() override;

private:
    friend class AudioRegistry;
    void Refresh();

    AudioVoice _voice;
    bool _hierarchyActive = false;
    bool _listed = false;
    bool _timeSet = false;
    int32_t _registryIndex = -1;
};

}  // namespace engine

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioVoice.h"
#include "engine/core/Handle.h"

namespace engine {

class AudioListener;
class AudioSource;

// What the audio timeline steps and an output mirrors, kept up to date by the components
// themselves so that nothing searches the scene: every enabled source on an active object,
// every enabled listener on an active object (in listing order; the first is heard), and the
// fixed pool of one-shot voices. Source removal moves the last source into the gap. Nothing is
// allocated once the lists have grown to their working size.
class AudioRegistry {
public:
    static constexpr size_t MAX_ONE_SHOTS = 32;

    struct OneShot {
        AudioSource* owner = nullptr;  // valid while voice.playing: a source stops its one-shots when it goes
        AudioVoice voice;
    };

    static const std::vector<AudioSource*>& Sources();
    static const std::vector<AudioListener*>& Listeners();
    static std::array<OneShot, MAX_ONE_SHOTS>& OneShots();
    static size_t ActiveOneShotCount();

    // Starts a one-shot from the owner; false when every voice is busy.
    static bool StartOneShot(AudioSource* owner, AudioClip* clip, float volumeScale, int64_t frame);
    static void StopOneShots(const AudioSource* owner);
    static void PauseOneShots(const AudioSource* owner, bool paused);
    // Temporary sources (PlayClipAtPoint) whose objects go once they fall silent.
    static void AddTemporary(AudioSource* source);
    static const std::vector<Handle<AudioSource>>& Temporaries();
    static std::vector<Handle<AudioSource>>& MutableTemporaries();

    static void Add(AudioSource* source);
    static void Remove(AudioSource* source);
    static void Add(AudioListener* listener);
    static void Remove(AudioListener* listener);
};

}  // namespace engine

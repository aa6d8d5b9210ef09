/*
 * Holds the process-wide lists of sources, listeners, one-shot voices and temporaries in one State
 * object. Components add and remove themselves, while one-shots claim and free entries of a fixed
 * array. The lists hold raw pointers to sources and listeners, so those must remove themselves
 * before destruction; nothing here locks.
 */
#include "engine/audio/AudioRegistry.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine {

namespace {

struct State {
    State() {
        sources.reserve(64);
        listeners.reserve(4);
        temporaries.reserve(32);
    }
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;
    std::array<AudioRegistry::OneShot, AudioRegistry::MAX_ONE_SHOTS> oneShots;
    std::vector<Handle<AudioSource>> temporaries;
};

// Built on first use, so callers do not depend on the order in which static objects are
// initialised.
State& S() {
    static State state;
    return state;
}

}  // namespace

const std::vector<AudioSource*>& AudioRegistry::Sources() { return S().sources; }
const std::vector<AudioListener*>& AudioRegistry::Listeners() { return S().listeners; }
std::array<AudioRegistry::OneShot, AudioRegistry::MAX_ONE_SHOTS>& AudioRegistry::OneShots() { return S().oneShots; }

size_t AudioRegistry::ActiveOneShotCount() {
    size_t n = 0;
    for (const OneShot& o : S().oneShots)
        if (o.voice.playing) ++n;
    return n;
}

// Takes the first entry that is not playing; a paused one still counts as busy. The owner stays
// set after the voice ends, so readers must check voice.playing before using it.
bool AudioRegistry::StartOneShot(AudioSource* owner, AudioClip* clip, float volumeScale, int64_t frame) {
    if (!owner || !clip) return false;
    for (OneShot& o : S().oneShots) {
        if (o.voice.playing) continue;
        o.owner = owner;
        o.voice.volumeScale = volumeScale;
        o.voice.Start(clip, 0.0, frame);
        return true;
    }
    return false;
}

// Finished entries are matched as well, so no pointer to the owner is left in the pool.
void AudioRegistry::StopOneShots(const AudioSource* owner) {
    for (OneShot& o : S().oneShots)
        if (o.owner == owner) {
            o.voice.Stop();
            o.owner = nullptr;
        }
}

void AudioRegistry::PauseOneShots(const AudioSource* owner, bool paused) {
    for (OneShot& o : S().oneShots)
        if (o.owner == owner && o.voice.playing) o.voice.paused = paused;
}

void AudioRegistry::AddTemporary(AudioSource* source) {
    if (source) S().temporaries.emplace_back(source);
}
const std::vector<Handle<AudioSource>>& AudioRegistry::Temporaries() { return S().temporaries; }
std::vector<Handle<AudioSource>>& AudioRegistry::MutableTemporaries() { return S().temporaries; }

// A _registryIndex of -1 means not listed, which makes a second Add harmless.
void AudioRegistry::Add(AudioSource* source) {
    if (source->_registryIndex >= 0) return;
    source->_registryIndex = static_cast<int32_t>(S().sources.size());
    S().sources.push_back(source);
}

// Removal takes constant time but changes the order: removing A from [A, B, C] leaves [C, B] with
// C's index set to 0. The source's own index is cleared last because the source may itself be the
// last element. Removing while looping over Sources() can skip the moved one.
void AudioRegistry::Remove(AudioSource* source) {
    int32_t i = source->_registryIndex;
    if (i < 0) return;
    auto& list = S().sources;
    AudioSource* last = list.back();
    list[static_cast<size_t>(i)] = last;
    last->_registryIndex = i;
    list.pop_back();
    source->_registryIndex = -1;
}

void AudioRegistry::Add(AudioListener* listener) {
    auto& list = S().listeners;
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

// Erasing keeps the order, unlike for sources, so the next oldest listener becomes the current
// one.
void AudioRegistry::Remove(AudioListener* listener) {
    auto& list = S().listeners;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

}  // namespace engine

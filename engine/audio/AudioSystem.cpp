/*
 * Keeps a process-wide list of installed timelines, one per runtime, and steps the voices found in
 * AudioRegistry. LateFrame hands the unscaled frame time to Advance, which moves source voices,
 * then one-shots, and sweeps the temporaries last, so a temporary whose voice ends in this step is
 * destroyed in the same call. The sweep also runs while the listener is paused.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

std::vector<AudioSystem*>& Installed() {
    static std::vector<AudioSystem*> all;
    return all;
}

// A negative pitch counts as 0, so the voice holds its position instead of running backwards; a
// pitch of 5 counts as 3.
double PitchOf(const AudioSource* s) { return std::clamp(static_cast<double>(s->pitch), 0.0, 3.0); }

}  // namespace

AudioSystem::AudioSystem(Runtime& runtime) : _runtime(&runtime) {}

AudioSystem::~AudioSystem() {
    auto& all = Installed();
    // Without this, Install and Current would read a dead system through the list.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

AudioSystem& AudioSystem::Install(Runtime& runtime) {
    for (AudioSystem* s : Installed())
        if (s->_runtime == &runtime) return *s;
    AudioListener::pause = false;
    AudioListener::volume = 1.0f;
    auto system = std::unique_ptr<AudioSystem>(new AudioSystem(runtime));
    // Taken before std::move empties the unique_ptr.
    AudioSystem* raw = system.get();
    Installed().push_back(raw);
    runtime.AddSystem(std::move(system));
    return *raw;
}

AudioSystem* AudioSystem::Current() {
    if (!Runtime::Exists()) return nullptr;
    Runtime* rt = &Runtime::Current();
    for (AudioSystem* s : Installed())
        if (s->_runtime == rt) return s;
    return nullptr;
}

void AudioSystem::LateFrame() { Advance(Time::unscaledDeltaTime()); }

void AudioSystem::Advance(double unscaledSeconds) {
    const int64_t frame = Time::frameCount();
    if (!AudioListener::pause && unscaledSeconds > 0.0) {
        for (AudioSource* s : AudioRegistry::Sources()) {
            AudioVoice& v = s->voice();
            if (v.audible() && v.startFrame != frame) v.Advance(unscaledSeconds * PitchOf(s), s->loop);
        }
        for (AudioRegistry::OneShot& o : AudioRegistry::OneShots()) {
            if (!o.voice.audible() || o.voice.startFrame == frame) continue;
            // The pitch is read through the owner, so an audible one-shot must still have one; the
            // owner is dropped below once the voice has ended.
            o.voice.Advance(unscaledSeconds * PitchOf(o.owner), false);
            if (!o.voice.playing) o.owner = nullptr;
        }
    }
    auto& temporaries = AudioRegistry::MutableTemporaries();
    for (size_t i = 0; i < temporaries.size();) {
        AudioSource* s = temporaries[i].Get();
        // A paused voice still has `playing` set, so pausing does not get its object destroyed.
        if (s && (s->voice().playing || s->IsDestroyPending())) {
            ++i;
            continue;
        }
        if (s) Object::Destroy(s->gameObject());
        // The last entry fills the gap and `i` stays put, so the moved entry is examined next; the
        // order of the list is not kept.
        temporaries[i] = temporaries.back();
        temporaries.pop_back();
    }
}

}  // namespace engine

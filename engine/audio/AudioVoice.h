#pragma once

#include <cmath>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"

namespace engine {

// One playing copy of a clip: a source's own playback, or a one-shot fired from a source. The
// engine moves `time` on unscaled time (times the source's pitch); an output mirrors it.
struct AudioVoice {
    Handle<AudioClip> clip;
    double time = 0.0;         // seconds into the clip
    float volumeScale = 1.0f;  // one-shots: the scale they were fired with
    bool playing = false;      // started and neither stopped nor ended; stays set while paused
    bool paused = false;
    // Bumped at each start and seek: an output restarts its copy from `time`.
    uint32_t startCount = 0;
    int64_t startFrame = -1;  // frame of the last start: that frame does not advance it
    int32_t outputSlot = -1;  // free for the output's own bookkeeping

    bool audible() const { return playing && !paused; }
    void Start(AudioClip* c, double from, int64_t frame) {
        clip = c;
        time = from;
        playing = c != nullptr;
        paused = false;
        ++startCount;
        startFrame = frame;
    }
    void Stop() {
        playing = false;
        paused = false;
        time = 0.0;
    }
    // Moves the position by `seconds` of clip time; a clip that runs out ends, or wraps when looping.
    void Advance(double seconds, bool loop) {
        AudioClip* c = clip.Get();
        if (!c) {
            Stop();
            return;
        }
        double length = c->lengthAsDouble();
        time += seconds;
        if (time < length) return;
        if (loop && length > 0.0) {
            time = std::fmod(time, length);
        } else {
            Stop();
        }
    }
};

}  // namespace engine

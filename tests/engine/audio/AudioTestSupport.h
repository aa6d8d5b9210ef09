#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/HeadlessFixture.h"

namespace audiotest {

// A headless engine with the audio timeline installed and clips of exact lengths at 1 kHz.
class AudioTest : public testsupport::HeadlessTest {
protected:
    AudioTest() { engine::AudioSystem::Install(runtime()); }

    engine::AudioClip* Clip(float seconds, int channels = 1) {
        _clips.push_back(engine::AudioClip::Create("clip", static_cast<int>(seconds * 1000.0f), channels, 1000));
        return _clips.back().get();
    }
    engine::AudioSource* Source(engine::AudioClip* clip, const std::string& name = "source") {
        auto* s = Make(name)->AddComponent<engine::AudioSource>();
        s->clip = clip;
        return s;
    }
    // Frames of 1/60 s until the source stops, at most `limit`.
    int FramesUntilSilent(const engine::AudioSource* s, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (!s->isPlaying()) return i;
            Frames(1);
        }
        return limit;
    }

private:
    std::vector<std::unique_ptr<engine::AudioClip>> _clips;
};

}  // namespace audiotest

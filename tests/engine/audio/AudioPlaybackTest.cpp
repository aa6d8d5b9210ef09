/*
 * Checks clip data, playback position, one-shots, rolloff and gain by running simulated frames and
 * comparing the results with simple arithmetic. A typical case makes a clip of known length at 1
 * kHz through the fixture, puts it on a source, starts it, advances with Frames and reads time(),
 * isPlaying() or the registry's one-shot count. Checks on when a sound ends allow a frame and a
 * half, since an end shows up on a frame boundary.
 */
#include <cmath>

#include "engine/audio/AudioRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "support/AllocationCounter.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using audiotest::AudioTest;
using engine::AudioClip;
using engine::AudioListener;
using engine::AudioRegistry;
using engine::AudioSource;

// Turns frame counts into seconds. It has to equal the step that Frames takes, otherwise the
// expected positions below drift with the number of frames run.
constexpr float FRAME = 1.0f / 60.0f;

// Channels do not enter the length: 30000 stereo frames at 12000 Hz last 30000 / 12000 = 2.5 s,
// though they hold 60000 values.
TEST(AudioClipTest, LengthComesFromFramesAndRate) {
    struct Case {
        int frames, channels, rate;
        float length;
    };
    for (Case c : {Case{44100, 1, 44100, 1.0f}, Case{22050, 2, 44100, 0.5f}, Case{1, 1, 8000, 1.0f / 8000.0f},
                   Case{30000, 2, 12000, 2.5f}}) {
        auto clip = AudioClip::Create("c", c.frames, c.channels, c.rate);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_FLOAT_EQ(clip->length(), c.length);
    }
}

TEST(AudioClipTest, RefusesShapesThatAreNotSounds) {
    engine::LogCapture log;
    EXPECT_EQ(AudioClip::Create("none", 0, 1, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("surround", 100, 6, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("norate", 100, 1, 0), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
}

TEST(AudioClipTest, DataConvertsBetweenFormatsAndStaysInBounds) {
    auto pcm = AudioClip::Create("pcm", 4, 2, 1000, AudioClip::Format::Pcm16);
    // Counts are in values and offsets in frames. Four values at frame 2 of a stereo clip fill
    // indices 2 * 2 = 4 to 7, so in[0] lands at index 4 and the out-of-range 2.0 at index 7.
    const float in[] = {1.0f, -1.0f, 0.5f, 2.0f};
    uint32_t before = pcm->version();
    ASSERT_TRUE(pcm->SetData(in, 4, 2));
    EXPECT_NE(pcm->version(), before);
    EXPECT_EQ(pcm->Pcm16()[4], 32767);
    EXPECT_EQ(pcm->Pcm16()[5], -32767);
    EXPECT_EQ(pcm->Pcm16()[7], 32767);  // clamped
    float out[4] = {};
    ASSERT_TRUE(pcm->GetData(out, 4, 2));
    EXPECT_NEAR(out[2], 0.5f, 1e-4f);
    // Frame 3 of 4 holds two values: four values from there do not fit.
    EXPECT_FALSE(pcm->SetData(in, 4, 3));
    EXPECT_FALSE(pcm->GetData(out, 4, 3));
    EXPECT_FALSE(pcm->SetData(in, 1, -1));

    auto floats = AudioClip::Create("f", 2, 1, 1000, AudioClip::Format::Float32);
    const int16_t half[] = {16384, -32767};
    ASSERT_TRUE(floats->SetData(half, 2));
    // 16384 / 32767 is just over 0.5, and -32767 / 32767 is exactly -1. A divisor of 32768 would
    // miss -1 by 3e-5 and fail the stricter check below.
    EXPECT_NEAR(floats->Float32()[0], 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(floats->Float32()[1], -1.0f);
}

TEST_F(AudioTest, ClipEndsAfterItsLengthOverPitch) {
    struct Case {
        float pitch;
        float expectedSeconds;
    };
    for (Case c : {Case{1.0f, 0.5f}, Case{2.0f, 0.25f}, Case{0.5f, 1.0f}}) {
        SCOPED_TRACE(c.pitch);
        AudioSource* s = Source(Clip(0.5f));
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        // At pitch 2 the half second lasts 0.25 s, 15 frames. A source that did not stop would
        // return the limit of 1000 frames and fail here instead of hanging the test.
        int frames = FramesUntilSilent(s);
        EXPECT_NEAR(frames * FRAME, c.expectedSeconds, 1.5f * FRAME);
        EXPECT_FLOAT_EQ(s->time(), 0.0f);
    }
}

TEST_F(AudioTest, PositionMovesWithPitchAndNotInTheFrameItStarted) {
    AudioSource* s = Source(Clip(2.0f));
    s->pitch = 2.0f;
    s->Play();
    Frames(6);
    EXPECT_NEAR(s->time(), 12 * FRAME, 1e-4f);
    s->Play();  // a restart in the middle of a frame's work counts from the next frame
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, LoopingSourceWrapsAndKeepsPlaying) {
    AudioSource* s = Source(Clip(0.5f));
    s->loop = true;
    s->Play();
    Frames(40);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), std::fmod(40 * FRAME, 0.5f), 1e-4f);
    s->loop = false;  // the current pass finishes, then it ends
    // About 0.333 s of the pass is left, 20 frames. One more full pass would take it to about 50
    // and break the bound of 31.
    EXPECT_LT(FramesUntilSilent(s), 31);
}

TEST_F(AudioTest, PauseKeepsThePositionForUnPause) {
    AudioSource* s = Source(Clip(1.0f));
    s->Play();
    Frames(10);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Frames(30);
    // The 30 paused frames must not count: if they did, the position would be 40 frames in, still
    // inside the 1 s clip and so visible as a wrong number.
    EXPECT_NEAR(s->time(), 10 * FRAME, 1e-4f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Frames(5);
    EXPECT_NEAR(s->time(), 15 * FRAME, 1e-4f);
}

TEST_F(AudioTest, StopRewindsAndSetTimeChoosesWherePlayStarts) {
    AudioSource* s = Source(Clip(1.0f));
    s->Play();
    Frames(10);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->SetTime(0.75f);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0.75f);
    EXPECT_NEAR(FramesUntilSilent(s) * FRAME, 0.25f, 1.5f * FRAME);
    // Pause then Play restarts; past the end clamps.
    s->Play();
    Frames(10);
    s->Pause();
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->SetTime(5.0f);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, TimeScaleZeroDoesNotHoldAudio) {
    // With the game's time stopped the source must still end after 0.5 s, about 30 frames, so its
    // position has to advance by unscaled time.
    engine::Time::SetTimeScale(0.0f);
    AudioSource* s = Source(Clip(0.5f));
    s->Play();
    EXPECT_NEAR(FramesUntilSilent(s) * FRAME, 0.5f, 1.5f * FRAME);
}

TEST_F(AudioTest, ListenerPauseHoldsEverySourceAndSilencesThem) {
    AudioSource* s = Source(Clip(1.0f));
    s->Play();
    // This one-shot lasts 12 frames and 6 have run when the pause begins. Were it not held, it
    // would end early in the 60 paused frames and the count below would be 0.
    s->PlayOneShot(Clip(0.2f));
    Frames(6);
    AudioListener::pause = true;
    EXPECT_FLOAT_EQ(s->Gain(), 0.0f);
    Frames(60);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 6 * FRAME, 1e-4f);
    EXPECT_EQ(AudioRegistry::ActiveOneShotCount(), 1u);
    AudioListener::pause = false;
    EXPECT_FLOAT_EQ(s->Gain(), 1.0f);
    Frames(6);
    EXPECT_NEAR(s->time(), 12 * FRAME, 1e-4f);
}

TEST_F(AudioTest, OneShotsEndAndTheirPoolIsBounded) {
    AudioSource* s = Source(Clip(1.0f));
    AudioClip* blip = Clip(0.25f);
    s->PlayOneShot(blip, 0.5f);
    EXPECT_FALSE(s->isPlaying());  // a one-shot is not the source's own clip
    ASSERT_EQ(AudioRegistry::ActiveOneShotCount(), 1u);
    int frames = 0;
    while (AudioRegistry::ActiveOneShotCount() > 0 && frames < 100) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames * FRAME, 0.25f, 1.5f * FRAME);

    // Three requests more than the pool holds must leave it exactly full. Stop on the source then
    // clears its one-shots too, although its own clip was not playing.
    for (size_t i = 0; i < AudioRegistry::MAX_ONE_SHOTS + 3; ++i) s->PlayOneShot(blip);
    EXPECT_EQ(AudioRegistry::ActiveOneShotCount(), AudioRegistry::MAX_ONE_SHOTS);
    s->Stop();
    EXPECT_EQ(AudioRegistry::ActiveOneShotCount(), 0u);
}

TEST_F(AudioTest, OneShotsFollowTheirSourcesPauseAndDestruction) {
    AudioSource* s = Source(Clip(1.0f));
    s->PlayOneShot(Clip(0.5f));
    Frames(3);
    s->Pause();
    Frames(60);
    EXPECT_EQ(AudioRegistry::ActiveOneShotCount(), 1u);
    // 60 paused frames are twice the clip's length, so a voice still at 3 frames shows that
    // pausing the source holds its one-shots.
    EXPECT_NEAR(AudioRegistry::OneShots()[0].voice.time, 3 * FRAME, 1e-4f);
    s->UnPause();
    engine::Object::DestroyImmediate(s->gameObject());
    EXPECT_EQ(AudioRegistry::ActiveOneShotCount(), 0u);
    Frames(2);
}

TEST_F(AudioTest, PlayClipAtPointLeavesAThreeDimensionalObjectThatGoesWhenDone) {
    AudioClip* bang = Clip(0.3f);
    AudioSource::PlayClipAtPoint(bang, engine::Vector3(4.0f, 0.0f, 3.0f), 0.8f);
    engine::GameObject* go = engine::GameObject::Find("One shot audio");
    ASSERT_NE(go, nullptr);
    engine::Handle<engine::GameObject> handle(go);
    auto* s = go->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(s->volume, 0.8f);
    EXPECT_EQ(go->transform()->position(), engine::Vector3(4.0f, 0.0f, 3.0f));
    // 0.3 s is 18 frames: after 10 the object is still there, after 22 it has been destroyed and
    // dropped from the temporaries.
    Frames(10);
    EXPECT_TRUE(handle);
    Frames(12);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(AudioRegistry::Temporaries().empty());
}

TEST_F(AudioTest, ActivationAndEnablingDecideWhetherASourcePlays) {
    engine::GameObject* holder = Make("holder");
    holder->SetActive(false);
    auto* s = holder->AddComponent<AudioSource>();
    s->clip = Clip(1.0f);
    s->playOnAwake = true;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Can not play a disabled audio source"));
    holder->SetActive(true);
    EXPECT_TRUE(s->isPlaying());  // plays on awake
    Frames(3);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->playOnAwake = false;
    s->SetEnabled(true);
    EXPECT_FALSE(s->isPlaying());
    s->clip = nullptr;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, DistanceAttenuationByRolloff) {
    struct Case {
        engine::AudioRolloffMode mode;
        float minDistance, maxDistance, distance, attenuation;
    };
    using engine::AudioRolloffMode;
    // Linear falls from 1 at minDistance to 0 at maxDistance: 80 between 10 and 150 gives 1 - 70 /
    // 140 = 0.5. Logarithmic is minDistance / distance, 2 / 8 = 0.25, and stops falling at
    // maxDistance, so 400 is treated as 20 and gives 2 / 20 = 0.1. Below minDistance both stay at
    // 1.
    const Case cases[] = {
        {AudioRolloffMode::Linear, 1.0f, 11.0f, 0.5f, 1.0f},  {AudioRolloffMode::Linear, 1.0f, 11.0f, 1.0f, 1.0f},
        {AudioRolloffMode::Linear, 1.0f, 11.0f, 6.0f, 0.5f},  {AudioRolloffMode::Linear, 1.0f, 11.0f, 11.0f, 0.0f},
        {AudioRolloffMode::Linear, 1.0f, 11.0f, 40.0f, 0.0f}, {AudioRolloffMode::Linear, 10.0f, 150.0f, 80.0f, 0.5f},
        {AudioRolloffMode::Logarithmic, 2.0f, 20.0f, 1.0f, 1.0f},
        {AudioRolloffMode::Logarithmic, 2.0f, 20.0f, 4.0f, 0.5f},
        {AudioRolloffMode::Logarithmic, 2.0f, 20.0f, 8.0f, 0.25f},
        {AudioRolloffMode::Logarithmic, 2.0f, 20.0f, 20.0f, 0.1f},
        {AudioRolloffMode::Logarithmic, 2.0f, 20.0f, 400.0f, 0.1f},
    };
    AudioSource* s = Source(Clip(1.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        s->rolloffMode = c.mode;
        s->minDistance = c.minDistance;
        s->maxDistance = c.maxDistance;
        EXPECT_NEAR(s->DistanceAttenuation(c.distance), c.attenuation, 1e-5f);
    }
}

TEST_F(AudioTest, GainBlendsRolloffVolumeMuteAndListenerVolume) {
    AudioSource* s = Source(Clip(1.0f));
    s->rolloffMode = engine::AudioRolloffMode::Linear;
    s->minDistance = 1.0f;
    s->maxDistance = 11.0f;
    s->transform()->SetPosition(engine::Vector3(0.0f, 0.0f, 6.0f));
    auto* listener = Make("ears")->AddComponent<AudioListener>();
    ASSERT_EQ(AudioListener::Current(), listener);

    struct Case {
        float blend, volume;
        bool mute;
        float listenerVolume, gain;
    };
    // The source is 6 units from the listener at the origin, so rolloff alone gives 1 - 5 / 10 =
    // 0.5. The blend mixes 1 with that: at 0.5 it is 0.75. Source and listener volume multiply in,
    // 0.5 * 0.5 * 0.5 = 0.125, a volume of 10 counts as 1, and mute gives 0.
    for (Case c : {Case{0.0f, 1.0f, false, 1.0f, 1.0f}, Case{1.0f, 1.0f, false, 1.0f, 0.5f},
                   Case{0.5f, 1.0f, false, 1.0f, 0.75f}, Case{1.0f, 0.5f, false, 0.5f, 0.125f},
                   Case{1.0f, 10.0f, false, 1.0f, 0.5f}, Case{0.0f, 1.0f, true, 1.0f, 0.0f}}) {
        SCOPED_TRACE(c.gain);
        s->spatialBlend = c.blend;
        s->volume = c.volume;
        s->mute = c.mute;
        AudioListener::volume = c.listenerVolume;
        EXPECT_NEAR(s->Gain(), c.gain, 1e-5f);
    }
    // The listener moves: 3D gain follows, and the first enabled listener is the one heard.
    s->spatialBlend = 1.0f;
    s->volume = 1.0f;
    s->mute = false;
    AudioListener::volume = 1.0f;
    listener->transform()->SetPosition(engine::Vector3(0.0f, 0.0f, 5.0f));
    EXPECT_NEAR(s->Gain(), 1.0f, 1e-5f);
    auto* second = Make("other ears")->AddComponent<AudioListener>();
    // With the first listener disabled the second takes over. It stands at the origin, 6 units
    // away, so the gain is 0.5 again.
    listener->SetEnabled(false);
    EXPECT_EQ(AudioListener::Current(), second);
    EXPECT_NEAR(s->Gain(), 0.5f, 1e-5f);
}

TEST_F(AudioTest, PlayingAllocatesNothingPerFrame) {
    AudioClip* loopClip = Clip(0.5f);
    AudioClip* blip = Clip(0.05f);
    AudioSource* sources[6];
    for (int i = 0; i < 6; ++i) {
        sources[i] = Source(loopClip);
        sources[i]->loop = true;
        sources[i]->spatialBlend = 1.0f;
        sources[i]->Play();
    }
    Make("ears")->AddComponent<AudioListener>();
    Frames(5);
    // The clips, sources and listener are made and five frames run before counting starts, so that
    // setup and first-use growth stay out of the count. From here on one-shots, pausing, resuming
    // and gain must manage with no allocation.
    testsupport::AllocationScope scope;
    for (int f = 0; f < 120; ++f) {
        if (f % 10 == 0) sources[f % 6]->PlayOneShot(blip, 0.5f);
        if (f == 30) sources[1]->Pause();
        if (f == 40) sources[1]->UnPause();
        (void)sources[f % 6]->Gain();
        Frames(1);
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_TRUE(sources[0]->isPlaying());
}

}  // namespace

/*
 * Drives the runtime with a manual clock and checks how frame time becomes fixed steps, how time
 * scale and the long-frame limit change that, and how Random behaves. FixedCounter samples Time
 * from inside its callbacks, and the tests read the samples after the frames have run.
 */
#include <gtest/gtest.h>

#include "CoreTestComponents.h"
#include "engine/core/Time.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

class FixedCounter : public MonoBehaviour {
public:
    void FixedUpdate() override {
        ++fixed;
        // Sampled here because deltaTime() gives the fixed step only while a step runs; after the
        // frame it can no longer be read.
        fixedDelta = Time::deltaTime();
        sawFixedFlag = Time::inFixedTimeStep();
    }
    void Update() override {
        ++updates;
        frameDelta = Time::deltaTime();
    }
    int fixed = 0;
    int updates = 0;
    float fixedDelta = 0;
    float frameDelta = 0;
    bool sawFixedFlag = false;
};

class FrameLoopTest : public testsupport::HeadlessTest {};

// The expected count is the cut frame time x frames x scale / 0.02, so 0.05 x 10 x 1 / 0.02 = 25.
struct StepCase {
    double frameSeconds;
    int frames;
    float timeScale;
    int expectedFixedSteps;
};

TEST_F(FrameLoopTest, FixedStepsAccumulateScaledTime) {
    const StepCase cases[] = {
        {1.0 / 60.0, 60, 1.0f, 50},  // one second of 60 fps: 50 steps of 0.02 s
        {0.05, 10, 1.0f, 25},        // 20 fps: 2.5 steps a frame on average
        {1.0 / 60.0, 60, 0.5f, 25},  // half speed: half the steps
        {1.0 / 60.0, 60, 0.0f, 0},   // frozen: none
        {1.0, 3, 1.0f, 50},          // each 1 s frame is cut to 1/3 s: 1 s in all
    };
    for (const StepCase& c : cases) {
        Runtime rt(std::make_unique<ManualClock>(c.frameSeconds));
        auto* counter = GameObject::Create("c")->AddComponent<FixedCounter>();
        Time::SetTimeScale(c.timeScale);
        rt.RunFrames(c.frames);
        // One step of tolerance covers rounding: sixty additions of 1/60 may end just short of 1 s
        // and leave the last step owed.
        EXPECT_NEAR(counter->fixed, c.expectedFixedSteps, 1)
            << "frame " << c.frameSeconds << " s x " << c.frames << " at scale " << c.timeScale;
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(FrameLoopTest, DeltaTimeIsFixedInsideAStepAndScaledOutside) {
    auto* c = Make("c")->AddComponent<FixedCounter>();
    Time::SetTimeScale(0.5f);
    // Ten frames at half speed make 0.083 s of scaled time, enough for fixed steps to run and fill
    // fixedDelta.
    Frames(10);
    EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f);
    EXPECT_TRUE(c->sawFixedFlag);
    EXPECT_NEAR(c->frameDelta, 0.5f / 60.0f, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60.0f, 1e-6);
    EXPECT_FALSE(Time::inFixedTimeStep());
}

TEST_F(FrameLoopTest, LongFrameIsCutToAThirdOfASecond) {
    clock().SetFrameTime(5.0);
    Frames(1);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 5.0f, 1e-4) << "real time itself is not cut";
    // A third of a second holds 16 whole steps of 0.02 s (0.32 s); the uncut 5 s would owe 250.
    EXPECT_EQ(runtime().LastFixedSteps(), 16);
}

TEST_F(FrameLoopTest, SameSeedGivesSameRandomSequence) {
    Random::InitState(99);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 1000));
    Random::InitState(99);
    std::vector<int> b;
    for (int i = 0; i < 20; ++i) b.push_back(Random::Range(0, 1000));
    EXPECT_EQ(a, b);
}

TEST_F(FrameLoopTest, RandomRangesRespectTheirEnds) {
    Random::InitState(7);
    bool sawLow = false, sawHighInt = false;
    // With this many draws both ends of the integer range turn up. The integer upper end is
    // excluded, while the float one may be reached.
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(0, 5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        sawLow |= v == 0;
        sawHighInt |= v == 4;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHighInt);
    // An empty integer range gives back its low end.
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5);
    EXPECT_LE(Random::insideUnitSphere().magnitude(), 1.0f);
}

}  // namespace

/*
 * Checks how the start-up probe picks a quality level from frame times, and what each level
 * switches on in the shading. The probe tests set the fake clock's frame time, start the probe,
 * add it to the runtime as a system and let RunFrames drive it. The probe's choice ends up in two
 * shared places, the global quality level and a stored preference, so both matter to what the next
 * start does: a stored level is applied at once and nothing is measured. The shading test needs no
 * runtime and reads the table that ShadingLevel::For returns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "desktop/QualityProbe.h"
#include "desktop/ShadingLevel.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/HeadlessFixture.h"

using desktop::QualityProbe;
using desktop::ShadingLevel;
using engine::PlayerPrefs;
using engine::QualitySettings;

namespace {

class QualityProbeTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        QualitySettings::SetQualityLevel(3);
    }
    void TearDown() override {
        // The runtime was given the address of a member, so it must let go of the probe before the
        // fixture is destroyed.
        runtime().RemoveSystem(&probe);
        QualitySettings::SetQualityLevel(3);
        HeadlessTest::TearDown();
    }
    // The frame time is set before the probe starts and the probe joins the runtime last, so the
    // frames counted here are the first ones it sees, all of the same length.
    void StartWithFrames(double frameSeconds, bool software, int frames) {
        clock().SetFrameTime(frameSeconds);
        probe.Start(software);
        runtime().AddSystem(&probe);
        runtime().RunFrames(frames);
    }
    QualityProbe probe;
};

TEST_F(QualityProbeTest, TheFirstStartMeasuresTheDefaultLevelAndKeepsWhatItChose) {
    struct Case {
        const char* what;
        double frameSeconds;
        bool software;
        int level;
    };
    // The frame times run from about 6.9 ms (1/144 s) to 40 ms (1/25 s). Only hardware with time
    // to spare rises above the default of 3.
    const Case cases[] = {
        {"hardware with time to spare", 1.0 / 144.0, false, 5},
        {"software with time to spare keeps the default", 1.0 / 120.0, true, 3},
        {"hardware at 60 fps", 1.0 / 60.0, false, 2},
        {"software at 40 fps", 1.0 / 40.0, true, 1},
        {"software at 25 fps", 1.0 / 25.0, true, 0},
    };
    std::vector<int> told;
    probe.SetOnChosen([&told](int level) { told.push_back(level); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        // The row before stored its choice and changed the level; without this reset the probe
        // would apply that choice and measure nothing.
        PlayerPrefs::DeleteKey(QualityProbe::PREF_KEY);
        QualitySettings::SetQualityLevel(3);
        // One frame short of the full count, so the probe must still be undecided; the single
        // frame run below completes the measurement.
        StartWithFrames(c.frameSeconds, c.software, QualityProbe::SKIP_FRAMES + QualityProbe::MEASURE_FRAMES - 1);
        EXPECT_TRUE(probe.measuring());
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 3) << "the default level is measured";
        EXPECT_TRUE(told.empty());
        runtime().RunFrames(1);
        EXPECT_FALSE(probe.measuring());
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
        // The fallback of -1 is no level, so a key that was never written fails the check.
        EXPECT_EQ(PlayerPrefs::GetInt(QualityProbe::PREF_KEY, -1), c.level);
        EXPECT_EQ(told, std::vector<int>{c.level}) << "told once, after the measurement";
        // More frames after the choice must not report it again.
        runtime().RunFrames(3);
        EXPECT_EQ(told.size(), 1u);
        // The next row adds the same probe again.
        runtime().RemoveSystem(&probe);
    }
}

TEST_F(QualityProbeTest, AStoredLevelIsAppliedWithoutMeasuringAndAChangedOneIsStoredAgain) {
    PlayerPrefs::SetInt(QualityProbe::PREF_KEY, 1);
    // Frames this slow would lower the level if they were measured; one frame is enough to see
    // that the stored level stands.
    StartWithFrames(1.0 / 30.0, true, 1);
    EXPECT_FALSE(probe.measuring());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    QualitySettings::SetQualityLevel(5);  // as the options pop-up does
    // The probe stays in the runtime after its choice and stores a level changed elsewhere on the
    // next frame.
    runtime().RunFrames(1);
    EXPECT_EQ(PlayerPrefs::GetInt(QualityProbe::PREF_KEY, -1), 5);
}

// A window paced to 60 fps shows 1/60 s a frame however little the frame's own work took.
TEST_F(QualityProbeTest, TheFramesOwnWorkIsMeasuredWhereItIsGivenRatherThanThePacedFrameTime) {
    PlayerPrefs::DeleteKey(QualityProbe::PREF_KEY);
    // The work takes 5 ms while the clock shows 16.7 ms a frame; the result must follow the 5 ms.
    probe.SetWorkSeconds([] { return 1.0 / 200.0; });
    StartWithFrames(1.0 / 60.0, true, QualityProbe::SKIP_FRAMES + QualityProbe::MEASURE_FRAMES);
    EXPECT_FALSE(probe.measuring());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3) << "paced frames alone would read as level 2";
}

TEST_F(QualityProbeTest, AStoredLevelOutOfRangeIsClampedToTheLevelsThereAre) {
    // Above the highest level, 5, so it must come out as 5.
    PlayerPrefs::SetInt(QualityProbe::PREF_KEY, 42);
    StartWithFrames(1.0 / 60.0, true, 1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
}

TEST(ShadingLevelTest, EachLevelSetsWhatItCostsAndNoneTakesBackWhatALowerOneHas) {
    using Stage = ShadingLevel::Stage;
    struct Case {
        int level;
        bool software;
        float scale;
        Stage plain, glossy;
        bool shadows, clouds;
        int samples;
    };
    // Among these rows only level 0 in software draws at half scale. Software moves plain surfaces
    // from no highlight to per vertex at 2 and per pixel at 4, while hardware has them per pixel
    // from 2 on.
    const Case cases[] = {
        {0, true, 0.5f, Stage::OFF, Stage::VERTEX, false, false, 0},
        {1, true, 1.0f, Stage::OFF, Stage::VERTEX, true, false, 0},
        {2, true, 1.0f, Stage::VERTEX, Stage::PIXEL, true, false, 0},
        {3, true, 1.0f, Stage::VERTEX, Stage::PIXEL, true, true, 0},
        {4, true, 1.0f, Stage::PIXEL, Stage::PIXEL, true, true, 2},
        {5, true, 1.0f, Stage::PIXEL, Stage::PIXEL, true, true, 4},
        {0, false, 1.0f, Stage::OFF, Stage::VERTEX, false, false, 0},
        {2, false, 1.0f, Stage::PIXEL, Stage::PIXEL, true, false, 0},
        {3, false, 1.0f, Stage::PIXEL, Stage::PIXEL, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << (c.software ? " software" : " hardware"));
        ShadingLevel s = ShadingLevel::For(c.level, c.software);
        EXPECT_FLOAT_EQ(s.renderScale, c.scale);
        EXPECT_EQ(s.plainSpecular, c.plain);
        EXPECT_EQ(s.glossySpecular, c.glossy);
        EXPECT_EQ(s.blobShadows, c.shadows);
        EXPECT_EQ(s.clouds, c.clouds);
        EXPECT_EQ(s.msaaSamples, c.samples);
    }
    // Comparing each level with the one just below is enough to order all six.
    for (bool software : {true, false})
        for (int level = 1; level < 6; ++level) {
            SCOPED_TRACE(::testing::Message() << "level " << level << (software ? " software" : " hardware"));
            const ShadingLevel below = ShadingLevel::For(level - 1, software), s = ShadingLevel::For(level, software);
            EXPECT_GE(s.renderScale, below.renderScale);
            // The stages are compared as numbers, so the enum has to list them from the cheapest
            // to the dearest.
            EXPECT_GE(static_cast<int>(s.plainSpecular), static_cast<int>(below.plainSpecular));
            EXPECT_GE(static_cast<int>(s.glossySpecular), static_cast<int>(below.glossySpecular));
            EXPECT_GE(s.blobShadows, below.blobShadows);
            EXPECT_GE(s.clouds, below.clouds);
            EXPECT_GE(s.msaaSamples, below.msaaSamples);
        }
}

}  // namespace

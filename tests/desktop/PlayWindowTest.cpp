#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "desktop/XvfbDisplay.h"
#include "engine/prefs/PreferenceStore.h"

namespace desktoptest {
namespace {

using engine::Color32;

// `play` straight into a race in a window (the autopilot at the wheel), pictured after a few
// seconds of racing at 1280x720.
class PlayWindowTest : public ::testing::Test {
protected:
    void TearDown() override { RemoveProfile(); }
    static void RemoveProfile() {
        testsupport::RemoveProfileFiles(Profile());
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(Profile()).replace_extension(".replays"), ignored);
    }
    static std::filesystem::path Profile() {
        return std::filesystem::temp_directory_path() / ("tr-play-" + std::to_string(getpid()) + ".db");
    }
    Picture Race(const std::string& mode, Outcome& outcome, std::vector<std::string> more = {},
                 const std::vector<std::pair<std::string, std::string>>& environment = {},
                 const std::string& world = "0", const std::string& frames = "240") {
        Picture picture;
        std::string why;
        if (!XvfbDisplay::Get().Ready(why)) {
            ADD_FAILURE() << why;
            return picture;
        }
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("tr-play-" + mode + "-" + std::to_string(getpid()) + ".png");
        std::vector<std::string> args{"play", "--mode", mode, "--world", world, "--car", "0", "--autopilot", "survive",
                                      "--seed", "5", "--profile", Profile().string(), "--width", "1280", "--height",
                                      "720", "--screenshot", file.string(), "--frames", frames};
        args.insert(args.end(), more.begin(), more.end());
        outcome = RunProgram(args, true, environment);
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_TRUE(picture.Load(file.string())) << outcome.output;
        std::filesystem::remove(file);
        return picture;
    }
    static bool IsHeartRed(const Color32& c) { return c.r > 170 && c.g < 90 && c.b < 90; }
    static bool IsTimerOrange(const Color32& c) { return c.r > 200 && c.g > 120 && c.g < 210 && c.b < 90; }
};

TEST_F(PlayWindowTest, ARaceShowsTheRoadTheCarAndTheInRaceDisplay) {
    Outcome o;
    const Picture p = Race("Single", o);
    ASSERT_EQ(p.width, 1280) << o.output;
    ASSERT_EQ(p.height, 720);
    // Three full hearts top left.
    EXPECT_GT(Count(p, 20, 15, 200, 75, IsHeartRed), 150) << "hearts";
    // The asphalt either side of the car, low on the screen.
    int grey = Count(p, 380, 600, 560, 700, IsGrey) + Count(p, 720, 600, 900, 700, IsGrey);
    EXPECT_GT(grey, 1000) << "road at " << Describe(p.At(470, 650));
    // The speed and distance panels top centre carry white digits.
    EXPECT_GT(Count(p, 430, 20, 850, 70, IsWhite), 100) << "readouts";
    // One-way traffic has no remaining-time readout.
    EXPECT_LT(Count(p, 520, 110, 760, 160, IsTimerOrange), 20);
}

TEST_F(PlayWindowTest, TheTimeTrialShowsItsRemainingTime) {
    Outcome o;
    const Picture p = Race("TimeTrial", o);
    ASSERT_EQ(p.width, 1280) << o.output;
    EXPECT_GT(Count(p, 520, 110, 760, 160, IsTimerOrange), 60) << Describe(p.At(640, 135));
}

// Frame N of a picture is the same moment of the race however long the machine took to draw the
// frames before it: the window tests' pictures hold on a loaded machine.
TEST_F(PlayWindowTest, APictureOfAFrameIsTheSameOnEveryRun) {
    Outcome first, second;
    // A fixed level: a first start measures the machine and picks one from its frame times.
    const Picture a = Race("Single", first, {"--quality", "3"});
    RemoveProfile();
    const Picture b = Race("Single", second, {"--quality", "3"});
    ASSERT_EQ(a.width, 1280) << first.output;
    ASSERT_EQ(b.width, 1280) << second.output;
    int differing = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) differing += a.rgb[i] != b.rgb[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "of " << a.rgb.size() << " bytes";
}

// The scenery of a block drawn as one mesh per material shows exactly what its parts drawn one
// by one did: the night world, whose blocks' lamps and lit windows combine, bought with coins
// the profile is given.
TEST_F(PlayWindowTest, CombinedSceneryShowsTheSamePicture) {
    const auto race = [this](Outcome& outcome, const std::vector<std::pair<std::string, std::string>>& environment) {
        RemoveProfile();
        {
            std::unique_ptr<engine::PreferenceStore> profile = engine::PreferenceStore::OpenFile(Profile().string());
            EXPECT_NE(profile, nullptr);
            if (!profile) return Picture();
            profile->SetInt("_COINS_", 100000);
            EXPECT_TRUE(profile->Save());
        }
        return Race("Single", outcome, {"--quality", "3"}, environment, "2", "420");
    };
    Outcome apart, combined;
    const Picture a = race(apart, {{"TR_STATIC_BATCHING", "off"}});
    const Picture b = race(combined, {});
    ASSERT_EQ(a.width, 1280) << apart.output;
    ASSERT_EQ(b.width, 1280) << combined.output;
    EXPECT_EQ(apart.output.find("Static scenery:"), std::string::npos) << apart.output;
    EXPECT_NE(combined.output.find("Static scenery:"), std::string::npos) << combined.output;
    int differing = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) differing += a.rgb[i] != b.rgb[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "of " << a.rgb.size() << " bytes";
}

}  // namespace
}  // namespace desktoptest

// After "Watch replay" on the results page the game opens again behind a loading screen: its bar
// fills in the window, then the garage opens.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "desktop/XvfbDisplay.h"

namespace desktoptest {
namespace {

namespace fs = std::filesystem;
using engine::Color32;

class LoadingScreenWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("tr-loading-window-" + std::to_string(getpid()));
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // A short time trial on a new profile whose replay is watched; with a picture the frames are
    // all 1/60 s, so two runs reach the same frame at the same moment.
    Outcome WatchThenReopen(const std::string& profile, int frames, const std::string& shot) {
        return RunProgram({"play", "--mode", "TimeTrial", "--autopilot", "seek", "--seed", "5", "--race-seconds", "5",
                           "--watch", "replay", "--frames", std::to_string(frames), "--screenshot", shot,
                           "--profile", (_dir / profile).string(), "--width", "1280", "--height", "720"});
    }
    // The number after `key` in the program's output; -1 when it is not there.
    static int NumberAfter(const std::string& output, const std::string& key) {
        const size_t at = output.find(key);
        return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + key.size());
    }

    fs::path _dir;
};

bool IsBarGreen(const Color32& c) { return Distance(c, Color32{0x2F, 0xB8, 0x66, 255}) < 60; }
bool IsDark(const Color32& c) { return c.r + c.g + c.b < 120; }

TEST_F(LoadingScreenWindowTest, TheBarFillsBetweenTheWatchedReplayAndTheGarage) {
    std::string why;
    ASSERT_TRUE(XvfbDisplay::Get().Ready(why)) << why;
    const std::string garageShot = (_dir / "garage.png").string();
    const Outcome reopened = WatchThenReopen("first.db", 900, garageShot);
    ASSERT_EQ(reopened.status, 0) << reopened.output;
    ASSERT_NE(reopened.output.find(R"({"reopened":{"screens":["loading","garage"],)"), std::string::npos)
        << reopened.output;
    const int from = NumberAfter(reopened.output, R"("from_frame":)");
    const int loading = NumberAfter(reopened.output, R"("loading_frames":)");
    ASSERT_GT(from, 0) << reopened.output;
    // The loader's wait of a second, at 60 frames a second.
    EXPECT_GE(loading, 60) << reopened.output;
    EXPECT_LE(loading, 66) << reopened.output;

    Picture garage;
    ASSERT_TRUE(garage.Load(garageShot)) << reopened.output;
    // The garage's orange next button, bottom right.
    const int orange = Count(garage, 1090, 645, 1250, 690,
                             [](const Color32& c) { return c.r > 200 && c.g > 110 && c.g < 180 && c.b < 60; });
    EXPECT_GT(orange, 500) << "next at " << Describe(garage.At(1170, 668));

    // The same session pictured half way through its loading screen.
    const std::string loadingShot = (_dir / "loading.png").string();
    const Outcome halfWay = WatchThenReopen("second.db", from + loading / 2, loadingShot);
    ASSERT_EQ(halfWay.status, 0) << halfWay.output;
    EXPECT_NE(halfWay.output.find(R"({"reopened":{"screens":["loading"],"from_frame":)" + std::to_string(from) + ","),
              std::string::npos)
        << halfWay.output;
    Picture p;
    ASSERT_TRUE(p.Load(loadingShot)) << halfWay.output;
    // The bar, 480 wide below the middle of the screen: green on its left half, still dark on
    // its right.
    const int filled = Count(p, 410, 446, 620, 454, IsBarGreen);
    const int greenOnTheRight = Count(p, 670, 446, 870, 454, IsBarGreen);
    EXPECT_GT(filled, 300) << "fill at " << Describe(p.At(500, 450));
    EXPECT_LT(greenOnTheRight, 20) << "right end at " << Describe(p.At(800, 450));
    EXPECT_GT(Count(p, 670, 446, 870, 454, IsDark), 300) << "right end at " << Describe(p.At(800, 450));
    // The title over it, in its warm gradient, and the percentage below it in light text.
    EXPECT_GT(Count(p, 340, 240, 940, 300, [](const Color32& c) { return c.r > 200 && c.g > 100 && c.b < 140; }), 300)
        << "title at " << Describe(p.At(640, 270));
    EXPECT_GT(Count(p, 520, 485, 760, 505, [](const Color32& c) { return c.r > 120 && c.b > 150; }), 30)
        << "percentage at " << Describe(p.At(640, 495));
    // None of the garage yet.
    EXPECT_LT(Count(p, 1090, 645, 1250, 690,
                    [](const Color32& c) { return c.r > 200 && c.g > 110 && c.g < 180 && c.b < 60; }),
              20);
}

}  // namespace
}  // namespace desktoptest

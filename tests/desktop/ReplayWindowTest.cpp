#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"
#include "desktop/XvfbDisplay.h"

namespace desktoptest {
namespace {

namespace fs = std::filesystem;
using engine::Color32;

// A run recorded headless, then played back in a window and pictured a few seconds in.
class ReplayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("tr-replay-window-" + std::to_string(getpid()));
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    fs::path _dir;
};

TEST_F(ReplayWindowTest, ARecordedRunPlaysInAWindowWithTheRoadAndTheCar) {
    std::string why;
    ASSERT_TRUE(XvfbDisplay::Get().Ready(why)) << why;
    const std::string replay = (_dir / "run.replay").string();
    const Outcome ran = RunProgram({"run", "--seconds", "12", "--seed", "5", "--no-replay", "--record", replay});
    ASSERT_EQ(ran.status, 0) << ran.output;

    const std::string shot = (_dir / "replay.png").string();
    const Outcome played = RunProgram({"replay", replay, "--frames", "300", "--screenshot", shot});
    ASSERT_EQ(played.status, 0) << played.output;
    // Closing after the picture still plays the rest of the run: its summary is the recorded one.
    EXPECT_NE(played.output.find("\"ended\":\"time_limit\""), std::string::npos) << played.output;
    Picture p;
    ASSERT_TRUE(p.Load(shot)) << played.output;
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    const int road = Count(p, 380, 600, 560, 700, IsGrey) + Count(p, 720, 600, 900, 700, IsGrey);
    EXPECT_GT(road, 1000) << "road at " << Describe(p.At(470, 650));
    EXPECT_GT(Count(p, 560, 400, 720, 560, IsCarRed), 500) << "car at " << Describe(p.At(640, 470));

    // This calm run has no hit to watch in slow motion, and says so.
    ASSERT_NE(ran.output.find("\"hits\":0"), std::string::npos) << ran.output;
    const Outcome slow = RunProgram({"replay", replay, "--last-hit"});
    EXPECT_EQ(slow.status, 1);
    EXPECT_NE(slow.output.find("no hit to watch"), std::string::npos) << slow.output;
}

// The window's run on its own clock, the autopilot at the wheel, to the results page: the headless playback of its recording meets every checkpoint, so `play` and `run`
// reach the same state for the same input.
TEST_F(ReplayWindowTest, APlayedRaceIsRecordedAndPlaysBackHeadlessToTheSameState) {
    std::string why;
    ASSERT_TRUE(XvfbDisplay::Get().Ready(why)) << why;
    const fs::path profile = _dir / "window.db";
    const Outcome played = RunProgram({"play", "--autopilot", "seek", "--seed", "5", "--race-seconds", "12",
                                       "--frames", "1000", "--profile", profile.string(), "--width", "1280",
                                       "--height", "720"});
    ASSERT_EQ(played.status, 0) << played.output;
    const fs::path kept = _dir / "window.replays" / "run-000001.replay";
    ASSERT_TRUE(fs::exists(kept)) << played.output;

    const Outcome checked = RunProgram({"replay", kept.string(), "--headless"}, false);
    ASSERT_EQ(checked.status, 0) << checked.output;
    EXPECT_NE(checked.output.find("\"frames\":1007,"), std::string::npos) << checked.output;
    EXPECT_NE(checked.output.find("\"checkpoints\":16,\"checkpoints_matched\":16,"), std::string::npos)
        << checked.output;
    // The race time limit ended the race in the window and again in the playback.
    EXPECT_NE(checked.output.find("\"run\":{\"ended\":\"time\""), std::string::npos) << checked.output;
    EXPECT_NE(checked.output.find("\"same\":true"), std::string::npos) << checked.output;
}

// "Watch replay" on the results page plays the race just recorded in the same window, to the
// state the race ended in, and then the garage opens.
TEST_F(ReplayWindowTest, TheResultsPlayTheRaceJustRecordedInTheWindowThenOpenTheGarage) {
    std::string why;
    ASSERT_TRUE(XvfbDisplay::Get().Ready(why)) << why;
    const fs::path profile = _dir / "watcher.db";
    const std::string shot = (_dir / "after.png").string();
    const Outcome o = RunProgram({"play", "--mode", "TimeTrial", "--autopilot", "seek", "--seed", "5", "--race-seconds",
                                  "5", "--watch", "replay", "--frames", "900", "--screenshot", shot, "--profile",
                                  profile.string(), "--width", "1280", "--height", "720"});
    ASSERT_EQ(o.status, 0) << o.output;
    const size_t watched = o.output.find("\"same\":");
    ASSERT_NE(watched, std::string::npos) << "nothing was watched:\n" << o.output;
    EXPECT_EQ(o.output.compare(watched, 11, "\"same\":true"), 0) << o.output;

    // The run watched is the one kept: its recorded end state is the state the window reached.
    const fs::path kept = _dir / "watcher.replays" / "run-000001.replay";
    const Outcome checked = RunProgram({"replay", kept.string(), "--headless"}, false);
    ASSERT_EQ(checked.status, 0) << checked.output;
    const std::string key = "\"recorded_state_hash\":\"";
    const size_t at = checked.output.find(key);
    ASSERT_NE(at, std::string::npos) << checked.output;
    const std::string hash = checked.output.substr(at + key.size(), 16);
    EXPECT_NE(o.output.find("\"state_hash\":\"" + hash + "\""), std::string::npos) << hash << "\n" << o.output;

    Picture p;
    ASSERT_TRUE(p.Load(shot)) << o.output;
    // The garage's orange next button, bottom right.
    const int orange = Count(p, 1090, 645, 1250, 690, [](const Color32& c) { return c.r > 200 && c.g > 110 && c.g < 180 && c.b < 60; });
    EXPECT_GT(orange, 500) << "next at " << Describe(p.At(1170, 668));
}

// A session the player leads from the splash, through the menus to a race and its results: the
// results page offers "Watch replay" (pressed here), the watch plays that race to the state the
// window reached, and the kept replay, a session from the menus marked with its race, plays back
// headless to the same state at every checkpoint. The game then opens at the garage and the next
// session, raced from there, is kept and plays back the same way.
TEST_F(ReplayWindowTest, ASessionFromTheMenusIsRecordedAndItsRaceIsWatchedAndKept) {
    std::string why;
    ASSERT_TRUE(XvfbDisplay::Get().Ready(why)) << why;
    const fs::path profile = _dir / "menus.db";
    // The last frame is pictured, so every frame is a fixed 1/60 s: the races end at the same
    // frames on a loaded machine as on an idle one.
    const std::string shot = (_dir / "last.png").string();
    const Outcome o = RunProgram({"play", "--through-menus", "--autopilot", "seek", "--seed", "5", "--race-seconds",
                                  "5", "--quality", "2", "--watch", "replay", "--frames", "1900", "--screenshot", shot,
                                  "--profile", profile.string(), "--width", "1280", "--height", "720"});
    ASSERT_EQ(o.status, 0) << o.output;
    const size_t watched = o.output.find("\"same\":");
    ASSERT_NE(watched, std::string::npos) << "nothing was watched:\n" << o.output;
    EXPECT_EQ(o.output.compare(watched, 11, "\"same\":true"), 0) << o.output;
    // The watch was of the race, not of the whole session: its summary is the race's, which the
    // race time limit ends within a frame of 5 s.
    const size_t raceSeconds = o.output.rfind("\"race_seconds\":", watched);
    ASSERT_NE(raceSeconds, std::string::npos) << o.output;
    EXPECT_EQ(o.output.compare(raceSeconds, 18, "\"race_seconds\":5.0"), 0) << o.output;

    const fs::path kept = _dir / "menus.replays" / "run-000001.replay";
    ASSERT_TRUE(fs::exists(kept)) << o.output;
    EXPECT_TRUE(fs::exists(_dir / "menus.replays" / "best-Single-0.replay")) << o.output;
    const Outcome checked = RunProgram({"replay", kept.string(), "--headless"}, false);
    ASSERT_EQ(checked.status, 0) << checked.output;
    EXPECT_NE(checked.output.find("\"mode\":\"Single\",\"world\":0,\"car\":0,"), std::string::npos)
        << checked.output;
    EXPECT_NE(checked.output.find("\"first_difference_frame\":null,\"same\":true"), std::string::npos)
        << checked.output;
    EXPECT_NE(checked.output.find("\"run\":{\"ended\":\"time\""), std::string::npos) << checked.output;
    const std::string key = "\"recorded_state_hash\":\"";
    const size_t at = checked.output.find(key);
    ASSERT_NE(at, std::string::npos) << checked.output;
    const std::string hash = checked.output.substr(at + key.size(), 16);
    EXPECT_NE(o.output.find("\"state_hash\":\"" + hash + "\""), std::string::npos) << hash << "\n" << o.output;

    const fs::path fromGarage = _dir / "menus.replays" / "run-000002.replay";
    ASSERT_TRUE(fs::exists(fromGarage)) << o.output;
    const Outcome again = RunProgram({"replay", fromGarage.string(), "--headless"}, false);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("\"first_difference_frame\":null,\"same\":true"), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("\"run\":{\"ended\":\"time\""), std::string::npos) << again.output;
}

TEST_F(ReplayWindowTest, AFileThatIsNoReplayIsRefusedBeforeAWindowOpens) {
    const std::string file = (_dir / "not.replay").string();
    { std::ofstream(file) << "not a replay"; }
    const Outcome o = RunProgram({"replay", file});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.output.find("not a replay file"), std::string::npos) << o.output;
}

}  // namespace
}  // namespace desktoptest

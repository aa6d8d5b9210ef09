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

// A copy of the game's assets whose game scene is broken: the splash opens, fails to load the
// game scene behind it, and the program ends with the content's exit status and its reason.
TEST(BrokenAssets, TheSplashEndsTheProgramWithStatus2WhenTheGameSceneCannotLoad) {
    TR_REQUIRE_DISPLAY();
    const fs::path root = fs::temp_directory_path() / ("tr-broken-" + std::to_string(getpid()));
    const fs::path assets = root / "assets";
    fs::create_directories(root);
    fs::copy(fs::path(TR_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    std::ofstream(assets / "scenes" / "Game.json", std::ios::trunc) << R"({"name": "Game", "roots": [)";

    const Outcome o = RunProgram({"play", "--assets", assets.string(), "--profile", (root / "profile.db").string(),
                                  "--width", "640", "--height", "480", "--frames", "600"});
    fs::remove_all(root);
    EXPECT_EQ(o.status, 2) << o.output;
    EXPECT_NE(o.output.find("scenes/Game.json"), std::string::npos) << o.output;
}

}  // namespace
}  // namespace desktoptest

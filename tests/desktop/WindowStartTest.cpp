// The two window commands started and stopped after a few frames, as a player's first frames:
// the program must end cleanly. Under the sanitizer build this is the check that the renderer's
// first frames touch no freed or foreign memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "desktop/XvfbDisplay.h"

namespace desktoptest {
namespace {

TEST(WindowStart, PlayAndViewRunThreeFramesAndExitCleanly) {
    std::string why;
    ASSERT_TRUE(XvfbDisplay::Get().Ready(why)) << why;
    const std::filesystem::path profile =
        std::filesystem::temp_directory_path() / ("tr-window-start-" + std::to_string(getpid()) + ".db");
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"play", {"play", "--profile", profile.string(), "--frames", "3"}},
        {"view", {"view", "--frames", "3"}},
    };
    for (const Case& c : cases) {
        const Outcome o = RunProgram(c.args);
        EXPECT_EQ(o.status, 0) << c.name << ":\n" << o.output;
        EXPECT_EQ(o.output.find("ERROR: AddressSanitizer"), std::string::npos) << c.name;
        EXPECT_EQ(o.output.find("runtime error:"), std::string::npos) << c.name;
    }
    testsupport::RemoveProfileFiles(profile);
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(profile).replace_extension(".replays"), ignored);
}

}  // namespace
}  // namespace desktoptest

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "desktop/XvfbDisplay.h"
#include "engine/core/AllocationCount.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/frontend/GameSettings.h"

namespace desktoptest {
namespace {

using json = nlohmann::json;

// The benchmark's one JSON line, the last line of its output that opens an object.
json BenchLine(const std::string& output) {
    size_t end = output.size();
    while (end > 0) {
        size_t start = output.rfind('\n', end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        if (output.compare(start, 9, "{\"bench\":") == 0)
            return json::parse(output.substr(start, end - start), nullptr, false);
        if (start == 0) break;
        end = start - 1;
    }
    return json();
}

// A race in the window, past its first kilometre (where pools, sounds and blocks are met for
// the first time, as the headless race counts): drawing it must not allocate. Compiling pixel
// code for a program or state first met mid-race allocates hundreds of times in the driver, so
// one such compile over the recorded frames fails the test. Pooled objects' colliders are built
// when the pools fill, scenery first met mid-race uploads straight into its buffers, an effect's
// particles get their buffer when it is enabled and a clip first heard mid-race finds room in the
// sound buffer list.
TEST(PlayAllocationTest, ASteadyRaceInTheWindowAllocatesNothingPerFrame) {
    constexpr int RECORDED = 300;
    // The program is the same build as this test: under AddressSanitizer neither counts.
    if (!engine::AllocationsCounted()) GTEST_SKIP() << "this build does not count allocations";
    std::string why;
    ASSERT_TRUE(XvfbDisplay::Get().Ready(why)) << why;
    struct Case {
        const char* quality;
        bool cockpit;  // the view from the cabin, its dashboard's speedometer changing every frame
    };
    // The default level draws into the window; level 0 into a smaller offscreen picture.
    const Case cases[] = {{"3", false}, {"0", false}, {"3", true}};
    const std::string cockpitProfile =
        (std::filesystem::temp_directory_path() / ("tr-play-cockpit-" + std::to_string(getpid()) + ".db")).string();
    {
        auto store = engine::PreferenceStore::OpenFile(cockpitProfile);
        game::GameSettings settings;
        settings.SetCameraForCar(0, 4);
        store->SetString(game::GameSettings::KEY, settings.ToText());
        ASSERT_TRUE(store->Save());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("quality ") + c.quality + (c.cockpit ? ", cockpit" : ""));
        // A count of frames, not seconds: a loaded machine draws fewer frames a second.
        std::vector<std::string> args{"play", "--bench", "--bench-frames", std::to_string(RECORDED), "--quality",
                                      c.quality, "--width", "1280", "--height", "720"};
        if (c.cockpit) args.insert(args.end(), {"--profile", cockpitProfile});
        const Outcome o = RunProgram(args);
        ASSERT_EQ(o.status, 0) << o.output;
        const json line = BenchLine(o.output);
        ASSERT_TRUE(line.is_object()) << o.output;
        const int frames = line.value("frames", 0);
        EXPECT_EQ(frames, RECORDED);
        ASSERT_TRUE(line["per_frame"]["allocations"].is_number()) << "allocations are counted in this build";
        const double perFrame = line["per_frame"]["allocations"].get<double>();
        EXPECT_EQ(perFrame, 0.0) << "about " << perFrame * frames << " over " << frames << " frames";
    }
    testsupport::RemoveProfileFiles(cockpitProfile);
}

}  // namespace
}  // namespace desktoptest

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "desktop/XvfbDisplay.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/frontend/GameSettings.h"

namespace desktoptest {
namespace {

namespace fs = std::filesystem;
using engine::Color32;

// Each camera view of a race in a window, chosen as a player does (the view remembered for the
// car in the profile's settings), pictured a few seconds in at 1280x720 with the red car 0.
struct ViewCase {
    const char* name;
    int view;
    bool carInSight;  // the chase views show the car from behind; the views on it do not
    bool dashboard;   // only the cockpit has the dashboard and its lit digits
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

constexpr ViewCase VIEWS[] = {
    {"HighChase", 0, true, false}, {"NearChase", 1, true, false}, {"Chase", 2, true, false},
    {"Bumper", 3, false, false},   {"Cockpit", 4, false, true},   {"FarChase", 5, true, false},
};

class CameraViewWindowTest : public ::testing::TestWithParam<ViewCase> {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("tr-camera-view-" + std::to_string(getpid()) + "-" + GetParam().name);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // A profile whose settings remember `view` for car 0.
    std::string ProfileWithView(int view) const {
        const std::string path = (_dir / "profile.db").string();
        auto store = engine::PreferenceStore::OpenFile(path);
        game::GameSettings settings;
        settings.SetCameraForCar(0, view);
        store->SetString(game::GameSettings::KEY, settings.ToText());
        EXPECT_TRUE(store->Save());
        return path;
    }

    static bool IsDigitAmber(const Color32& c) { return c.r > 200 && c.g > 115 && c.g < 195 && c.b < 80; }

    fs::path _dir;
};

TEST_P(CameraViewWindowTest, ShowsTheCarWhereTheViewPutsItAndTheDashboardOnlyInTheCockpit) {
    std::string why;
    ASSERT_TRUE(XvfbDisplay::Get().Ready(why)) << why;
    const ViewCase& c = GetParam();
    const std::string shot = (_dir / "view.png").string();
    // A fixed quality level: the first start's measurement picks a lower resolution on a loaded machine.
    const Outcome o = RunProgram({"play", "--mode", "Single", "--world", "0", "--car", "0", "--autopilot", "survive",
                                  "--seed", "5", "--profile", ProfileWithView(c.view), "--width", "1280", "--height",
                                  "720", "--quality", "3", "--screenshot", shot, "--frames", "240"});
    ASSERT_EQ(o.status, 0) << o.output;
    Picture p;
    ASSERT_TRUE(p.Load(shot)) << o.output;
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);

    // Every chase framing has the car's back in the middle of the lower half (the far view
    // frames it smaller and its lag moves it as the speed changes).
    const int carCentre = Count(p, 480, 400, 800, 600, IsCarRed);
    // Below the horizon, where the car would be if the view showed it.
    const int carBelow = Count(p, 360, 380, 920, 720, IsCarRed);
    if (c.carInSight) {
        EXPECT_GT(carCentre, 150) << c.name << ": car at " << Describe(p.At(640, 490));
    } else {
        EXPECT_LT(carBelow, 20) << c.name << ": the car's own body shows, at " << Describe(p.At(640, 600));
    }
    const int digits = Count(p, 640, 415, 775, 500, IsDigitAmber);
    if (c.dashboard)
        EXPECT_GT(digits, 80) << c.name << ": no lit digits at " << Describe(p.At(705, 457));
    else
        EXPECT_LT(digits, 10) << c.name << ": dashboard digits outside the cockpit";
}

INSTANTIATE_TEST_SUITE_P(EachView, CameraViewWindowTest, ::testing::ValuesIn(VIEWS),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace desktoptest

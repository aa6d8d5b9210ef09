// The splash scene drawn in a real window while it loads the game: the road behind the title is
// as tall as the screen and runs towards the player.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/DesktopApp.h"
#include "desktop/Screenshot.h"
#include "desktop/WindowFixture.h"
#include "desktop/XvfbDisplay.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/render/Color32.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestDriver.h"
#include "game/frontend/HeightAndWidthMatcher.h"
#include "game/frontend/OffsetScroller.h"
#include "support/HeadlessFixture.h"

namespace desktoptest {
namespace {

using engine::Color32;
using engine::Rect;
using engine::UiTestDriver;

constexpr const char* ROAD = "Canvas/Road";

// The two parameters are the window's width and height in pixels. SetUp opens a window of that
// size, attaches it to the headless runtime and loads the scene into it; the test then steps
// frames and reads pixels back.
class SplashScreenshotTest : public testsupport::HeadlessTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        TR_REQUIRE_DISPLAY();
        _previousRoot = engine::AssetPaths::Root();
        engine::AssetPaths::SetRoot(std::string(TR_SOURCE_DIR) + "/assets");
        engine::RenderSettings::Reset();
        const desktop::WindowSettings settings = TestWindowSettings("splash", W(), H());
        std::string error;
        ASSERT_TRUE(_app.Open(settings, error)) << error;
        // TearDown runs even when SetUp stops at a failed assertion, so this is set only once Open
        // has succeeded and Detach is left out for a window that never opened.
        _open = true;
        _app.Attach(runtime());
        SettleWindow(_app);
        engine::ContentLibrary::Clear();
        ASSERT_TRUE(engine::ProjectSettings::Load().ok());
        const engine::LoadResult scene = engine::SceneManager::LoadScene("Splash");
        // Each line of the load report becomes a failure of its own, so a scene that loads but
        // reports something still fails. ADD_FAILURE does not return, so all lines are listed
        // before the assertion below.
        for (const std::string& line : scene.Lines()) ADD_FAILURE() << line;
        ASSERT_TRUE(scene.ok());
    }
    void TearDown() override {
        if (_open) _app.Detach();
        engine::ContentLibrary::Clear();
        engine::AssetPaths::SetRoot(_previousRoot);
        engine::RenderSettings::Reset();
        engine::Application::ResetQuit();
    }
    int W() const { return GetParam().first; }
    int H() const { return GetParam().second; }

    void Shoot() {
        Frames(1);
        // The pixels must be read before Swap, as the back buffer's contents cannot be relied on
        // after it.
        desktop::Screenshot::ReadBackBuffer(W(), H(), _pixels);
        _app.window().Swap();
    }
    int Brightness(int x, int y) const {  // y up
        // Rows are packed without padding, three bytes a pixel: in a 1280-wide picture (2, 1)
        // starts at byte (1280 + 2) * 3 = 3846. There is no range check, so x and y must lie
        // inside the window.
        const uint8_t* p = _pixels.data() + (static_cast<size_t>(y) * W() + static_cast<size_t>(x)) * 3;
        return p[0] + p[1] + p[2];
    }
    // Rows of one screen column that show lane paint, bottom to top.
    std::vector<bool> PaintInColumn(int x) const {
        std::vector<bool> paint(static_cast<size_t>(H()));
        for (int y = 0; y < H(); ++y) paint[static_cast<size_t>(y)] = Brightness(x, y) > 240;
        return paint;
    }

    // Holds the last shot only; Shoot overwrites it, so a column needed for a comparison has to be
    // copied out first, as PaintInColumn does.
    std::vector<uint8_t> _pixels;

private:
    desktop::DesktopApp _app;
    bool _open = false;
    std::filesystem::path _previousRoot;
};

TEST_P(SplashScreenshotTest, TheRoadBehindTheTitleIsAsTallAsTheScreenAndScrolls) {
    Shoot();
    ASSERT_TRUE(UiTestDriver::IsShown(ROAD));
    const auto* image = UiTestDriver::Find<engine::Image>(ROAD);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->material.Get(), nullptr) << "the road is drawn from its material";
    ASSERT_NE(image->material->mainTexture(), nullptr);
    ASSERT_NE(UiTestDriver::Find<game::HeightAndWidthMatcher>(ROAD), nullptr);
    ASSERT_NE(UiTestDriver::Find<game::OffsetScroller>(ROAD), nullptr);

    const Rect road = UiTestDriver::Find<engine::RectTransform>(ROAD)->screenRect();
    EXPECT_NEAR(road.height, static_cast<float>(H()), 1.5f) << "as tall as the screen";
    EXPECT_NEAR(road.width, road.height, 1.5f) << "and square, as its tile";
    EXPECT_NEAR(road.center().x, W() / 2.0f, 1.5f);

    // The first dashed lane line lies 76.5 of the tile's 256 pixels from its left edge.
    const int column = static_cast<int>(std::lround(road.xMin() + road.width * 76.5f / 256.0f));
    // At 1280x720 the road spans x 280 to 1000 and the column is 495. At 600x900 it spans -150 to
    // 750, wider than the window, and the column is 119.
    ASSERT_GE(column, 0);
    ASSERT_LT(column, W());
    const std::vector<bool> before = PaintInColumn(column);
    int painted = 0;
    for (bool p : before) painted += p ? 1 : 0;
    // With 720 rows, between 145 and 575 must be painted, which rules out both an empty column and
    // a solid line.
    EXPECT_GT(painted, H() / 5) << "the dashes are drawn";
    EXPECT_LT(painted, H() * 4 / 5) << "with gaps between them";

    // Three frames pass between the two readings, these two and the one in Shoot.
    Frames(2);
    Shoot();
    ASSERT_TRUE(UiTestDriver::IsShown(ROAD)) << "still loading the game";
    EXPECT_NE(PaintInColumn(column), before) << "the dashes moved";
}

INSTANTIATE_TEST_SUITE_P(Sizes, SplashScreenshotTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{600, 900}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace desktoptest

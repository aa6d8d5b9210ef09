// The menu screens drawn in a real window at 1280x720, reached by pressing their buttons, each
// picture checked against the UI model of the same process: what a text says is read from the
// model, and the picture must show it where the model lays it out, in its colour.
// TR_SCREENSHOT_DIR=<folder> keeps the pictures for a person to look at.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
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
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Color32.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "game/frontend/UIManager.h"
#include "game/progression/UIGaragePage.h"
#include "game/race/CameraOrbit.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"
#include "game/race/GameUtils.h"
#include "support/HeadlessFixture.h"

namespace desktoptest {
namespace {

using engine::Color;
using engine::Color32;
using engine::Rect;
using engine::UiTestDriver;

constexpr int MENU_W = 1280;
constexpr int MENU_H = 720;
// The balance is written to the prefs before the scene loads. It is a floor for the checks: SetUp
// also collects the daily bonus, so ExpectCoinCounter demands strictly more than this.
constexpr int32_t COINS = 48250;
constexpr const char* COIN_COUNT = "Canvas/TopBar/Coins/CoinCount";

// Each test starts from a freshly loaded "Game" scene with a new profile, its daily bonus already
// collected and the landing menu in front. Tests walk on with Press, freeze a frame into _pixels
// with Shoot, then compare widgets of the live UI model with those pixels. The Expect helpers read
// the model as it is now but the pixels of the last Shoot, so a Press needs a new Shoot before the
// next check of the picture.
class MenuScreenshotTest : public testsupport::HeadlessTest {
protected:
    // The order matters: the window is open and attached before the scene loads, and old content,
    // prefs and the player data instance are cleared first, so that a previous test in the same
    // process leaves nothing behind. The coins go in after DeleteAll, which would otherwise wipe
    // them.
    void SetUp() override {
        TR_REQUIRE_DISPLAY();
        _previousRoot = engine::AssetPaths::Root();
        engine::AssetPaths::SetRoot(std::string(TR_SOURCE_DIR) + "/assets");
        engine::RenderSettings::Reset();
        engine::QualitySettings::SetQualityLevel(2);
        const desktop::WindowSettings settings = TestWindowSettings("menu screenshots", MENU_W, MENU_H);
        std::string error;
        ASSERT_TRUE(_app.Open(settings, error)) << error;
        // GoogleTest runs TearDown even when SetUp stops at a failed assertion, so this flag tells
        // it whether there is an attached window to detach.
        _open = true;
        _app.Attach(runtime());
        SettleWindow(_app);
        engine::ContentLibrary::Clear();
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::SetInt("_COINS_", COINS);
        game::PlayerDataPersistant::ResetInstance();
        game::Configurations::Reload();
        ASSERT_TRUE(engine::ProjectSettings::Load().ok());
        const engine::LoadResult scene = engine::SceneManager::LoadScene("Game");
        // Each line the loader reports fails the test, even when the load as a whole counts as ok.
        for (const std::string& line : scene.Lines()) ADD_FAILURE() << line;
        ASSERT_TRUE(scene.ok());
        Frames(2);
        // A new profile is greeted by the daily bonus over the landing menu.
        ASSERT_TRUE(UiTestDriver::IsShown("Canvas/DailyBonusPage"));
        // A failed ASSERT inside Press only returns from Press. The wrapper makes it end SetUp
        // too, so no test body runs with the bonus page still covering the menu.
        ASSERT_NO_FATAL_FAILURE(Press("Canvas/DailyBonusPage/Panel/CollectButton"));
        Frames(30);
    }
    // Undoes the process-wide state SetUp changed. The asset root is put back before the
    // configurations reload, so that they are read from the restored root and not from this test's
    // one.
    void TearDown() override {
        if (_open) _app.Detach();
        engine::ContentLibrary::Clear();
        engine::PlayerPrefs::DeleteAll();
        game::PlayerDataPersistant::ResetInstance();
        engine::AssetPaths::SetRoot(_previousRoot);
        game::Configurations::Reload();
        engine::RenderSettings::Reset();
        engine::Application::ResetQuit();
    }

    // The two frames afterwards give the pressed page time to react before the caller looks at it.
    // A failed press stops only this helper; the calling test goes on and fails at its later
    // checks unless it wraps the call.
    void Press(std::string_view path) {
        const engine::UiPressResult r = UiTestDriver::Press(path);
        ASSERT_TRUE(r.ok) << path << ": " << r.problem;
        Frames(2);
    }
    // Draws a frame, keeps its pixels and, when asked, the picture.
    void Shoot(const std::string& name) {
        Frames(1);
        // The pixels are read before the swap, because OpenGL leaves the back buffer's contents
        // undefined after it.
        desktop::Screenshot::ReadBackBuffer(MENU_W, MENU_H, _pixels);
        _app.window().Swap();
        if (const char* dir = std::getenv("TR_SCREENSHOT_DIR")) {
            // GL delivers the bottom row first and a PNG starts with the top row. The flip works
            // on a copy, since Pixel goes on reading _pixels bottom row first.
            std::vector<uint8_t> flipped = _pixels;
            desktop::Screenshot::FlipRows(flipped, MENU_W, MENU_H, 3);
            std::string error;
            EXPECT_TRUE(desktop::Screenshot::WritePng(std::string(dir) + "/" + name + ".png", MENU_W, MENU_H, flipped, error))
                << error;
        }
    }
    Color32 Pixel(int x, int y) const {  // y up, as GL and the UI model count
        // Outside the window the answer is transparent black. Gap ignores alpha, so such a pixel
        // counts as plain black in CountNear.
        if (x < 0 || y < 0 || x >= MENU_W || y >= MENU_H) return Color32(0, 0, 0, 0);
        // Three bytes a pixel, rows packed without padding: x 10, y 2 starts at byte (2 * 1280 +
        // 10) * 3 = 7710. Shoot must have run first, as _pixels is empty until then.
        const uint8_t* p = _pixels.data() + (static_cast<size_t>(y) * MENU_W + static_cast<size_t>(x)) * 3;
        return Color32(p[0], p[1], p[2], 255);
    }
    // The distance is the sum of the three channel differences, from 0 for equal colours to 765
    // between black and white. Tolerances throughout the file are on this scale, so 60 may be 20
    // in each channel or 60 in one.
    static int Gap(const Color32& a, const Color& b) {
        const Color32 e = Color32::FromColor(b);
        return std::abs(a.r - e.r) + std::abs(a.g - e.g) + std::abs(a.b - e.b);
    }
    // Pixels of the rect within `tolerance` of the colour.
    int CountNear(const Rect& box, const Color& color, int tolerance = 60) const {
        int n = 0;
        // The edges are cut to whole pixels and the upper ones are left out: a box from 10.7 to
        // 20.2 covers pixels 10 to 19. A box without area counts nothing.
        for (int y = static_cast<int>(box.yMin()); y < static_cast<int>(box.yMax()); ++y)
            for (int x = static_cast<int>(box.xMin()); x < static_cast<int>(box.xMax()); ++x)
                n += Gap(Pixel(x, y), color) <= tolerance ? 1 : 0;
        return n;
    }
    static Rect BoxOf(std::string_view path) {
        const auto* rt = UiTestDriver::Find<engine::RectTransform>(path);
        return rt ? rt->screenRect() : Rect();
    }
    static std::string TextOf(std::string_view path) {
        const auto* t = UiTestDriver::Find<engine::Text>(path);
        // A missing widget yields a string naming its path, so that a comparison with the expected
        // text fails with a message that tells which path was wrong.
        return t ? t->text() : std::string("<no text at ") + std::string(path) + ">";
    }
    // The text is shown, lies on screen and the picture has its glyphs, in its colour, in its box.
    // `shade` scales the colour for a text seen through a veil (a locked tile's).
    void ExpectTextDrawn(std::string_view path, int minimumPixels = 40, float shade = 1.0f) const {
        ASSERT_TRUE(UiTestDriver::IsShown(path)) << path;
        const auto* text = UiTestDriver::Find<engine::Text>(path);
        ASSERT_NE(text, nullptr) << path;
        const Rect box = BoxOf(path);
        EXPECT_GE(box.xMin(), 0.0f) << path;
        EXPECT_LE(box.xMax(), static_cast<float>(MENU_W)) << path;
        EXPECT_GE(box.yMin(), 0.0f) << path;
        EXPECT_LE(box.yMax(), static_cast<float>(MENU_H)) << path;
        // The model holds the unveiled colour, so the veil is applied here by scaling: white at a
        // shade of 0.4 is looked for as about 102 in each channel, far from the full white it
        // would otherwise expect.
        const Color seen(text->color.r * shade, text->color.g * shade, text->color.b * shade);
        EXPECT_GE(CountNear(box, seen, 90), minimumPixels) << path << " \"" << text->text() << "\" is not drawn";
    }
    // Most of the widget's box shows its image's colour (over whatever lies behind it).
    void ExpectPanelDrawn(std::string_view path, float share = 0.4f) const {
        ASSERT_TRUE(UiTestDriver::IsShown(path)) << path;
        const auto* image = UiTestDriver::Find<engine::Image>(path);
        ASSERT_NE(image, nullptr) << path;
        const Rect box = BoxOf(path);
        const float area = box.width * box.height;
        ASSERT_GT(area, 0.0f) << path;
        Color opaque = image->color;
        opaque.a = 1.0f;
        // The share leaves room for labels and icons lying on the panel: a box of 200 by 50 has
        // 10000 pixels, and at 0.4 at least 4000 of them must be near the image's colour.
        EXPECT_GE(static_cast<float>(CountNear(box, opaque, 70)), share * area) << path;
    }
    void ExpectCoinCounter() const {
        const int32_t coins = game::PlayerDataPersistant::Instance().Coins();
        EXPECT_GT(coins, COINS) << "the profile's coins and the day's bonus";
        EXPECT_EQ(TextOf(COIN_COUNT), game::GameUtils::GetValueFormated(coins)) << "the counter shows the profile's coins";
        ExpectTextDrawn(COIN_COUNT, 30);
    }

    // The mouse as SDL reports it to the window, in window pixels from the top left.
    void Mouse(Uint32 type, int x, int y) {
        // Zeroing the event leaves the relative motion at 0, so a drag is told only by its
        // absolute positions. Here y counts down from the top, the opposite of Pixel: mouse row
        // 330 is pixel row 389.
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = _app.window().id();
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = _app.window().id();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
        // Pumping at once hands the event to the application before the next frame is run.
        _app.PumpEvents();
    }

    // The last picture Shoot took, RGB with the bottom row first. Each Shoot overwrites it, so a
    // test comparing two pictures must copy the first.
    std::vector<uint8_t> _pixels;

private:
    desktop::DesktopApp _app;
    bool _open = false;
    std::filesystem::path _previousRoot;
};

TEST_F(MenuScreenshotTest, TheLandingMenuShowsItsTitleButtonsAndTheProfilesCoins) {
    Shoot("landing");
    ExpectCoinCounter();
    ExpectPanelDrawn("Canvas/LandingPage/PlayButton");
    ExpectTextDrawn("Canvas/LandingPage/PlayButton/Label");
    for (const char* button : {"OptionsButton", "AchievementsButton", "LeaderboardButton", "ExitButton"})
        ExpectTextDrawn(std::string("Canvas/LandingPage/") + button + "/Label");
    // The title shades from gold at the top to orange at the bottom.
    const Rect title = BoxOf("Canvas/LandingPage/Title");
    // With y counting up, the top part starts at 55% of the height and the bottom part ends at
    // 45%. The tenth between them, where the gradient is halfway, is left out.
    const Rect top(title.x, title.y + title.height * 0.55f, title.width, title.height * 0.45f);
    const Rect bottom(title.x, title.y, title.width, title.height * 0.45f);
    const Color gold(1.0f, 0.85f, 0.45f), orange(1.0f, 0.5f, 0.12f);
    // Gold and orange lie about 173 apart, more than twice the tolerance of 80, so no pixel counts
    // as both. Comparing the two counts avoids a fixed number that would depend on the glyphs'
    // size.
    EXPECT_GT(CountNear(top, gold, 80), CountNear(top, orange, 80)) << "the top of the title is gold";
    EXPECT_GT(CountNear(bottom, orange, 80), CountNear(bottom, gold, 80)) << "the bottom of the title is orange";
    EXPECT_LT(CountNear(title, Color::white(), 30), 20) << "no glyph keeps the text's own white";
}

TEST_F(MenuScreenshotTest, TheGarageShowsTheCarTheStripAndTheProfilesCoins) {
    Press("Canvas/LandingPage/PlayButton");
    Frames(20);
    Shoot("garage");
    ExpectCoinCounter();
    ExpectPanelDrawn("Canvas/GaragePage/GarageUI/NextButton");
    ExpectTextDrawn("Canvas/GaragePage/GarageUI/NextButton/Label");
    ExpectTextDrawn("Canvas/GaragePage/GarageUI/Stats/Title");
    for (int car = 0; car < 4; ++car) ExpectPanelDrawn("Canvas/GaragePage/GarageUI/CarStrip/Car" + std::to_string(car), 0.2f);
    // The preview stands in the middle of the screen: lit paint, not the stage's dark backdrop.
    int bright = 0;
    // Every second pixel both ways gives 100 rows of 140, 14000 samples, of which more than 800
    // must be bright.
    for (int y = 250; y < 450; y += 2)
        for (int x = 500; x < 780; x += 2) {
            const Color32 c = Pixel(x, y);
            bright += (c.r + c.g + c.b) > 200 ? 1 : 0;
        }
    EXPECT_GT(bright, 800) << "the car preview";
}

TEST_F(MenuScreenshotTest, DraggingTheMouseAcrossTheGarageTurnsTheCameraAroundThePreview) {
    Press("Canvas/LandingPage/PlayButton");
    Frames(30);
    const auto* page = UiTestDriver::Find<game::UIGaragePage>("Canvas/GaragePage");
    ASSERT_NE(page, nullptr);
    game::CameraOrbit* orbit = page->garageCam.Get();
    ASSERT_NE(orbit, nullptr);
    ASSERT_TRUE(orbit->isActiveAndEnabled()) << "the garage turns its camera";
    const float yawBefore = orbit->transform()->eulerAngles().y;
    Shoot("garage-before-drag");
    const std::vector<uint8_t> before = _pixels;

    // Press over the preview, away from every button, and drag to the right.
    Mouse(SDL_MOUSEMOTION, 560, 330);
    Mouse(SDL_MOUSEBUTTONDOWN, 560, 330);
    Frames(1);
    for (int step = 1; step <= 12; ++step) {
        // Twelve moves of 15 pixels with a frame after each, so the camera sees a gradual drag
        // from 560 to 740, where the button is then released.
        Mouse(SDL_MOUSEMOTION, 560 + step * 15, 330);
        Frames(1);
    }
    Mouse(SDL_MOUSEBUTTONUP, 740, 330);
    Frames(20);  // the swing dies away

    // The remainder takes the short way round: from 350 to 5 degrees the difference is -345, which
    // becomes 15. Without it a small turn across zero would look like almost a full circle.
    const float turned = std::fabs(std::remainder(orbit->transform()->eulerAngles().y - yawBefore, 360.0f));
    EXPECT_GT(turned, 5.0f) << "a drag of 180 pixels turns the camera about the car";
    EXPECT_TRUE(UiTestDriver::IsShown("Canvas/GaragePage")) << "the drag pressed no button";
    Shoot("garage-after-drag");
    int changed = 0;
    for (int y = 200; y < 500; y += 2)
        for (int x = 400; x < 880; x += 2) {
            // Pixel reads only the current picture, so both buffers are indexed directly. The grid
            // has 150 rows of 240 samples, 36000 in all.
            const size_t i = (static_cast<size_t>(y) * MENU_W + static_cast<size_t>(x)) * 3;
            const int gap = std::abs(_pixels[i] - before[i]) + std::abs(_pixels[i + 1] - before[i + 1]) +
                            std::abs(_pixels[i + 2] - before[i + 2]);
            changed += gap > 60 ? 1 : 0;
        }
    EXPECT_GT(changed, 1500) << "the preview is drawn from the new side";

    // The bet race's opponent search holds the camera still; the garage shown again turns it.
    game::UIGaragePage* garage = game::UIManager::GaragePage();
    ASSERT_NE(garage, nullptr);
    // Called directly instead of through a bet race, this must switch the orbit component off;
    // showing the garage page again must switch it back on.
    garage->SetupObjectsForNewCamera();
    Frames(1);
    EXPECT_FALSE(orbit->enabled()) << "the search holds the camera";
    game::UIManager::Instance()->ShowPage(game::UIScreens::GarageScreen);
    Frames(1);
    EXPECT_TRUE(orbit->isActiveAndEnabled()) << "back in the garage the drag turns it again";
}

// Flame-coloured pixels where the preview stands.
int FlamePixels(const std::function<Color32(int, int)>& pixel) {
    int n = 0;
    for (int y = 200; y < 500; ++y)
        for (int x = 400; x < 880; ++x) {
            const Color32 c = pixel(x, y);
            n += c.r > 200 && c.g > 60 && c.g < 230 && c.b < 70 ? 1 : 0;
        }
    return n;
}

TEST_F(MenuScreenshotTest, TheGaragePreviewWearsTheStickerPicked) {
    Press("Canvas/LandingPage/PlayButton");
    Frames(20);
    Shoot("garage_bare");
    // The lambda reads whatever picture is current when it is called, so the same one serves the
    // bare count now and the count after the second Shoot.
    const auto pixel = [this](int x, int y) { return Pixel(x, y); };
    const int bare = FlamePixels(pixel);
    Press("Canvas/GaragePage/GarageUI/Customize/Tab2");
    Press("Canvas/GaragePage/GarageUI/Customize/Panel2/Item4");
    Frames(5);
    Shoot("garage_flames");
    // The bare count is subtracted because the car's own paint or the stage may already hold
    // pixels in the flame range.
    EXPECT_GT(FlamePixels(pixel), bare + 1500) << "the flames lie on the preview's body";
}

TEST_F(MenuScreenshotTest, TheWorldMapShowsEveryTileWithItsWorldsNameAndLocks) {
    Press("Canvas/LandingPage/PlayButton");
    Press("Canvas/GaragePage/GarageUI/NextButton");
    Shoot("map");
    ExpectCoinCounter();
    ExpectTextDrawn("Canvas/MorePanels/SingleMap/Title");
    const auto& worlds = game::Configurations::Instance().worldInfo;
    for (int tile = 0; tile < 4; ++tile) {
        const std::string path = "Canvas/MorePanels/SingleMap/Tiles/Tile" + std::to_string(tile);
        // The size is tested first, so a tile beyond the configured worlds is never looked up and
        // is expected to read "Coming Soon!".
        const std::string expected = tile < static_cast<int>(worlds.size()) && worlds[tile].worldName != "Coming Soon!"
                                         ? worlds[tile].worldName
                                         : std::string("Coming Soon!");
        EXPECT_EQ(TextOf(path + "/Title"), expected) << path;
        // A locked tile's title shows through its lock's dark veil.
        const bool locked = UiTestDriver::IsShown(path + "/Lock");
        // On a new profile only the first tile is open, whatever the coins: a world has to be
        // bought, not just affordable.
        EXPECT_EQ(locked, tile != 0) << path;
        ExpectTextDrawn(path + "/Title", 25, locked ? 0.4f : 1.0f);
    }
    EXPECT_FALSE(UiTestDriver::IsShown("Canvas/MorePanels/SingleMap/Tiles/Tile0/Lock")) << "the first world is open";
    ASSERT_TRUE(UiTestDriver::IsShown("Canvas/MorePanels/SingleMap/Tiles/Tile1/Price"));
    EXPECT_EQ(TextOf("Canvas/MorePanels/SingleMap/Tiles/Tile1/Price"), std::to_string(worlds.at(1).coinsNeededToUnlock));
    ExpectTextDrawn("Canvas/MorePanels/SingleMap/Tiles/Tile1/Price", 15);
}

TEST_F(MenuScreenshotTest, TheModeScreenShowsTheModesWithTheirBestScores) {
    Press("Canvas/LandingPage/PlayButton");
    Press("Canvas/GaragePage/GarageUI/NextButton");
    Press("Canvas/MorePanels/SingleMap/Tiles/Tile0");
    Shoot("mode");
    ExpectCoinCounter();
    ExpectTextDrawn("Canvas/MorePanels/ModeScreen/Title");
    for (int mode = 0; mode < 4; ++mode) {
        const std::string path = "Canvas/MorePanels/ModeScreen/Modes/Mode" + std::to_string(mode);
        ExpectPanelDrawn(path, 0.3f);
        ExpectTextDrawn(path + "/Label");
        ExpectTextDrawn(path + "/Description", 20);
    }
    // Only the first three modes are checked for a best score, which is 0 because the profile has
    // not raced yet.
    for (int mode = 0; mode < 3; ++mode) {
        const std::string best = "Canvas/MorePanels/ModeScreen/Modes/Mode" + std::to_string(mode) + "/Best";
        EXPECT_EQ(TextOf(best), "Best: 0");
        ExpectTextDrawn(best, 15);
    }
    // A road runs behind the choice, as tall as the screen, its dashes moving.
    constexpr const char* ROAD = "Canvas/MorePanels/ModeScreen/Road";
    ASSERT_TRUE(UiTestDriver::IsShown(ROAD));
    const auto* road = UiTestDriver::Find<engine::Image>(ROAD);
    ASSERT_NE(road, nullptr);
    ASSERT_NE(road->material.Get(), nullptr);
    EXPECT_NEAR(BoxOf(ROAD).height, static_cast<float>(MENU_H), 1.5f);
    // The offset is kept as a number before more frames run. The later check asks only that it
    // changed, not in which direction or how fast.
    const float offset = road->material->mainTextureOffset().y;
    Frames(3);
    EXPECT_NE(road->material->mainTextureOffset().y, offset) << "the road scrolls";
}

TEST_F(MenuScreenshotTest, TheOptionsPopUpShowsItsChoicesOverTheLandingMenu) {
    Press("Canvas/LandingPage/OptionsButton");
    Shoot("options");
    ExpectPanelDrawn("Canvas/Popups/OptionsPopup", 0.3f);
    ExpectTextDrawn("Canvas/Popups/OptionsPopup/Title");
    // The parts are paths below the popup, so a dropdown's or toggle's own label is reached
    // through its parent.
    for (const char* part : {"ControlsLabel", "ControlDropdown/Label", "QualityLabel", "QualityDropdown/Label",
                             "MusicToggle/Label", "SoundToggle/Label", "RemindersLabel"})
        ExpectTextDrawn(std::string("Canvas/Popups/OptionsPopup/") + part, 20);
    EXPECT_FALSE(UiTestDriver::IsShown("Canvas/Popups/OptionsPopup/ResumeButton")) << "no race to resume from the menus";
    EXPECT_FALSE(UiTestDriver::IsShown("Canvas/Popups/NoCoinsPopup"));
}

}  // namespace
}  // namespace desktoptest

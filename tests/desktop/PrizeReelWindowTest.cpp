// The shipped game scene in a 1280 x 720 window: the daily bonus that greets the player, the
// prize reel opened from the landing menu, and a spin on it, each checked in the picture.
// TR_REEL_PICTURES=<folder> keeps the pictures for a look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "desktop/DesktopApp.h"
#include "desktop/Screenshot.h"
#include "desktop/WindowFixture.h"
#include "desktop/XvfbDisplay.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Color32.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestDriver.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/SpinManager.h"
#include "game/progression/SpinPart.h"
#include "game/race/Configurations.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::Color32;
using desktoptest::Describe;
using engine::UiTestDriver;

// The sample rectangles below are written for this size, and X and Y map one reference unit to one
// pixel, so another width or height would call for new coordinates and new sample counts.
constexpr int REEL_W = 1280;
constexpr int REEL_H = 720;
constexpr int64_t NOW = 1714564800;  // 2024-05-01 12:00:00 UTC

// Plays the shipped game scene in a real window, with a fixed clock and an empty preference store
// in memory, so that what the player owns and which day it is don't depend on the machine. The
// test bodies press buttons through UiTestDriver, run frames, and then look at the pixels that the
// last Draw kept.
class PrizeReelWindowTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        TR_REQUIRE_DISPLAY();
        engine::DateTimeProvider::Install(std::make_shared<engine::FixedDateTimeProvider>(NOW, 0));
        // The profile is reset after the new store is in place, so nothing an earlier test left in
        // the singleton is carried into this one.
        store = engine::PreferenceStore::OpenInMemory();
        engine::PlayerPrefs::SetStore(store.get());
        game::PlayerDataPersistant::ResetInstance();
        desktop::WindowSettings settings;
        settings.title = "prize reel";
        settings.width = REEL_W;
        settings.height = REEL_H;
        settings.vsync = false;
        std::string error;
        ASSERT_TRUE(app.Open(settings, error)) << error;
        // A failed ASSERT leaves SetUp at once but TearDown still runs, so the flag is set only
        // when there is a window to detach from.
        open = true;
        app.Attach(runtime());
        desktoptest::SettleWindow(app);
        physics = std::make_unique<engine::PhysicsWorld>(runtime());
        physics2d = std::make_unique<engine::PhysicsWorld2D>(runtime());
        previousRoot = engine::AssetPaths::Root();
        // The root moves to the source tree's assets before the content is cleared and the
        // configurations are read again; in another order they could still come from the former
        // root.
        engine::AssetPaths::SetRoot(std::string(TR_SOURCE_DIR) + "/assets");
        engine::ContentLibrary::Clear();
        game::Configurations::Reload();
        ASSERT_TRUE(engine::ProjectSettings::Load().ok());
        engine::LoadResult loaded = engine::SceneManager::LoadScene("Game");
        ASSERT_TRUE(loaded.ok()) << loaded.Lines().front();
        Frames(3);
    }
    // Puts back the global state that SetUp changed, for the next test in the same process. The
    // worlds go before the fixture's other members, the later one first, and PlayerPrefs gives up
    // its raw pointer before the store member is destroyed.
    void TearDown() override {
        if (open) app.Detach();
        physics2d.reset();
        physics.reset();
        engine::ContentLibrary::Clear();
        engine::AssetPaths::SetRoot(previousRoot);
        game::Configurations::Reload();
        game::PlayerDataPersistant::ResetInstance();
        engine::PlayerPrefs::SetStore(nullptr);
        engine::DateTimeProvider::Install(nullptr);
        engine::RenderSettings::Reset();
        engine::Application::ResetQuit();
    }

    // Runs a frame, keeps its pixels and, when asked to, the picture.
    void Draw(const std::string& name) {
        // The back buffer must be read between the frame and the swap, since its contents are
        // undefined once it has been swapped.
        Frames(1);
        desktop::Screenshot::ReadBackBuffer(REEL_W, REEL_H, pixels);
        app.window().Swap();
        if (const char* folder = std::getenv("TR_REEL_PICTURES")) {
            // The flip works on a copy, because At counts on pixels staying bottom row first. A
            // picture that can't be written doesn't fail the test.
            std::vector<uint8_t> rows = pixels;
            desktop::Screenshot::FlipRows(rows, REEL_W, REEL_H, 3);
            std::string error;
            desktop::Screenshot::WritePng(std::string(folder) + "/" + name + ".png", REEL_W, REEL_H, rows, error);
        }
    }
    // x from the left, y from the top of the window.
    Color32 At(int x, int y) const {
        // The rows are stored from the bottom up, three bytes a pixel: At(0, 0), the top left,
        // reads row 719, at byte 719 * 1280 * 3 = 2760960.
        const uint8_t* p = pixels.data() + (static_cast<size_t>(REEL_H - 1 - y) * REEL_W + static_cast<size_t>(x)) * 3;
        return Color32(p[0], p[1], p[2], 255);
    }
    // Samples every second pixel both ways of a half-open rectangle, so the result is at most
    // about a quarter of its area: 100 x 80 pixels give 2000 samples. The upper edge goes in as
    // y0; a reversed range counts nothing. The rectangle must lie inside the window, as At doesn't
    // clamp.
    template <typename Test>
    int Count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    // A reference-resolution point (origin at the centre, y up) on this 1280 x 720 window.
    static int X(float x) { return static_cast<int>(REEL_W / 2 + x); }
    // The axis turns over here: Y(40) is row 320 and Y(-40) row 400, so the larger reference y is
    // passed first to Count.
    static int Y(float y) { return static_cast<int>(REEL_H / 2 - y); }

    // Goes the player's way to the reel: collect the bonus, then press Spin on the landing menu.
    // Collecting adds to the coins, so a test that checks exact balances sets its own afterwards.
    void OpenTheReel() {
        ASSERT_TRUE(UiTestDriver::IsShown("Canvas/DailyBonusPage")) << "the daily bonus greets a new player";
        ASSERT_TRUE(UiTestDriver::Press("Canvas/DailyBonusPage/Panel/CollectButton"));
        Frames(1);
        ASSERT_TRUE(UiTestDriver::Press("Canvas/LandingPage/SpinButton"));
        Frames(2);
        ASSERT_TRUE(UiTestDriver::IsShown("Canvas/SpinUI"));
    }

    desktop::DesktopApp app;
    bool open = false;
    std::unique_ptr<engine::PreferenceStore> store;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::PhysicsWorld2D> physics2d;
    std::filesystem::path previousRoot;
    // Filled by Draw, and empty until then, so a Draw must come before the first At or Count.
    std::vector<uint8_t> pixels;
};

// The upper bound on green keeps pure yellow (255, 255, 0) out, and the one on blue keeps white
// out.
bool IsGold(const Color32& c) { return c.r > 200 && c.g > 150 && c.g < 230 && c.b < 110; }
bool IsTileBlue(const Color32& c) { return c.b > 170 && c.r < 80 && c.g > 80 && c.g < 140; }
bool IsTilePurple(const Color32& c) { return c.r > 110 && c.b > 140 && c.g < 60; }
// Overlaps with IsTileRed: (220, 60, 60) passes both, so the rectangle that is counted decides
// which of the two is meant.
bool IsPointerRim(const Color32& c) { return c.r > 200 && c.g < 100 && c.b < 80; }
bool IsTileRed(const Color32& c) { return c.r > 170 && c.g < 70 && c.b < 70; }
bool IsButtonGreen(const Color32& c) { return c.g > 150 && c.r < 90 && c.b < 130 && c.b > 70; }

TEST_F(PrizeReelWindowTest, TheDailyBonusGreetsThePlayerWithTodaysPrize) {
    Draw("daily-bonus");
    EXPECT_EQ(UiTestDriver::ReadText("Canvas/DailyBonusPage/Panel/Title"), "CONGRATS!YOU EARNED DAILY BONUS OF 100");
    // Today's card is gold, the other days dark blue; the collect button green below them.
    const float day0 = -2.0f * 172.0f;
    // The card's rectangle gives 50 * 40 = 2000 samples; asking for 300 leaves room for whatever
    // is drawn on the gold.
    EXPECT_GT(Count(X(day0) - 50, Y(40), X(day0) + 50, Y(-40), IsGold), 300) << Describe(At(X(day0), Y(0)));
    EXPECT_LT(Count(X(172) - 50, Y(-60), X(172) + 50, Y(-80), IsGold), 10) << "tomorrow's card is not gold";
    EXPECT_GT(Count(X(-150), Y(-180), X(150), Y(-220), IsButtonGreen), 1000);
    // Read before the press, so the check is on the gain and not on what a new profile starts
    // with.
    const int32_t coins = game::PlayerDataPersistant::Instance().Coins();
    ASSERT_TRUE(UiTestDriver::Press("Canvas/DailyBonusPage/Panel/CollectButton"));
    Frames(1);
    EXPECT_EQ(game::PlayerDataPersistant::Instance().Coins(), coins + 100);
    EXPECT_FALSE(UiTestDriver::IsShown("Canvas/DailyBonusPage"));
}

TEST_F(PrizeReelWindowTest, TheLandingMenuOpensAReelOfTilesUnderItsPointer) {
    OpenTheReel();
    Draw("reel");
    EXPECT_FALSE(UiTestDriver::IsShown("Canvas/LandingPage"));
    // The pointer above the reel's centre, lit (red rim) as it rests on tile 4, and the reel's
    // gold frame.
    EXPECT_GT(Count(X(-24), Y(140), X(24), Y(92), IsPointerRim), 20) << "pointer " << Describe(At(X(0), Y(116)));
    // The band is four pixels high, of which rows 255 and 257 are sampled: 1000 samples, and 400
    // must be gold.
    EXPECT_GT(Count(X(-500), Y(105), X(500), Y(101), IsGold), 400) << "frame";
    // The tiles at rest, tile 4 under the pointer: the second (purple, a ticket) three to the
    // left, the last (red, 2000 coins) three to the right; the first lies outside the window.
    EXPECT_GT(Count(X(-450) - 40, Y(80), X(-450) + 40, Y(70), IsTilePurple), 50) << Describe(At(X(-450), Y(75)));
    // Tiles lie 150 units apart, so tile 7 is at (7 - 4) * 150 = 450 and tile 0 at -600.
    EXPECT_GT(Count(X(450) - 40, Y(80), X(450) + 40, Y(70), IsTileRed), 50) << Describe(At(X(450), Y(75)));
    EXPECT_EQ(Count(X(-600) - 30, Y(80), X(-600) + 30, Y(70), IsTileBlue), 0) << "the window hides the strip beyond it";
    // Each tile's amount and its chance, as the reel's own draws give them.
    EXPECT_EQ(UiTestDriver::ReadText("Canvas/SpinUI/Reel/Mover/Chunks/Cunk Value 7/Amount"), "2000");
    // One chance in eight is 12.5%, the tiles being numbered 0 to 7.
    EXPECT_EQ(UiTestDriver::ReadText("Canvas/SpinUI/Reel/Mover/Chunks/Cunk Value 0/Chance"), "12.5%");
    EXPECT_EQ(UiTestDriver::ReadText("Canvas/SpinUI/Tickets/Count"),
              std::to_string(game::PlayerDataPersistant::Instance().TicketSpin()));
    // Spin, Buy and Back along the bottom.
    EXPECT_GT(Count(X(-120), Y(-280), X(120), Y(-320), IsButtonGreen), 1000);
    for (const char* button : {"SpinButton", "BuyButton", "BackButton"})
        EXPECT_TRUE(UiTestDriver::IsShown(std::string("Canvas/SpinUI/Buttons/") + button)) << button;
}

TEST_F(PrizeReelWindowTest, ABoughtTicketSpinsTheReelPastThePointerAndPaysTheTileItStopsOn) {
    OpenTheReel();
    game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
    // Exactly one ticket's price and no ticket: the purchase leaves 0 coins, and the spin uses up
    // the ticket, so afterwards either balance equals the prize alone.
    profile.SetCoins(300);
    profile.SetTicketSpin(0);
    ASSERT_TRUE(UiTestDriver::Press("Canvas/SpinUI/Buttons/BuyButton"));
    Frames(1);
    EXPECT_EQ(profile.Coins(), 0);
    EXPECT_EQ(UiTestDriver::ReadText("Canvas/SpinUI/Tickets/Count"), "1");
    game::SpinManager* spin = game::SpinManager::Instance();
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(UiTestDriver::Press("Canvas/SpinUI/Buttons/SpinButton"));
    Frames(40);
    Draw("reel-spinning");
    EXPECT_TRUE(spin->spinning);
    EXPECT_GT(spin->ticks, 0) << "the pointer ticks over the tiles";
    // The wait is bounded, so a strip that never stops fails the checks below instead of hanging
    // the test.
    for (int i = 0; i < 200 && spin->listAnim.Get()->Running(); ++i) Frames(1);
    Frames(2);
    Draw("reel-won");
    game::SpinPart* won = spin->currentReward.Get();
    ASSERT_NE(won, nullptr);
    EXPECT_TRUE(won->endRewardObj.Get()->gameObject()->activeInHierarchy()) << "the prize shows under the reel";
    const int32_t paid = won->_reward;
    const float wonX = won->GetComponent<engine::RectTransform>()->position().x;
    // Half the window's width is 640. Ten pixels is far less than the 150 between tiles, so a
    // neighbouring tile can't pass.
    EXPECT_NEAR(wonX, REEL_W / 2.0f, 10.0f) << "the strip stops with the paid tile's centre under the pointer";
    // The test doesn't choose the tile, so it checks the balance that the reward's own type pays
    // into.
    if (won->rewardType == game::RewardType::Ticket)
        EXPECT_EQ(profile.TicketSpin(), paid);
    else
        EXPECT_EQ(profile.Coins(), paid);
    // The strip stops before the spin is over: spinning stays true while the reward is on display,
    // hence this second wait.
    for (int i = 0; i < 200 && spin->spinning; ++i) Frames(1);
    EXPECT_FALSE(spin->spinning) << "the reward display ends the spin";
    EXPECT_FALSE(won->endRewardObj.Get()->gameObject()->activeInHierarchy());
}

}  // namespace

// The race scene awake: the screens it opens with, a run started from the landing page's mode
// buttons, the pause pop-up, the results page and its buttons, and the HUD layout on screens of
// other shapes. Everything is pressed through the UI, the way a player would.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/UIManager.h"
#include "game/multi/MapPageMult.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"
#include "game/race/FollowPlayer.h"
#include "game/race/GameCore.h"
#include "game/race/GameOverItem.h"
#include "game/race/GameOverPage.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerMovement.h"
#include "game/replay/ReplayWatch.h"
#include "support/HeadlessFixture.h"
#include "tests/content/scene/GameSceneFixture.h"

namespace {

using engine::GameObject;
using engine::UiTestDriver;
using game::GameMode;
using namespace scenetest;

using GameSceneFlowTest = GameSceneFixture;

// Drives the race scene by pressing UI paths, letting a few frames pass and then reading what is
// shown and what state the game is in. The fixture's SetUp leaves each test on the landing page
// with an empty profile, and StartRun carries it from there into a race. Where a test needs a run
// to end, it sets the car's health to zero instead of steering into traffic. Most tests finish
// with NoErrorsLogged, which fails on any error line logged since SetUp cleared the log.
TEST_F(GameSceneFlowTest, OpensOnTheLandingPageWithTheRaceHidden) {
    EXPECT_TRUE(Shown(LANDING));
    EXPECT_FALSE(Shown(PAGE));
    EXPECT_FALSE(Shown(STARTER));
    EXPECT_FALSE(Shown(POPUPS));
    EXPECT_TRUE(Shown("Canvas/TopBar"));
    auto* cam = GameObject::FindWithTag("MainCamera");
    // Either no object is found under the tag, or the one found carries no FollowPlayer. The null
    // test comes first so that GetComponent is not called on a null pointer.
    EXPECT_TRUE(cam == nullptr || cam->GetComponent<game::FollowPlayer>() == nullptr)
        << "the chase camera waits for a run";
    NoErrorsLogged();
}

// One row of the mode table. StartRun appends the button name to the mode screen's path, and the
// other fields are what the test expects once that run is going.
struct ModeCase {
    const char* button;
    GameMode mode;
    bool timer;  // the race time shows only in time trial
    bool coins;  // free ride has no coin counter
};

// The flow fixture brings SetUp and StartRun, and the parameter interface adds GetParam. SetUp
// runs for each parameter, so each mode starts from a freshly loaded scene.
class GameSceneModeTest : public GameSceneFlowTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(GameSceneModeTest, AModeButtonStartsARunOfThatMode) {
    const ModeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartRun(c.button));
    game::GameCore* core = game::GameCore::Instance();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->gameMode, c.mode);
    EXPECT_FALSE(Shown(LANDING));
    EXPECT_FALSE(Shown(GARAGE)) << "the garage would show through the race";
    EXPECT_FALSE(Shown(STARTER)) << "the race starter switches itself off once the run is set up";
    EXPECT_FALSE(Shown("Canvas/TopBar"));
    EXPECT_FALSE(Shown(RESULTS));
    // Comparing two booleans checks both directions: the timer must show in time trial and must be
    // hidden in the other modes.
    EXPECT_EQ(Shown(Path(PAGE, "Readouts/TimerObj")), c.timer);
    EXPECT_EQ(Shown(Path(PAGE, "CoinsBg")), c.coins);
    EXPECT_TRUE(Shown(Path(PAGE, "PauseButton")));
    EXPECT_FALSE(Shown(Path(PAGE, "QuitBtn")));
    game::GamePlay* gp = game::GamePlay::Instance();
    ASSERT_NE(gp, nullptr);
    ASSERT_NE(gp->MainCamera.Get(), nullptr);
    EXPECT_TRUE(gp->MainCamera->gameObject()->activeInHierarchy());
    ASSERT_NE(gp->player.Get(), nullptr);
    EXPECT_TRUE(gp->player->gameObject()->activeInHierarchy());
    // This runs for free ride too, where the counter is hidden, so the text has to be readable and
    // reset to zero even when nobody sees it.
    EXPECT_EQ(UiTestDriver::ReadText(Path(PAGE, "CoinsBg/CoinsText")), "0");
    NoErrorsLogged();
}

// The last argument names each case after its button, giving test names that end in /Mode0 to
// /Mode3. GoogleTest needs these suffixes to be unique and free of punctuation, so a new row must
// keep to that.
INSTANTIATE_TEST_SUITE_P(Modes, GameSceneModeTest,
                         ::testing::Values(ModeCase{"Mode0", GameMode::Single, false, true},
                                           ModeCase{"Mode1", GameMode::Double, false, true},
                                           ModeCase{"Mode2", GameMode::TimeTrial, true, true},
                                           ModeCase{"Mode3", GameMode::FreeRide, false, false}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(GameSceneFlowTest, PauseOpensTheOptionsWithTheRaceButtonsAndResumeGoesOn) {
    ASSERT_NO_FATAL_FAILURE(StartRun("Mode0"));
    // An ASSERT inside Press returns only from Press. Unwrapped as here, a failed press is
    // recorded and the test goes on, and the ASSERT_TRUE below is what stops it.
    Press(Path(PAGE, "PauseButton"));
    Frames(3);
    ASSERT_TRUE(Shown(OPTIONS));
    // Both pop-ups sit under the same Popups parent, so opening one must not bring up the other.
    EXPECT_FALSE(Shown(NO_COINS));
    for (const char* b : {"ResumeButton", "HomeButton", "QuitButton"}) EXPECT_TRUE(Shown(Path(OPTIONS, b))) << b;
    // The clock and the game state are checked separately, since a stopped clock with the state
    // still at Racing, or the reverse, would be only half a pause.
    EXPECT_TRUE(MasterPaused());
    EXPECT_EQ(game::GamePlay::Instance()->GameState(), game::GamePlay::GameplayStates::Paused);

    Press(Path(OPTIONS, "ResumeButton"));
    Frames(3);
    EXPECT_FALSE(Shown(POPUPS));
    EXPECT_FALSE(MasterPaused());
    EXPECT_EQ(game::GamePlay::Instance()->GameState(), game::GamePlay::GameplayStates::Racing);
    EXPECT_TRUE(Shown(PAGE));
    NoErrorsLogged();
}

TEST_F(GameSceneFlowTest, HomeFromThePauseLeavesTheRaceForTheLanding) {
    ASSERT_NO_FATAL_FAILURE(StartRun("Mode1"));
    Press(Path(PAGE, "PauseButton"));
    Frames(3);
    Press(Path(OPTIONS, "HomeButton"));
    Frames(3);
    EXPECT_TRUE(Shown(LANDING));
    EXPECT_FALSE(Shown(PAGE));
    EXPECT_FALSE(Shown(POPUPS));
    // The run was left while paused, so going home has to release the clock as well. Otherwise the
    // pause would carry over into the next run.
    EXPECT_FALSE(MasterPaused());
    EXPECT_EQ(game::GamePlay::Instance()->GameState(), game::GamePlay::GameplayStates::Offgame);
    // And a new run can start from there.
    ASSERT_NO_FATAL_FAILURE(StartRun("Mode0"));
    // StartRun checks the page when the race begins and then runs 30 more frames; this confirms
    // that the page is still up after them. The second run uses the same loaded scene, so anything
    // left over from the first would show here.
    EXPECT_TRUE(Shown(PAGE));
    NoErrorsLogged();
}

TEST_F(GameSceneFlowTest, TheResultsShowTheFiveRowsInOrderAfterTheOfferIsDeclined) {
    ASSERT_NO_FATAL_FAILURE(StartRun("Mode0"));
    // Zero health ends the run at once, and the frames after it let the results page open.
    game::GamePlay::Instance()->SetCarHealth(0);
    Frames(3);
    ASSERT_TRUE(Shown(RESULTS));
    EXPECT_TRUE(Shown(SAVE_ME)) << "a one-way run offers to continue";
    EXPECT_FALSE(Shown(RESULTS_PANEL));

    Press(Path(SAVE_ME, "NoThanksButton"));
    Frames(3);
    EXPECT_FALSE(Shown(SAVE_ME));
    ASSERT_TRUE(Shown(RESULTS_PANEL));
    auto* page = UiTestDriver::Find<game::GameOverPage>(RESULTS);
    ASSERT_NE(page, nullptr);
    // The order matters: a title's index is also the row's place in gameOverItems and the id that
    // row must report.
    const char* const titles[] = {"Distance", "Overtakes", "High Speed", "Coins Collected", "Wrong Lane"};
    ASSERT_EQ(page->gameOverItems.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        game::GameOverItem* item = page->gameOverItems[i].Get();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->id(), static_cast<int32_t>(i));
        ASSERT_NE(item->titleItem.Get(), nullptr);
        EXPECT_EQ(item->titleItem->text(), titles[i]);
    }
    // The wrong-lane row counts only in two-way runs.
    EXPECT_FALSE(page->gameOverItems[4]->gameObject()->activeSelf());
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(page->gameOverItems[i]->gameObject()->activeSelf()) << i;
    Frames(90);  // the count-ups end after 1.2 s
    // The label is read only after the count-ups, as it could show a figure on the way to the
    // total before then. At 60 frames a second the 90 frames last 1.5 s. The expected value comes
    // from the page, because the amount won depends on the run.
    EXPECT_EQ(UiTestDriver::ReadText(Path(RESULTS_PANEL, "Total/TotalCurrencyWonText")),
              std::to_string(page->totalCurrency));

    Press(Path(RESULTS_PANEL, "RestartButton"));
    // Waits at most 300 frames, five seconds, for the countdown. The loop itself never fails; if
    // the run does not start, the GamePlayStarted check below reports it.
    for (int i = 0; i < 300 && !game::GamePlay::Instance()->GamePlayStarted; ++i) Frames(1);
    EXPECT_FALSE(Shown(RESULTS));
    EXPECT_TRUE(Shown(PAGE));
    EXPECT_TRUE(game::GamePlay::Instance()->GamePlayStarted) << "restart begins a new run";
    NoErrorsLogged();
}

TEST_F(GameSceneFlowTest, TheGarageButtonEndsTheRunAndItsBackButtonLeadsToTheLanding) {
    ASSERT_NO_FATAL_FAILURE(StartRun("Mode2"));
    game::GamePlay::Instance()->SetCarHealth(0);
    Frames(3);
    ASSERT_TRUE(Shown(RESULTS_PANEL)) << "time trial shows the results at once";
    EXPECT_FALSE(Shown(SAVE_ME));
    Press(Path(RESULTS_PANEL, "GarageButton"));
    Frames(3);
    EXPECT_FALSE(Shown(PAGE));
    EXPECT_TRUE(Shown(GARAGE));
    // Leaving through the garage must end the run fully, just as going home does, and not merely
    // hide the race page.
    EXPECT_EQ(game::GamePlay::Instance()->GameState(), game::GamePlay::GameplayStates::Offgame);
    Press(Path(GARAGE, "GarageUI/BackButton"));
    Frames(2);
    EXPECT_TRUE(Shown(LANDING));
    NoErrorsLogged();
}

// The results offer the run's replay while the program records the run, its last hit only after
// a hit; a press asks the program for it and the page stays as it was.
TEST_F(GameSceneFlowTest, TheResultsOfferTheReplayOfARecordedRunAndItsLastHit) {
    // The first two flags set up a round and the last two say which buttons must appear. The first
    // row has a hit but no recording, which shows that a hit alone offers nothing.
    struct Case {
        const char* name;
        bool recorded;
        bool hit;
        bool replayShown;
        bool lastHitShown;
    };
    const Case cases[] = {
        {"not recorded", false, true, false, false},
        {"recorded, no hit", true, false, true, false},
        {"recorded, a hit", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offer is a static setting that outlives a run, so each round sets it anew before
        // starting, and the end of the test switches it off for the tests that follow.
        game::ReplayWatch::SetOffered(c.recorded);
        ASSERT_NO_FATAL_FAILURE(StartRun("Mode2"));
        // Stands in for a real collision: a collision time above zero is the only difference
        // between the second and third rounds, and it is what brings up the last-hit button.
        if (c.hit) game::GamePlay::Instance()->player->avoidFrequentCollisionTime = 2.0f;
        game::GamePlay::Instance()->SetCarHealth(0);
        Frames(3);
        ASSERT_TRUE(Shown(RESULTS_PANEL));
        EXPECT_EQ(Shown(Path(RESULTS_PANEL, "WatchReplayButton")), c.replayShown);
        EXPECT_EQ(Shown(Path(RESULTS_PANEL, "WatchLastHitButton")), c.lastHitShown);
        // The labels are checked in every round, including those where the buttons are hidden.
        EXPECT_EQ(UiTestDriver::ReadText(Path(RESULTS_PANEL, "WatchReplayButton/Label")), "Watch replay");
        EXPECT_EQ(UiTestDriver::ReadText(Path(RESULTS_PANEL, "WatchLastHitButton/Label")), "Watch last hit");
        if (c.replayShown) {
            const auto button = UiTestDriver::ScreenCenter(Path(RESULTS_PANEL, "WatchReplayButton"));
            const auto panel = UiTestDriver::ScreenCenter(RESULTS_PANEL);
            // ScreenCenter may have no result, so both are tested before they are dereferenced.
            ASSERT_TRUE(button && panel);
            // The replay button moves with its neighbour: more than a pixel left of the panel's
            // centre when both show, within a pixel of the centre when alone.
            if (c.lastHitShown)
                EXPECT_LT(button->x, panel->x - 1.0f) << "beside the last hit's button, on its left";
            else
                EXPECT_NEAR(button->x, panel->x, 1.0f) << "alone, in the middle of the panel";
            Press(Path(RESULTS_PANEL, "WatchReplayButton"));
            Frames(1);
            EXPECT_EQ(game::ReplayWatch::Take(), game::ReplayWatch::View::Run);
        }
        if (c.lastHitShown) {
            Press(Path(RESULTS_PANEL, "WatchLastHitButton"));
            Frames(1);
            EXPECT_EQ(game::ReplayWatch::Take(), game::ReplayWatch::View::LastHit);
        }
        // Take hands over the pending request and clears it, so a second call after a press gives
        // None. In the round without a recording nothing was pressed, and None is the answer from
        // the start.
        EXPECT_EQ(game::ReplayWatch::Take(), game::ReplayWatch::View::None);
        EXPECT_TRUE(Shown(RESULTS_PANEL)) << "the page waits for the program";
        // StartRun begins at the landing page's play button, so each round has to find its way
        // back there.
        Press(Path(RESULTS_PANEL, "GarageButton"));
        Frames(3);
        ASSERT_TRUE(Shown(GARAGE));
        Press(Path(GARAGE, "GarageUI/BackButton"));
        Frames(2);
    }
    game::ReplayWatch::SetOffered(false);
    NoErrorsLogged();
}

TEST_F(GameSceneFlowTest, ContinuingWithoutCoinsOpensTheNotEnoughCoinsPopup) {
    ASSERT_NO_FATAL_FAILURE(StartRun("Mode0"));
    // One coin short of the price: 99 is refused here, while 100 is accepted below and leaves 0.
    game::PlayerDataPersistant::Instance().SetCoins(99);
    game::GamePlay::Instance()->SetCarHealth(0);
    Frames(3);
    ASSERT_TRUE(Shown(SAVE_ME));
    Press(Path(SAVE_ME, "SaveMeButton"));
    Frames(2);
    ASSERT_TRUE(Shown(NO_COINS)) << "the pop-up opens over the offer";
    EXPECT_FALSE(Shown(OPTIONS));
    EXPECT_TRUE(Shown(SAVE_ME)) << "the offer stays";
    Press(Path(NO_COINS, "OkButton"));
    Frames(2);
    EXPECT_FALSE(Shown(POPUPS));
    EXPECT_TRUE(Shown(SAVE_ME));
    // A refused attempt must not take any coins.
    EXPECT_EQ(game::PlayerDataPersistant::Instance().Coins(), 99);

    game::PlayerDataPersistant::Instance().SetCoins(100);
    Press(Path(SAVE_ME, "SaveMeButton"));
    Frames(3);
    EXPECT_FALSE(Shown(RESULTS)) << "paying continues the run";
    EXPECT_EQ(game::PlayerDataPersistant::Instance().Coins(), 0);
    // The run continues with the health that had dropped to zero put back to 3.
    EXPECT_EQ(game::GamePlay::Instance()->CarHealth(), 3);
    EXPECT_TRUE(game::GamePlay::Instance()->GamePlayStarted);
    NoErrorsLogged();
}

// The controls of each steering mode, the meters, the readouts and the signs, all shown at once:
// on screens of other shapes the canvas scales, and nothing may leave the screen or cover
// something else.
TEST_F(GameSceneFlowTest, HudFitsOnScreensOfOtherShapes) {
    // Time trial is the mode that shows the race timer, so this run has that readout on screen
    // along with the others.
    ASSERT_NO_FATAL_FAILURE(StartRun("Mode2"));
    for (const char* sign : {"HighSpeedObj", "WrongLaneObj"}) UiTestDriver::Find(Path(PAGE, sign))->SetActive(true);
    // Each bar is a child of its button but is listed as a box of its own. Since all pairs are
    // compared, a bar has to lie outside its button's rectangle.
    const std::vector<std::string> fixed = {
        "Hearts",       "Readouts/SpeedPanel", "Readouts/DistancePanel", "Readouts/TimerObj",
        "CoinsBg",      "PauseButton",         "CameraButton",           "HighSpeedObj",
        "WrongLaneObj", "Boosters/NitroButton", "Boosters/SlowmoButton", "Boosters/NitroButton/NitroBar",
        "Boosters/SlowmoButton/SlowmoBar",
    };
    struct Size {
        int w, h;
    };
    for (Size screen : {Size{1280, 720}, Size{1920, 1080}, Size{1024, 768}, Size{2560, 1080}, Size{800, 600},
                        Size{600, 900}}) {
        engine::Screen::SetSize(screen.w, screen.h);
        for (int mode = 0; mode < 3; ++mode) {
            game::UIManager::Instance()->SetInputMode(mode);
            Frames(1);
            std::vector<std::pair<std::string, engine::Rect>> boxes;
            for (const std::string& p : fixed) {
                auto* rt = UiTestDriver::Find<engine::RectTransform>(Path(PAGE, p));
                ASSERT_NE(rt, nullptr) << p;
                boxes.emplace_back(p, rt->screenRect());
            }
            // Only the group of the mode just set is measured, for example InputModes/InputMode2,
            // so controls of different modes may share the same place.
            GameObject* group = UiTestDriver::Find(Path(PAGE, "InputModes/InputMode" + std::to_string(mode)));
            ASSERT_NE(group, nullptr);
            // The controls are found by their EventTrigger, so a control added to a group with one
            // is checked without a change here.
            for (auto* trigger : group->GetComponentsInChildren<engine::EventTrigger>())
                boxes.emplace_back(trigger->gameObject()->name(), trigger->GetComponent<engine::RectTransform>()->screenRect());
            const std::string where = std::to_string(screen.w) + "x" + std::to_string(screen.h) + " mode " +
                                      std::to_string(mode) + ": ";
            for (size_t i = 0; i < boxes.size(); ++i) {
                const engine::Rect& a = boxes[i].second;
                // Half a pixel of slack absorbs rounding from the canvas scale: on a 1024 wide
                // screen a right edge at 1024.5 still passes.
                EXPECT_GE(a.x, -0.5f) << where << boxes[i].first;
                EXPECT_GE(a.y, -0.5f) << where << boxes[i].first;
                EXPECT_LE(a.x + a.width, screen.w + 0.5f) << where << boxes[i].first;
                EXPECT_LE(a.y + a.height, screen.h + 0.5f) << where << boxes[i].first;
                // Starting at i + 1 compares each pair once and never a box with itself. The 13
                // fixed boxes alone make 78 pairs.
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    const engine::Rect& b = boxes[j].second;
                    // There is no slack here. A box ending at 300 and another starting at 300 are
                    // apart, but any real overlap on both axes fails.
                    const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                       b.y + b.height <= a.y;
                    EXPECT_TRUE(apart) << where << boxes[i].first << " overlaps " << boxes[j].first;
                }
            }
        }
    }
}

}  // namespace

namespace {

// The achievements page opened from the landing menu lists every achievement the races report,
// the bet race's among them, with the progress the services hold.
TEST_F(GameSceneFlowTest, TheAchievementsButtonListsTheBetRaceAchievementWithItsProgress) {
    std::unique_ptr<engine::LocalGameServices> services = engine::LocalGameServices::OpenInMemory("Ana");
    services->SignIn();
    // Full progress, 100, is what makes the row read Unlocked.
    services->ReportProgress("bet_race_high_roller", 100.0);
    engine::GameServices::Install(services.get());
    Press(Path(LANDING, "AchievementsButton"));
    Frames(2);
    // The test owns the services and Install was given only a raw pointer, so they are uninstalled
    // before the unique_ptr frees them. Doing it before the first ASSERT matters, since a failed
    // one returns early. The page has already filled its rows in the two frames above.
    engine::GameServices::Install(nullptr);
    ASSERT_TRUE(Shown("Canvas/AchievementsPage"));
    const auto* row = UiTestDriver::Find<engine::Text>("Canvas/AchievementsPage/Panel/Row2");
    ASSERT_NE(row, nullptr);
    // rfind with position 0 can match only at the start, so this is a prefix check, and whatever
    // follows "Unlocked " is not compared.
    EXPECT_EQ(row->text().rfind("High Roller: race for the sixth bet   Unlocked ", 0), 0u) << row->text();
    NoErrorsLogged();
}

}  // namespace

namespace {

// The bet map's not-enough-coins notice pops up, stays long enough to be read, then goes by
// itself when its animation ends; a second try shows it again.
TEST_F(GameSceneFlowTest, TheBetMapsNoCoinsNoticeHidesItselfWhenItsAnimationEnds) {
    ASSERT_NO_FATAL_FAILURE(Press(Path(LANDING, "BetRaceButton")));
    Frames(2);
    ASSERT_NO_FATAL_FAILURE(Press(Path(GARAGE, "GarageUI/NextButton")));
    Frames(2);
    auto* map = UiTestDriver::Find<game::MapPageMult>("Canvas/MorePanels/MultiMap");
    ASSERT_NE(map, nullptr);
    // With no coins the bet cannot be paid, so the attempt below brings up the notice and not a
    // race.
    game::PlayerDataPersistant::Instance().SetCoins(0);
    // The second round catches a notice that plays once and then stays hidden, or whose animation
    // does not start again from the beginning.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        map->BtnClickedPlayBuy(0);
        Frames(1);
        ASSERT_TRUE(Shown("Canvas/MorePanels/MultiMap/NotEnoughCoins"));
        Frames(120);
        EXPECT_TRUE(Shown("Canvas/MorePanels/MultiMap/NotEnoughCoins")) << "still there after 2 s";
        // By now 121 frames have passed since the attempt, about 2 s, and 40 more make 161, about
        // 2.7 s. The notice has to go between those two points, so a change to its animation
        // length must stay within them or move these counts.
        Frames(40);
        EXPECT_FALSE(Shown("Canvas/MorePanels/MultiMap/NotEnoughCoins"));
    }
    NoErrorsLogged();
}

}  // namespace

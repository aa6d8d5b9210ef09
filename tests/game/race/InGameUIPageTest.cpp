/*
 * Checks the in-race display on the scene of DisplayTest: which controls a mode shows, how speed,
 * distance, coins and time reach their texts, and what the buttons do to the race. A typical test
 * opens the display for a mode, calls Go to set the run going, changes the car or the race, and
 * reads the texts after some frames. Speed is looked at each frame, distance and time only at
 * intervals, so the number of frames waited is part of the check. A pause takes effect in two
 * steps, with the time scale at once and the state at the end of the frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Time.h"
#include "game/race/GameUtils.h"
#include "tests/game/race/DisplayScene.h"

namespace displaytest {
namespace {

using InGameUIPageTest = DisplayTest;

TEST_F(InGameUIPageTest, EachModeShowsItsOwnControls) {
    struct Case {
        GameMode mode;
        bool slowmo, pause, quit, coinsBg, timer;
    };
    // Multi is the odd one out, with a quit button in place of slow motion and pause. The timer
    // belongs to TimeTrial, and only FreeRide lacks the coin background.
    const Case cases[] = {
        {GameMode::Single, true, true, false, true, false},
        {GameMode::Double, true, true, false, true, false},
        {GameMode::TimeTrial, true, true, false, true, true},
        {GameMode::FreeRide, true, true, false, false, false},
        {GameMode::Multi, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        OpenDisplay(c.mode);
        EXPECT_EQ(page->slowmoBtn->activeSelf(), c.slowmo);
        EXPECT_EQ(pauseButton->gameObject()->activeSelf(), c.pause);
        EXPECT_EQ(page->quitBtn->activeSelf(), c.quit);
        EXPECT_EQ(page->coinsBg->activeSelf(), c.coinsBg);
        EXPECT_EQ(page->timerObj->activeSelf(), c.timer);
        // Leaving for the garage closes the display, so that the next mode opens it anew.
        ui->ShowPage(game::UIScreens::GarageScreen);
    }
}

TEST_F(InGameUIPageTest, OpeningTheDisplayStartsARunAndClosingItGivesTheMenusBack) {
    // Everything from here to the pause is set to the opposite of what the opening should produce,
    // so that a step left out of it would be noticed.
    race->SetCarHealth(1);
    race->coinsForSession = 17;
    page->wrongLaneObj->SetActive(true);
    page->highSpeedObj->SetActive(true);
    page->quitSureObj->SetActive(true);
    sheetTimer->gameObject()->SetActive(true);
    results->gameObject()->SetActive(true);
    raceCamera->SetActive(false);
    Master()->Pause();

    OpenDisplay(GameMode::Single);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_TRUE(raceCamera->activeSelf());
    EXPECT_FALSE(topBar->activeSelf());
    EXPECT_FALSE(resultsObject->activeSelf());
    EXPECT_FALSE(Master()->IsPaused());
    EXPECT_FALSE(page->wrongLaneObj->activeSelf());
    EXPECT_FALSE(page->highSpeedObj->activeSelf());
    EXPECT_FALSE(page->IsTimerSheetShown());
    EXPECT_FALSE(pauseButton->interactable()) << "the pause button waits for the go";
    EXPECT_EQ(race->CarHealth(), 3);
    EXPECT_EQ(race->coinsForSession, 0);
    EXPECT_EQ(TextOf(page->coinsText), "0");
    EXPECT_EQ(TextOf(page->speedText), "0");
    // The distance is padded with zeros to seven digits, also when it is 0.
    EXPECT_EQ(TextOf(page->meterText), "0000000");
    EXPECT_FALSE(page->asked4Quit());
    EXPECT_FALSE(page->quitSureObj->activeSelf());

    ui->ShowPage(game::UIScreens::GarageScreen);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_TRUE(topBar->activeSelf());
    EXPECT_FALSE(raceCamera->activeSelf());
}

// The display shows three times the speed, rounded up: 71.01 gives 213.03 and so "214". The
// comparison is with the speed last written and not with that of the last frame, so slow creeping
// still shows once it adds up to more than 1.
TEST_F(InGameUIPageTest, SpeedReadoutMovesOnlyWhenTheSpeedChangesByMoreThanOneMetrePerSecond) {
    OpenDisplay();
    struct Case {
        float speed;
        const char* shown;
    };
    const Case cases[] = {
        {0.5f, "0"},     // within 1 m/s of the last written 0
        {1.0f, "0"},     // exactly 1 m/s away is not enough
        {1.01f, "4"},    // 3.03 rounds up
        {70.0f, "210"},
        {70.9f, "210"},  // within 1 m/s of 70
        {71.01f, "214"},
        {20.0f, "60"},
    };
    for (const Case& c : cases) {
        SetSpeed(c.speed);
        Frames(1);
        EXPECT_EQ(TextOf(page->speedText), c.shown) << c.speed;
    }
    // prevVal keeps the raw speed of the last write, not the number shown.
    EXPECT_FLOAT_EQ(page->prevVal, 20.0f);
}

TEST_F(InGameUIPageTest, ANewRunShowsZeroUntilTheSpeedLeavesTheLastWrittenValue) {
    // Opening the display writes "0" but keeps prevVal. At 70.5 the speed is within 1 of the old
    // 70, so the zero stays; 71.5 is far enough away and gives 214.5, shown as "215".
    page->prevVal = 70.0f;  // from the run before
    SetSpeed(70.5f);
    OpenDisplay();
    Frames(3);
    EXPECT_EQ(TextOf(page->speedText), "0");
    SetSpeed(71.5f);
    Frames(1);
    EXPECT_EQ(TextOf(page->speedText), "215");
}

TEST_F(InGameUIPageTest, HighSpeedSignShowsAboveSixtyThreeMetresPerSecond) {
    OpenDisplay();
    // 63 itself is not enough. The last case drops back to 10 to show that the sign also goes
    // away.
    const std::pair<float, bool> cases[] = {{62.0f, false}, {63.0f, false}, {63.01f, true}, {80.0f, true}, {10.0f, false}};
    for (auto [speed, shown] : cases) {
        SetSpeed(speed);
        Frames(1);
        EXPECT_EQ(page->highSpeedObj->activeSelf(), shown) << speed;
    }
}

TEST_F(InGameUIPageTest, DistanceReadoutFollowsTheLiveCarInWholeMetres) {
    OpenDisplay();
    Go();
    // The fraction is cut off, not rounded: 345.9 is taken as 345.
    movement->distance = 345.9f;
    Frames(8);  // the first refresh comes 0.1 s after the page was made
    EXPECT_EQ(page->interfaceDistance, 345);
    EXPECT_EQ(page->InterfaceDistance(), 345);
    EXPECT_EQ(TextOf(page->meterText), "0000345");

    movement->distance = 0.0f;
    Frames(10);
    EXPECT_EQ(page->interfaceDistance, 345) << "a distance of 0 is not taken";

    // The distance is followed while the run is live or the car is stopping. With the run ended
    // and the car not yet stopping, the old 345 has to stay.
    race->GamePlayStarted = false;
    movement->distance = 500.0f;
    Frames(10);
    EXPECT_EQ(page->interfaceDistance, 345) << "neither live nor stopping";

    movement->SetPlayerIsStopping(true);
    Frames(10);
    EXPECT_EQ(page->interfaceDistance, 500) << "a stopping car still counts";
    EXPECT_EQ(TextOf(page->meterText), "0000500");
}

TEST_F(InGameUIPageTest, ReadoutsRefreshAboutEightTimesASecondAndFreezeWhilePaused) {
    OpenDisplay(GameMode::TimeTrial);
    Go();
    race->SetGamePlayTime(70.0f);
    race->freezeGameplayTimeTimer = 1000.0f;  // hold the race clock: only the readout is watched
    movement->distance = 10.0f;
    Frames(8);  // the first refresh comes 0.1 s after the page was made
    EXPECT_EQ(TextOf(page->timeText), game::GameUtils::MMSSFF(70.0f));
    EXPECT_EQ(TextOf(page->meterText), "0000010");

    // The distance moves every frame; the readout takes it once 0.12 s have run out, which at 60
    // frames a second is every eighth frame: 15 times in 2 s.
    int refreshes = 0;
    std::string shown = TextOf(page->meterText);
    // The distance grows by a whole metre each frame, so any refresh changes the text and can be
    // counted by comparing it with the last one.
    for (int i = 1; i <= 120; ++i) {
        movement->distance = 10.0f + static_cast<float>(i);
        Frames(1);
        if (TextOf(page->meterText) != shown) {
            ++refreshes;
            shown = TextOf(page->meterText);
        }
    }
    EXPECT_EQ(refreshes, 15);

    // Eight frames at the unchanged 130 metres cover a full interval, so the last value has been
    // shown before the pause, wherever in the interval the loop ended.
    Frames(8);
    const std::string frozenMeters = TextOf(page->meterText);
    EXPECT_EQ(frozenMeters, "0000130");
    Master()->Pause();
    // Both new values are in place before the paused second passes, so the texts would change if
    // the refresh timer still ran.
    movement->distance = 300.0f;
    race->SetGamePlayTime(12.0f);
    Frames(60);
    EXPECT_EQ(page->interfaceDistance, 130);
    EXPECT_EQ(TextOf(page->meterText), frozenMeters);
    EXPECT_EQ(TextOf(page->timeText), game::GameUtils::MMSSFF(70.0f));

    Master()->Resume();
    // Ten frames are more than one interval, enough for the held back values to appear.
    Frames(10);
    EXPECT_EQ(TextOf(page->meterText), "0000300");
    EXPECT_EQ(TextOf(page->timeText), game::GameUtils::MMSSFF(12.0f));
}

TEST_F(InGameUIPageTest, CoinsReadoutShowsTheRunsCoins) {
    OpenDisplay();
    // The coin text is written along with the count, so no frame is needed before it is read.
    race->SetCoinsCollected(40);
    EXPECT_EQ(TextOf(page->coinsText), "40");
    // The call must leave the coins already shown in place.
    page->NowStartGame();
    EXPECT_EQ(TextOf(page->coinsText), "40");
    EXPECT_EQ(TextOf(page->speedText), "0");
}

TEST_F(InGameUIPageTest, NitroFiresOnlyAboveATenthOfTheMeter) {
    OpenDisplay();
    Go();
    struct Case {
        float ratio;
        bool fires;
    };
    for (const Case c : {Case{0.1f, false}, Case{0.05f, false}, Case{0.11f, true}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.ratio);
        // A case that fired may leave the nitro burning, which would make the next result
        // meaningless, so it is put out first.
        movement->OnNitroActive(false);
        race->SetNitroRatio(c.ratio);
        page->TriggerNitro(true);
        EXPECT_TRUE(race->NitroButtonPressed());
        EXPECT_EQ(movement->NitroActive(), c.fires);
        page->TriggerNitro(true);  // still held: nothing more happens
        page->TriggerNitro(false);
        EXPECT_FALSE(race->NitroButtonPressed()) << "releasing clears the held flag";
    }
}

TEST_F(InGameUIPageTest, SlowMotionButtonTogglesAndSteeringButtonsDriveTheCar) {
    OpenDisplay();
    // Unlike the nitro, which follows the button being held, slow motion changes over on each
    // trigger.
    page->TriggerSlowMo();
    EXPECT_TRUE(race->slowmoed());
    page->TriggerSlowMo();
    EXPECT_FALSE(race->slowmoed());

    // Plain functions rather than member pointers: GCC 12's -fsanitize=undefined misreads a call
    // through a pointer to a member function of this class as a call through the wrong type.
    struct Case {
        const char* button;
        // press drives a handler of the page and input reads the flag on the car that this handler
        // should set, so a pair of crossed buttons would fail.
        std::function<void(game::InGameUIPage&, bool)> press;
        std::function<bool(const game::PlayerMovement&)> input;
    };
    const Case cases[] = {
        {"left", [](game::InGameUIPage& p, bool down) { p.OnLeftPointer(down); },
         [](const game::PlayerMovement& m) { return m.inputLeft; }},
        {"right", [](game::InGameUIPage& p, bool down) { p.OnRightPointer(down); },
         [](const game::PlayerMovement& m) { return m.inputRight; }},
        {"up", [](game::InGameUIPage& p, bool down) { p.OnUpPointer(down); },
         [](const game::PlayerMovement& m) { return m.inputUp; }},
        {"down", [](game::InGameUIPage& p, bool down) { p.OnDownPointer(down); },
         [](const game::PlayerMovement& m) { return m.inputDown; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        c.press(*page, true);
        EXPECT_TRUE(c.input(*movement));
        // The flag must fall again on release, or the car would go on steering.
        c.press(*page, false);
        EXPECT_FALSE(c.input(*movement));
    }
}

TEST_F(InGameUIPageTest, PauseStopsTimeAtOnceAndOpensThePausePopupAtTheEndOfTheFrame) {
    OpenDisplay();
    Go();
    pauseButton->Press();
    // Time stands still from the press on, while the state waits for the end of the frame. In
    // between the race still reports Racing although nothing moves.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(race->GameState(), States::Racing) << "the state changes at the end of the frame";
    Frames(1);
    EXPECT_EQ(race->GameState(), States::Paused);
    EXPECT_TRUE(Master()->IsPaused());
    EXPECT_TRUE(popups->gameObject()->activeSelf());
    EXPECT_TRUE(pausePopup->activeSelf());
    EXPECT_FALSE(purchasePopup->activeSelf());
    EXPECT_TRUE(popups->FromGamePlay());
    EXPECT_EQ(Time::timeScale(), 0.0f);

    // The resume needs no frame: clock, time scale and state are all back when the call returns.
    page->OnClickResume();
    EXPECT_FALSE(Master()->IsPaused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(race->GameState(), States::Racing);
}

// Neither the second press in the same frame nor the one made while paused may add another pause
// on top, because a single resume has to set the clock going again.
TEST_F(InGameUIPageTest, TwoPausePressesInOneFrameStillResumeWithOneResume) {
    OpenDisplay();
    Go();
    pauseButton->Press();
    page->PauseClicked();
    Frames(1);
    page->PauseClicked();  // already paused
    Frames(1);
    // Without a pause in force the checks after the resume would pass without proving anything, so
    // the test stops here if it is missing.
    ASSERT_TRUE(Master()->IsPaused());
    page->OnClickResume();
    EXPECT_FALSE(Master()->IsPaused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(InGameUIPageTest, ResumeOutsideAPauseSetsRacingWithoutEntryActions) {
    OpenDisplay();
    // Set directly, so that no pause has taken place. The handler must then still end in Racing.
    race->gameState = States::ReadyToRace;
    page->OnClickResume();
    EXPECT_EQ(race->GameState(), States::Racing);
}

TEST_F(InGameUIPageTest, HomeLeavesTheRaceForTheGarage) {
    OpenDisplay();
    Go();
    // The four objects are put in the opposite state to the one going home should leave them in.
    page->garage->SetActive(false);
    page->garageUi->SetActive(true);
    page->LandingPage->SetActive(false);
    page->MainCamera->SetActive(false);
    // Leaving is tried from an open pause, so the way home also has to restart the clock and the
    // time scale and hide the popups.
    page->PauseClicked();
    Frames(1);
    page->OnClickHome();
    EXPECT_FALSE(Master()->IsPaused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(race->GameState(), States::Offgame);
    EXPECT_FALSE(page->GamePlayPanel->activeSelf());
    EXPECT_TRUE(page->LandingPage->activeSelf());
    EXPECT_TRUE(page->MainCamera->activeSelf());
    EXPECT_FALSE(page->Popus->activeSelf());
    EXPECT_TRUE(page->garage->activeSelf());
    EXPECT_FALSE(page->garageUi->activeSelf());
}

TEST_F(InGameUIPageTest, MultiQuitAsksFirstAndQuitsOnASecondPressWithinThreeSeconds) {
    struct Case {
        int framesBetween;
        bool quits;
    };
    // 3 s are 180 frames.
    for (const Case c : {Case{1, true}, Case{170, true}, Case{190, false}}) {
        SCOPED_TRACE(c.framesBetween);
        OpenDisplay(GameMode::Multi);
        Go();
        page->OnClickQuitMulti();
        EXPECT_TRUE(page->asked4Quit());
        EXPECT_TRUE(page->quitSureObj->activeSelf());
        EXPECT_TRUE(hud->activeSelf()) << "the first press only asks";
        Frames(c.framesBetween);
        EXPECT_EQ(page->asked4Quit(), c.quits);
        EXPECT_EQ(page->quitSureObj->activeSelf(), c.quits);
        // The same press has two outcomes: with the prompt still up it quits, and with the prompt
        // gone it counts as a first press again.
        page->OnClickQuitMulti();
        if (c.quits) {
            EXPECT_FALSE(hud->activeSelf());
            EXPECT_EQ(race->GameState(), States::Offgame);
        } else {
            EXPECT_TRUE(hud->activeSelf()) << "the prompt had closed: this press asks again";
            EXPECT_TRUE(page->asked4Quit());
        }
        // The case that did not quit leaves the display open, so it is closed here before the next
        // case opens it.
        ui->ShowPage(game::UIScreens::GarageScreen);
    }
}

TEST_F(InGameUIPageTest, GameOverShowsTheResultsAndAResurrectionContinuesTheRun) {
    OpenDisplay(GameMode::Single);
    Go();
    race->SetGamePlayTime(3.0f);
    // No frame follows: the end of the run and the results come with the write itself.
    race->SetCarHealth(0);  // ends the run
    EXPECT_FALSE(race->GamePlayStarted);
    EXPECT_TRUE(resultsObject->activeSelf());

    page->RessurectPlayer();
    EXPECT_EQ(race->CarHealth(), 3);
    // 10 s are added to the 3 s that were left when the run ended.
    EXPECT_FLOAT_EQ(race->GamePlayTime(), 13.0f);
    EXPECT_TRUE(race->GamePlayStarted);
    EXPECT_FALSE(resultsObject->activeSelf());
    EXPECT_FALSE(Master()->IsPaused()) << "hiding the offer resumes the game";
}

TEST_F(InGameUIPageTest, WrongLaneSignFollowsTheCar) {
    OpenDisplay(GameMode::Double);
    page->IsInWrongLane(true);
    EXPECT_TRUE(page->wrongLaneObj->activeSelf());
    page->IsInWrongLane(false);
    EXPECT_FALSE(page->wrongLaneObj->activeSelf());
}

// The display with a subtitle line, and the player's subtitles on for the length of a test.
class SubtitleTest : public DisplayTest {
protected:
    // The subtitle line is built under the hud and starts hidden, as the tests expect to see it
    // appear.
    SubtitleTest() {
        page->subtitleObj = Make("Subtitle", hud);
        page->subtitleText = AddText("SubtitleLine", page->subtitleObj.Get());
        page->subtitleObj->SetActive(false);
        game::InGameUIPage::subtitles = true;
    }
    // The switch is static and would stay on for tests of the plain display that run later in the
    // same process.
    ~SubtitleTest() override { game::InGameUIPage::subtitles = false; }

    bool Shown() const { return page->subtitleObj->activeSelf(); }
    // Lets whole frames pass until at least s seconds of frame time have gone by. It relies on
    // deltaTime being above 0, since a stopped clock would never bring t up to s.
    void Seconds(float s) {
        for (float t = 0.0f; t < s; t += Time::deltaTime()) Frames(1);
    }
};

TEST_F(SubtitleTest, ACheckpointIsSubtitledForAWhile) {
    OpenDisplay(GameMode::TimeTrial);
    Go();
    Frames(1);
    EXPECT_FALSE(Shown());
    ui->OnCheckpointEnter();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TextOf(page->subtitleText), game::InGameUIPage::CHECKPOINT_SUBTITLE);
    // Checked half a second before the line is due to go and then half a second after, which
    // leaves room for the rounding to whole frames.
    Seconds(game::InGameUIPage::SUBTITLE_TIME - 0.5f);
    EXPECT_TRUE(Shown()) << "still up";
    Seconds(1.0f);
    EXPECT_FALSE(Shown());
}

TEST_F(SubtitleTest, TheEndingTimeWarningIsSubtitledOnce) {
    OpenDisplay(GameMode::Single);
    Go();
    // The clock starts 0.2 s above the warning. The freeze holds it there, and half a second of
    // running then takes it past the limit with the subtitle still up.
    race->SetGamePlayTime(game::GamePlay::ENDING_TIME_WARNING + 0.2f);
    Frames(1);
    EXPECT_FALSE(Shown());
    Seconds(game::GamePlay::FREEZE_TIME + 0.5f);  // the clock stands still for a moment after a start
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TextOf(page->subtitleText), game::InGameUIPage::ENDING_TIME_SUBTITLE);
    // The clock stays below the limit all this while, so a warning tied only to the time left
    // would bring the line back.
    Seconds(game::InGameUIPage::SUBTITLE_TIME + 0.5f);
    EXPECT_FALSE(Shown()) << "the warning sounds once, so its subtitle shows once";
}

TEST_F(SubtitleTest, WithSubtitlesOffNothingIsShown) {
    // The fixture has turned the switch on, so it is turned off before the display opens. With it
    // on, the checkpoint below would show its line at once.
    game::InGameUIPage::subtitles = false;
    OpenDisplay(GameMode::TimeTrial);
    Go();
    ui->OnCheckpointEnter();
    race->SetGamePlayTime(1.0f);
    Frames(5);
    EXPECT_FALSE(Shown());
}

TEST_F(SubtitleTest, ANewRunStartsWithoutTheLastRunsSubtitle) {
    OpenDisplay(GameMode::TimeTrial);
    Go();
    ui->OnCheckpointEnter();
    ASSERT_TRUE(Shown());
    // Hiding the hud stops the display in the middle of the subtitle. Opening it again has to
    // clear the line, as no frame runs here that could time it out.
    hud->SetActive(false);  // left before the subtitle went
    hud->SetActive(true);
    EXPECT_FALSE(Shown());
}

TEST_F(InGameUIPageTest, TimerSheetIndicatorTakesTheSheetsColourAndLeavesTheClockAlone) {
    // Two clearly different colours, so that taking the wrong one for the sign of the sheet cannot
    // go unnoticed.
    sheetTimer->clrPos = Color(0.1f, 0.9f, 0.1f, 1.0f);
    sheetTimer->clrNeg = Color(0.9f, 0.1f, 0.1f, 1.0f);
    OpenDisplay(GameMode::TimeTrial);
    race->SetGamePlayTime(50.0f);
    struct Case {
        bool positive;
        Color colour;
    };
    for (const Case& c : {Case{true, sheetTimer->clrPos}, Case{false, sheetTimer->clrNeg}}) {
        page->ShowHideOnTimerSheet(c.positive, true);
        EXPECT_TRUE(page->IsTimerSheetShown());
        EXPECT_EQ(page->isPositiveTimer, c.positive);
        EXPECT_EQ(sheetImage->color, c.colour);
        // Opening the sheet only announces an adjustment. The race clock changes when an amount is
        // set, which the next test covers.
        EXPECT_FLOAT_EQ(race->GamePlayTime(), 50.0f);
        EXPECT_EQ(sheetTimer->timer(), 0.0f);
        page->ShowHideOnTimerSheet(c.positive, false);
        EXPECT_FALSE(page->IsTimerSheetShown());
    }
}

TEST_F(InGameUIPageTest, TimerSheetAdjustmentAddsOnAPositiveSheetAndTakesOffOnANegativeOne) {
    OpenDisplay(GameMode::TimeTrial);
    // From 20 s, a positive 5 gives 25 and a negative 5 gives 15. Taking off 30 would give -10,
    // and the clock stops at 0 instead.
    const std::tuple<bool, float, float> cases[] = {{true, 5.0f, 25.0f}, {false, 5.0f, 15.0f}, {false, 30.0f, 0.0f}};
    for (auto [positive, adjust, expected] : cases) {
        // Written anew for each case, because the adjustment changes the clock itself.
        race->SetGamePlayTime(20.0f);
        page->ShowHideOnTimerSheet(positive, true);
        sheetTimer->Settimer(adjust);
        EXPECT_FLOAT_EQ(sheetTimer->timer(), adjust);
        EXPECT_FLOAT_EQ(race->GamePlayTime(), expected) << positive << " " << adjust;
        page->ShowHideOnTimerSheet(positive, false);
    }
}

// The handler clears the distance directly, without waiting for the next refresh of the readout.
TEST_F(InGameUIPageTest, RestartHandlerZeroesTheDistance) {
    page->interfaceDistance = 1234;
    page->OnRestartRace();
    EXPECT_EQ(page->interfaceDistance, 0);
}

TEST_F(InGameUIPageTest, EveryRunStartsItsSignTotalsAfreshEvenWithTheLastCarFarDownTheRoad) {
    page->timeHighSpeed = 12.0f;
    page->timeWrongLane = 7.0f;
    OpenDisplay(GameMode::Double);
    EXPECT_EQ(page->timeHighSpeed, 0.0f);
    EXPECT_EQ(page->timeWrongLane, 0.0f);

    Go();
    // A car that has driven makes the race keep its checkpoint count when a display opens. The
    // sign totals must not follow that rule, so they are tested with a distance above 0.
    movement->distance = 200.0f;
    Frames(10);
    // The totals are written again after the frames, so both are known to be above 0 when the
    // second run opens.
    page->timeHighSpeed = 4.0f;
    page->timeWrongLane = 3.0f;
    ui->ShowPage(game::UIScreens::GarageScreen);
    OpenDisplay(GameMode::Double);  // left through the menus: the next run opens
    EXPECT_EQ(page->timeHighSpeed, 0.0f);
    EXPECT_EQ(page->timeWrongLane, 0.0f);
}

}  // namespace
}  // namespace displaytest

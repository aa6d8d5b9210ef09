/*
 * Checks how long the wrong-lane and high-speed signs count, and where those seconds go. The tests
 * open a display, raise a sign through IsInWrongLane or through the speed, run whole frames, and
 * then read the page's two totals, the timer's text or the results screen. A sign's seconds are
 * read after it has been hidden, because hiding is what hands them over. The last test checks that
 * a new run does not inherit the totals.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/game/race/DisplayScene.h"

namespace displaytest {
namespace {

using MiniTimerTest = DisplayTest;

TEST_F(MiniTimerTest, AWrongLaneIntervalAddsTheShownSecondsWhichWrapAtAMinute) {
    // 3540 frames stop at 59 s, just short of the wrap; 4500 frames are 75 s, and 75 less a full
    // minute leaves 15.
    struct Case {
        int frames;
        float added;
    };
    // 60 frames are one second.
    for (const Case c : {Case{600, 10.0f}, Case{3540, 59.0f}, Case{4500, 15.0f}}) {
        SCOPED_TRACE(c.frames);
        OpenDisplay(GameMode::Double);
        page->timeWrongLane = 0.0f;
        page->IsInWrongLane(true);
        Frames(c.frames);
        page->IsInWrongLane(false);
        EXPECT_NEAR(page->timeWrongLane, c.added, 0.05f);
        EXPECT_EQ(page->timeHighSpeed, 0.0f) << "the other total is untouched";
        ui->ShowPage(game::UIScreens::GarageScreen);
    }
}

TEST_F(MiniTimerTest, TheHighSpeedSignFeedsTheHighSpeedTotal) {
    OpenDisplay();
    SetSpeed(64.0f);
    Frames(121);  // the sign shows at the end of the first frame, then stays 2 s
    SetSpeed(60.0f);
    Frames(1);
    EXPECT_FALSE(page->highSpeedObj->activeSelf());
    EXPECT_NEAR(page->timeHighSpeed, 2.0f, 0.05f);
    SetSpeed(70.0f);
    // One frame raises the sign and sixty count, so 1 s joins the 2 s already there.
    Frames(61);
    SetSpeed(0.0f);
    Frames(1);
    EXPECT_NEAR(page->timeHighSpeed, 3.0f, 0.05f) << "the totals only grow";
    EXPECT_EQ(page->timeWrongLane, 0.0f);
}

TEST_F(MiniTimerTest, ShowsTheSecondsWithTwoDecimalsOnScaledTime) {
    OpenDisplay(GameMode::Double);
    page->IsInWrongLane(true);
    EXPECT_EQ(TextOf(wrongLaneTimer->timerText), "0.00");
    Frames(90);
    EXPECT_NEAR(wrongLaneTimer->Seconds(), 1.5f, 0.01f);
    EXPECT_EQ(TextOf(wrongLaneTimer->timerText), "1.50");

    Time::SetTimeScale(0.5f);  // slow motion: half rate
    // Sixty frames at half rate add 0.5 s, taking 1.5 to 2.0.
    Frames(60);
    EXPECT_NEAR(wrongLaneTimer->Seconds(), 2.0f, 0.01f);
    Time::SetTimeScale(0.0f);  // paused
    Frames(60);
    EXPECT_NEAR(wrongLaneTimer->Seconds(), 2.0f, 0.01f);
    Time::SetTimeScale(1.0f);

    wrongLaneTimer->SetSeconds(12.345f);
    EXPECT_EQ(TextOf(wrongLaneTimer->timerText), "12.35");
}

TEST_F(MiniTimerTest, ASignShownAndHiddenAgainAtOnceAddsNothingMore) {
    OpenDisplay(GameMode::Double);
    page->IsInWrongLane(true);
    Frames(120);
    page->IsInWrongLane(false);
    ASSERT_NEAR(page->timeWrongLane, 2.0f, 0.05f);
    // No frame runs between showing and hiding, so a timer still holding the earlier 2 s would
    // wrongly bring the total to 4.
    page->IsInWrongLane(true);
    page->IsInWrongLane(false);
    EXPECT_NEAR(page->timeWrongLane, 2.0f, 0.05f);
}

TEST_F(MiniTimerTest, TheResultsWaitForASignStillShowingToHandInItsSeconds) {
    OpenDisplay(GameMode::Double);
    Go();
    page->IsInWrongLane(true);
    // 130 frames are about 2.17 s, which the results show as whole seconds.
    Frames(130);  // the run ends on the wrong side of the road
    race->FinishGame();
    results->DontContinue();
    EXPECT_FALSE(page->wrongLaneObj->activeSelf());
    EXPECT_EQ(TextOf(results->gameOverItems[4]->ItemCountText), "2 (Sec)");
}

TEST_F(MiniTimerTest, TotalsStartAfreshAtEveryRunHoweverTheLastEnded) {
    enum class Ending { TimeOutAtSpeed, PauseThenHome };
    for (const Ending ending : {Ending::TimeOutAtSpeed, Ending::PauseThenHome}) {
        SCOPED_TRACE(static_cast<int>(ending));
        OpenDisplay(GameMode::TimeTrial);
        Go();
        movement->distance = 800.0f;  // the car has come far: not a fresh one
        // Non-zero totals are planted so that a missed reset shows up.
        page->timeWrongLane = 7.0f;
        page->timeHighSpeed = 9.0f;
        SetSpeed(70.0f);
        Frames(30);
        if (ending == Ending::TimeOutAtSpeed) {
            race->SetGamePlayTime(0.0f);
            Frames(30);  // the results are up, the high-speed sign still counts
        } else {
            page->OnClickHome();
        }
        OpenDisplay(GameMode::TimeTrial);
        EXPECT_EQ(page->timeWrongLane, 0.0f);
        EXPECT_EQ(page->timeHighSpeed, 0.0f);
        // The speed is dropped so that the next ending does not begin with the sign already due.
        SetSpeed(0.0f);
        ui->ShowPage(game::UIScreens::GarageScreen);
    }
}

}  // namespace
}  // namespace displaytest

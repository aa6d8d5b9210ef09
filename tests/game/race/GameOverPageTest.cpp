/*
 * Checks what happens between the end of a run and the next screen: the offer to continue, the
 * result rows, the payment, best scores and achievements. EndRun() writes chosen counts into a
 * running race and finishes it, which opens the results page with or without the offer.
 * ShowResults() goes on to decline an offer, and that is the point where rewards are worked out
 * and paid. The profile is shared by the runs within a test, so coins and progress are compared
 * with values read beforehand. Tests that loop over several runs return to the garage between
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"
#include "tests/game/race/DisplayScene.h"

namespace displaytest {
namespace {

using engine::GameServices;
using engine::LocalGameServices;
using game::PlayGameCenterManager;

// Filled by position in the tests, so the order of the fields matters. Distance is in metres, and
// highSpeed and wrongLane are in seconds.
struct RunStats {
    int32_t distance = 0;
    int32_t nearMisses = 0;
    float highSpeed = 0.0f;
    int32_t coins = 0;
    float wrongLane = 0.0f;
};

// The display and results with local game services, signed in.
class GameOverPageTest : public DisplayTest {
protected:
    GameOverPageTest() { FreshServices(); }
    // The installed services are a plain pointer to the object this fixture owns. It is cleared
    // here because the members are destroyed only after this body has run.
    ~GameOverPageTest() override {
        PlayGameCenterManager::ResetInstance();
        GameServices::Install(nullptr);
    }

    // A run of `mode` with these counts comes to its end; the results page opens.
    void EndRun(GameMode mode, const RunStats& stats) {
        // The order matters: the race has to be open and running before the counts are written,
        // and no frame passes between writing them and FinishGame(), so the results see exactly
        // these numbers.
        OpenDisplay(mode);
        Go();
        page->interfaceDistance = stats.distance;
        race->_nearMissCount = stats.nearMisses;
        page->timeHighSpeed = stats.highSpeed;
        race->coinsForSession = stats.coins;
        page->timeWrongLane = stats.wrongLane;
        race->FinishGame();
    }

    // Ends the run and declines the offer where there is one.
    void ShowResults(GameMode mode, const RunStats& stats) {
        // Works for every mode: where no offer is made the results are already showing and
        // DontContinue() is not called.
        EndRun(mode, stats);
        if (results->saveMePanel->activeSelf()) results->DontContinue();
    }

    // A new signed-in user with no achievements and no scores.
    void FreshServices() {
        // The new services are installed before the move assignment frees the previous ones, so
        // the installed pointer never refers to a destroyed object.
        auto fresh = LocalGameServices::OpenInMemory("Ana");
        fresh->SignIn();
        GameServices::Install(fresh.get());
        services = std::move(fresh);
    }

    // An id that the services do not list counts as locked.
    bool Unlocked(std::string_view id) const {
        for (const auto& a : services->Achievements())
            if (a.id == id) return a.unlocked;
        return false;
    }

    std::unique_ptr<LocalGameServices> services;
};

// Works through one run in full. The rewards are 131 + 12 + 2 + 40 + 0 = 185 coins, and the score
// is 523 + 12 + 7.9 + 40 = 582.9, shown as 583.
TEST_F(GameOverPageTest, ASingleRunShowsItsRowsScoreAndPaysTheShownReward) {
    const int32_t coinsBefore = Profile().Coins();
    const float progressBefore = Profile().LevelProgress();
    ShowResults(GameMode::Single, {523, 12, 7.9f, 40, 0.0f});

    ASSERT_EQ(results->gameOverItems.size(), 5u);
    struct Row {
        const char* title;
        const char* count;
        int32_t reward;
        bool shown;
    };
    // In the order of the rows on the page. Distance pays a quarter coin per metre, so 523 m give
    // 130.75, paid as 131. Seconds are cut to whole numbers in the text, 7.9 becoming "7". The
    // wrong lane row is hidden in a single run.
    const Row expected[] = {{"Distance", "523 (Meter)", 131, true},
                            {"Overtakes", "12 ", 12, true},
                            {"High Speed", "7 (Sec)", 2, true},
                            {"Coins Collected", "40 ", 40, true},
                            {"Wrong Lane", "0 (Sec)", 0, false}};
    // 80 frames are about 1.33 s, so the texts have reached their final values.
    Frames(80);  // the rewards count up for 1.2 s
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TextOf(rows[static_cast<size_t>(i)]->titleItem), expected[i].title);
        EXPECT_EQ(TextOf(rows[static_cast<size_t>(i)]->ItemCountText), expected[i].count);
        EXPECT_EQ(rows[static_cast<size_t>(i)]->currency, expected[i].reward);
        EXPECT_EQ(rows[static_cast<size_t>(i)]->gameObject()->activeSelf(), expected[i].shown);
        EXPECT_EQ(TextOf(rows[static_cast<size_t>(i)]->currencyCountText), std::to_string(expected[i].reward));
    }
    EXPECT_EQ(results->totalCurrency, 185);
    EXPECT_EQ(TextOf(results->totalCurrencyWonText), "185");
    EXPECT_EQ(results->totalScore, 583);
    EXPECT_EQ(Profile().Coins(), coinsBefore + 185) << "the shown total, not only the collected coins";
    EXPECT_EQ(Profile().gameModeScores[0], 583);
    EXPECT_EQ(services->BestScore(PlayGameCenterManager::LeaderboardFor(GameMode::Single)), 583);
    // The gain in level progress is checked as a range of 0.001 to 0.005 per metre. For 523 m that
    // is 0.523 to 2.615, with a small allowance for float rounding.
    EXPECT_GE(Profile().LevelProgress(), progressBefore + 0.001f * 523 - 1e-3f);
    EXPECT_LE(Profile().LevelProgress(), progressBefore + 0.005f * 523 + 1e-3f);
    EXPECT_EQ(page->timeWrongLane, 0.0f);
    EXPECT_EQ(page->timeHighSpeed, 0.0f) << "each run's results show that run's seconds";
}

// 20000 m pay 5000 coins, enough for the running number to need a separator. It reads "0" until a
// frame has passed, and after 36 frames, half of the 1.2 s, it must contain a comma. At 76 frames
// the count is over and the text has no comma.
TEST_F(GameOverPageTest, TheTotalCountsUpWithGroupSeparatorsAndEndsOnThePlainNumber) {
    ShowResults(GameMode::Single, {20000, 0, 0.0f, 0, 0.0f});
    EXPECT_EQ(results->totalCurrency, 5000);
    EXPECT_EQ(TextOf(results->totalCurrencyWonText), "0");
    Frames(36);
    const std::string half = TextOf(results->totalCurrencyWonText);
    EXPECT_NE(half.find(','), std::string::npos) << half;
    Frames(40);
    EXPECT_EQ(TextOf(results->totalCurrencyWonText), "5000");
}

// The rows sit on both sides of each limit: 4999 and 5000 m, 29.9 and 30 s. The others go past the
// limit in the wrong mode, which must not unlock anything.
TEST_F(GameOverPageTest, AchievementsNeedTheirThresholds) {
    struct Case {
        GameMode mode;
        RunStats stats;
        std::string_view achievement;
        bool unlocked;
    };
    const Case cases[] = {
        {GameMode::TimeTrial, {4999, 0, 0.0f, 0, 0.0f}, PlayGameCenterManager::TIME_TRIAL_DISTANCE_ACHIEVEMENT, false},
        {GameMode::TimeTrial, {5000, 0, 0.0f, 0, 0.0f}, PlayGameCenterManager::TIME_TRIAL_DISTANCE_ACHIEVEMENT, true},
        {GameMode::Single, {8000, 0, 0.0f, 0, 0.0f}, PlayGameCenterManager::TIME_TRIAL_DISTANCE_ACHIEVEMENT, false},
        {GameMode::Double, {100, 0, 0.0f, 0, 29.9f}, PlayGameCenterManager::WRONG_LANE_ACHIEVEMENT, false},
        {GameMode::Double, {100, 0, 0.0f, 0, 30.0f}, PlayGameCenterManager::WRONG_LANE_ACHIEVEMENT, true},
        {GameMode::Single, {100, 0, 0.0f, 0, 45.0f}, PlayGameCenterManager::WRONG_LANE_ACHIEVEMENT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.achievement) + " " + std::to_string(c.stats.distance));
        // Each row needs a new user, because an achievement unlocked by one row would still be
        // unlocked in the next, where it may be expected to be locked.
        FreshServices();
        ShowResults(c.mode, c.stats);
        EXPECT_EQ(Unlocked(c.achievement), c.unlocked);
        // Leaves the results page, so the next row opens its race from the garage.
        ui->ShowPage(game::UIScreens::GarageScreen);
    }
}

// Runs the same counts in both modes. The reward is 34 coins each time, but the 30 s in the wrong
// lane add to the score only in the double run. The single run scores 102 + 1.5 + 3 = 106.5,
// rounded up to 107.
TEST_F(GameOverPageTest, TheWrongLaneRowShowsAndScoresOnlyInDoubleRuns) {
    ShowResults(GameMode::Double, {100, 2, 1.5f, 3, 30.0f});
    EXPECT_TRUE(rows[4]->gameObject()->activeSelf());
    EXPECT_EQ(TextOf(rows[4]->ItemCountText), "30 (Sec)");
    EXPECT_EQ(rows[4]->currency, 3);
    EXPECT_EQ(results->totalCurrency, 25 + 2 + 1 + 3 + 3);
    EXPECT_EQ(results->totalScore, 137);  // 102 + 1.5 + 3 + 30 = 136.5, rounded up
    EXPECT_EQ(Profile().gameModeScores[1], 137);
    ui->ShowPage(game::UIScreens::GarageScreen);

    ShowResults(GameMode::Single, {100, 2, 1.5f, 3, 30.0f});
    EXPECT_FALSE(rows[4]->gameObject()->activeSelf());
    EXPECT_EQ(results->totalCurrency, 34) << "a hidden row still counts";
    EXPECT_EQ(results->totalScore, 107);
}

TEST_F(GameOverPageTest, OnlyABetterScoreBecomesTheBestAndIsPosted) {
    const auto board = PlayGameCenterManager::LeaderboardFor(GameMode::Single);
    struct Case {
        int32_t best;
        int32_t distance;
        int32_t bestAfter;
        bool posted;
    };
    // Distance is the only count here, so the score equals 583. An equal best and a higher best
    // both stay as they are and nothing is posted; only the best of 582 is beaten.
    for (const Case c : {Case{583, 583, 583, false}, Case{600, 583, 600, false}, Case{582, 583, 583, true}}) {
        SCOPED_TRACE(c.best);
        FreshServices();
        Profile().gameModeScores = {c.best, 0, 0};
        ShowResults(GameMode::Single, {c.distance, 0, 0.0f, 0, 0.0f});
        EXPECT_EQ(results->totalScore, c.distance);
        EXPECT_EQ(Profile().gameModeScores[0], c.bestAfter);
        // The services are new for each case, so the board holds a score only if this run posted
        // one.
        EXPECT_EQ(services->BestScore(board).has_value(), c.posted);
        ui->ShowPage(game::UIScreens::GarageScreen);
    }
}

// Uses EndRun() alone, as there is no offer to decline. The run still pays 500 + 5 + 1 + 25 = 531
// coins, while level progress and the stored best scores must stay exactly as they were.
TEST_F(GameOverPageTest, FreeRideCreditsCoinsWithoutProgressOrBestScore) {
    const int32_t coinsBefore = Profile().Coins();
    const float progressBefore = Profile().LevelProgress();
    const auto bestBefore = Profile().gameModeScores;
    EndRun(GameMode::FreeRide, {2000, 5, 3.0f, 25, 0.0f});
    EXPECT_FALSE(results->saveMePanel->activeSelf()) << "no offer: the results at once";
    EXPECT_TRUE(results->gameOverPanel->activeSelf());
    EXPECT_FALSE(Master()->IsPaused());
    EXPECT_EQ(Profile().Coins(), coinsBefore + results->totalCurrency);
    EXPECT_EQ(results->totalCurrency, 500 + 5 + 1 + 25);
    EXPECT_EQ(Profile().LevelProgress(), progressBefore);
    EXPECT_EQ(Profile().gameModeScores, bestBefore);
}

// The offer and the results panel exclude each other: the page opens with one or the other. The
// master clock is paused only while the offer is up, and leaving for the garage has to release it
// in either case.
TEST_F(GameOverPageTest, OnlySingleAndDoubleRunsOfferToContinue) {
    struct Case {
        GameMode mode;
        bool offered;
    };
    for (const Case c : {Case{GameMode::Single, true}, Case{GameMode::Double, true}, Case{GameMode::TimeTrial, false},
                         Case{GameMode::FreeRide, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EndRun(c.mode, {100, 0, 0.0f, 0, 0.0f});
        EXPECT_TRUE(resultsObject->activeSelf());
        EXPECT_EQ(results->saveMePanel->activeSelf(), c.offered);
        EXPECT_EQ(results->gameOverPanel->activeSelf(), !c.offered);
        EXPECT_EQ(Master()->IsPaused(), c.offered) << "the offer freezes the race behind it";
        ui->ShowPage(game::UIScreens::GarageScreen);
        EXPECT_FALSE(Master()->IsPaused()) << "hiding the page never leaves the game paused";
    }
}

TEST_F(GameOverPageTest, DecliningTheOfferShowsTheResultsWithTheGameResumed) {
    EndRun(GameMode::Double, {300, 0, 0.0f, 4, 0.0f});
    ASSERT_TRUE(Master()->IsPaused());
    // Read while the offer is still open, so the 79 coins found afterwards were paid by
    // DontContinue() and not by the end of the run.
    const int32_t coinsBefore = Profile().Coins();
    results->DontContinue();
    EXPECT_FALSE(Master()->IsPaused());
    EXPECT_FALSE(results->saveMePanel->activeSelf());
    EXPECT_TRUE(results->gameOverPanel->activeSelf());
    EXPECT_EQ(Profile().Coins(), coinsBefore + 75 + 4) << "300 m and 4 coins";
}

// Frames are 1/60 s of real time; the race clock is paused behind the offer.
TEST_F(GameOverPageTest, TheOfferCountsItsSecondsDownAndDeclinesItselfWhenTheyRunOut) {
    // The text and the bar are attached before the run ends, so they are in place when the offer
    // opens and writes its first "10".
    results->saveMeTimerText = AddText("OfferSeconds", results->saveMePanel.Get());
    results->saveMeTimerBar = Make("OfferBar", results->saveMePanel.Get())->AddComponent<engine::Image>();
    EndRun(GameMode::Single, {400, 0, 0.0f, 0, 0.0f});
    ASSERT_TRUE(results->saveMePanel->activeSelf());
    const int32_t coinsBefore = Profile().Coins();
    struct Step {
        int elapsed;  // frames since the offer opened
        const char* seconds;
        bool offered;
    };
    // The shown seconds are the remaining time rounded up. After 1 frame 9.98 s are left and the
    // text still says "10"; after 60 frames exactly 9 s are left and it says "9"; after 599 frames
    // a single frame is left and it says "1". At 600 the offer closes.
    const Step steps[] = {
        {0, "10", true}, {1, "10", true}, {60, "9", true}, {599, "1", true}, {600, "0", false},
    };
    int ran = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.elapsed);
        // The steps give frames since the offer opened, so only the difference from the step
        // before is run.
        Frames(step.elapsed - ran);
        ran = step.elapsed;
        EXPECT_EQ(results->saveMeTimerText->text(), step.seconds);
        EXPECT_NEAR(results->saveMeTimerBar->fillAmount(), (600.0f - static_cast<float>(step.elapsed)) / 600.0f, 1e-3f);
        EXPECT_EQ(results->saveMePanel->activeSelf(), step.offered);
    }
    EXPECT_TRUE(results->gameOverPanel->activeSelf()) << "declined for the player";
    EXPECT_FALSE(Master()->IsPaused());
    EXPECT_EQ(Profile().Coins(), coinsBefore + 100) << "the results of 400 m were paid, nothing taken";
}

// Has one case just below the price, one exactly at it and one above. Paying at exactly 100 leaves
// 0 coins and still continues.
TEST_F(GameOverPageTest, ContinuingCostsAHundredCoins) {
    struct Case {
        int32_t coins;
        bool continues;
    };
    for (const Case c : {Case{99, false}, Case{100, true}, Case{250, true}}) {
        SCOPED_TRACE(c.coins);
        EndRun(GameMode::Single, {100, 0, 0.0f, 0, 0.0f});
        // Puts the race in the state of a lost one, with no time and no hearts left, so that the
        // 10 s and full hearts checked below must come from continuing.
        race->SetGamePlayTime(0.0f);
        for (const auto& heart : ui->lifes) heart->sprite = &heartOff;
        // The pop-up may be open from an earlier case, so it is hidden before each click.
        purchasePopup->SetActive(false);
        Profile().SetCoins(c.coins);

        results->OnClickAgainstCoins();
        if (c.continues) {
            EXPECT_EQ(Profile().Coins(), c.coins - 100);
            EXPECT_FALSE(resultsObject->activeSelf());
            EXPECT_EQ(race->CarHealth(), 3);
            EXPECT_FLOAT_EQ(race->GamePlayTime(), 10.0f);
            EXPECT_TRUE(race->GamePlayStarted);
            EXPECT_FALSE(Master()->IsPaused());
            for (const auto& heart : ui->lifes) EXPECT_EQ(heart->sprite.Get(), &heartOn);
        } else {
            // A refused click takes nothing, and the offer stays open so the player can still
            // decline it.
            EXPECT_EQ(Profile().Coins(), 99);
            EXPECT_TRUE(purchasePopup->activeSelf()) << "the not-enough-coins pop-up";
            EXPECT_TRUE(resultsObject->activeSelf());
            EXPECT_TRUE(results->saveMePanel->activeSelf()) << "the offer stays";
            EXPECT_FALSE(race->GamePlayStarted);
            for (const auto& heart : ui->lifes) EXPECT_EQ(heart->sprite.Get(), &heartOff);
        }
        ui->ShowPage(game::UIScreens::GarageScreen);
    }
}

// The argument of OnClickQuitRestart() chooses the way out: false goes to the starter page for
// another run, true to the garage. Time trials are used because they make no offer, so the results
// are showing at once.
TEST_F(GameOverPageTest, RestartStartsTheNextRunAndQuitReturnsToTheGarage) {
    ShowResults(GameMode::TimeTrial, {100, 0, 0.0f, 0, 0.0f});
    // The hearts are emptied first, so finding them full shows that the restart refills them.
    for (const auto& heart : ui->lifes) heart->sprite = &heartOff;
    results->OnClickQuitRestart(false);
    EXPECT_FALSE(resultsObject->activeSelf());
    EXPECT_FALSE(hud->activeSelf()) << "the race starter page replaces the display";
    EXPECT_EQ(ui->currPage(), game::UIScreens::Init_Booster);
    EXPECT_FALSE(Master()->IsPaused());
    for (const auto& heart : ui->lifes) EXPECT_EQ(heart->sprite.Get(), &heartOn);

    ShowResults(GameMode::TimeTrial, {100, 0, 0.0f, 0, 0.0f});
    // Garage and camera are switched off first, so that finding them active proves that quitting
    // turns them on.
    page->garage->SetActive(false);
    page->MainCamera->SetActive(false);
    results->OnClickQuitRestart(true);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_TRUE(page->garage->activeSelf());
    EXPECT_TRUE(page->MainCamera->activeSelf());
}

// The rows have to be found although their panel is inactive when the run ends. Filling them is
// checked as well: after declining, the first row holds the 131 coins for 523 m.
TEST_F(GameOverPageTest, RowsAreFoundEvenWhenTheResultsPanelStartsHidden) {
    results->gameOverPanel->SetActive(false);
    EndRun(GameMode::Single, {523, 0, 0.0f, 0, 0.0f});
    EXPECT_EQ(results->gameOverItems.size(), 5u);
    EXPECT_FALSE(log().ContainsSubstring(LogLevel::Error, "result rows"));
    results->DontContinue();
    EXPECT_EQ(rows[0]->currency, 131);
}

TEST_F(GameOverPageTest, AMissingRowIsReported) {
    // DestroyImmediate() removes the row at once instead of at the end of the frame, so the page
    // can no longer find it. The fixture's own pointer to it is dropped too, as it would dangle.
    Object::DestroyImmediate(rows[4]->gameObject());
    rows.pop_back();
    // The same counts as in the full single run. The missing row is the wrong lane one, worth 0
    // coins here, so the total stays at 185.
    ShowResults(GameMode::Single, {523, 12, 7.9f, 40, 0.0f});
    EXPECT_TRUE(log().ContainsSubstring(LogLevel::Error, "expected 5 result rows under gameOverItemsParent, found 4"));
    EXPECT_EQ(results->totalCurrency, 185) << "the rows that are there still work";
}

}  // namespace
}  // namespace displaytest

/*
 * Checks the race controller against the small scene of the fixture: health, the nitro and slow
 * motion meters, the race clock, the state changes, resurrection and the reset for a new run. A
 * test calls Build, usually StartRun, then writes a value through a setter or straight into a
 * field and lets a counted number of frames pass before it reads the result. Sixty frames make a
 * second, which the expected drains and times rely on. The freeze after a start holds the clock
 * for 1.5 s, so tests that need it running call Unfreeze or wait it out. Messages are observed
 * through the probe's shared list, which is cleared just before the step under test.
 */
#include <cmath>

#include "GamePlayFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/foundation/GameMessages.h"
#include "game/race/BonusActivity.h"
#include "game/race/Configurations.h"
#include "game/race/GameUtils.h"
#include "support/AllocationCounter.h"

namespace gameplay_test {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using game::GameMode;
using game::GamePlay;
using States = game::GamePlay::GameplayStates;

constexpr float FRAME = 1.0f / 60.0f;

// StartRun is left out on purpose here: the values are those the controller has after its own
// start and one frame.
TEST_F(GamePlayTest, StartsWithTheTunedDefaultsAndAParkedDefaultCar) {
    Build();
    EXPECT_EQ(gamePlay->GameState(), States::Start);
    EXPECT_FLOAT_EQ(gamePlay->CollisionProtectionTime(), 1.0f);
    EXPECT_EQ(gamePlay->CarHealth(), 3);
    EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), 100.0f);
    EXPECT_FALSE(gamePlay->GamePlayStarted);
    EXPECT_EQ(gamePlay->envLoadedId, -1);
    ASSERT_NE(Car(), nullptr);
    EXPECT_EQ(Car()->gameObject()->name(), "Player");
    EXPECT_TRUE(Car()->gameObject()->CompareTag("Player"));
    EXPECT_FALSE(Car()->gameObject()->activeSelf());
    EXPECT_EQ(Car()->transform()->parent(), level->transform());
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

// Health has a floor of 0 but no ceiling at the starting 3: 5 is stored as 5, while -2 is stored
// as 0 and ends the run just as a written 0 does.
TEST_F(GamePlayTest, HealthNeverGoesBelowZeroAndZeroEndsTheRun) {
    Build();
    StartRun();
    struct Case {
        int written, stored;
        bool ends;
    };
    const Case cases[] = {{2, 2, false}, {5, 5, false}, {0, 0, true}, {-2, 0, true}};
    for (const Case& c : cases) {
        // A case that ended the run would leave the flag false for the next one, so it is raised
        // again before the write.
        gamePlay->GamePlayStarted = true;
        gamePlay->SetCarHealth(c.written);
        EXPECT_EQ(gamePlay->CarHealth(), c.stored) << c.written;
        EXPECT_EQ(gamePlay->GamePlayStarted, !c.ends) << c.written;
    }
    gamePlay->RefillHealth();
    EXPECT_EQ(gamePlay->CarHealth(), 3);
}

// The stored meter is held between -0.1 and 1, the bar between 0 and 1. A write of -1 is stored as
// -0.1 and -0.05 is kept as it is, yet both show an empty bar; 3 is cut to 1 in both.
TEST_F(GamePlayTest, MetersAreClampedAndFillTheBars) {
    Build();
    struct Case {
        float written, stored, fill;
    };
    const Case cases[] = {{-1.0f, -0.1f, 0.0f}, {-0.05f, -0.05f, 0.0f}, {0.4f, 0.4f, 0.4f}, {3.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        gamePlay->SetNitroRatio(c.written);
        EXPECT_FLOAT_EQ(gamePlay->NitroRatio(), c.stored);
        EXPECT_FLOAT_EQ(page->nitroBarIndicator->fillAmount(), c.fill);
        gamePlay->SetSlowmoRatio(c.written);
        EXPECT_FLOAT_EQ(gamePlay->SlowmoRatio(), c.stored);
        EXPECT_FLOAT_EQ(page->slowmoBar->fillAmount(), c.fill);
    }
    gamePlay->SetGamePlayTime(-3.0f);
    EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), 0.0f);
}

TEST_F(GamePlayTest, TimeTrialClockFreezesWarnsOnceAndEndsTheRunAtZero) {
    Build(GameMode::TimeTrial);
    StartRun();
    EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), 70.0f);
    EXPECT_EQ(gamePlay->CheckpointCounter(), 1);
    EXPECT_TRUE(gamePlay->GamePlayStarted);

    // The freeze lasts 1.5 s, which is 90 frames, so 88 frames stop just short of its end.
    Frames(88);  // 1.47 s: still frozen
    EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), 70.0f);
    // 118 frames are 1.97 s in all, of which about 0.47 s lie after the freeze. The clock should
    // read about 69.53, inside the bounds below.
    Frames(30);
    EXPECT_LT(gamePlay->GamePlayTime(), 70.0f);
    EXPECT_GT(gamePlay->GamePlayTime(), 69.4f);

    // Two frames bring 5.05 down to about 5.017, two more to about 4.983. The warning has to come
    // between those readings.
    gamePlay->SetGamePlayTime(5.05f);
    Frames(2);
    EXPECT_FALSE(gamePlay->endingTimePlayed);
    Frames(2);
    EXPECT_TRUE(gamePlay->endingTimePlayed);
    EXPECT_TRUE(sound->endingTimeSource->isPlaying());
    // The sound is stopped by hand so that a second start of the warning would be noticed in the
    // next ten frames.
    sound->endingTimeSource->Stop();
    Frames(10);
    EXPECT_FALSE(sound->endingTimeSource->isPlaying());  // played once

    // Half a frame is left, so a single step would go below zero. The clock has to stop at exactly
    // 0 and end the run in that same frame.
    gamePlay->SetGamePlayTime(FRAME * 0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), 0.0f);
    EXPECT_FALSE(gamePlay->GamePlayStarted);
    EXPECT_TRUE(Car()->isStopping);  // the car heard "OnTimeEnded"
    EXPECT_FALSE(gamePlay->canRessurect);  // only Single and Double offer one
}

// A clock at zero does not end the run while the nitro burns. Releasing the button is not enough
// by itself: one frame switches the nitro off, and the frame after that finds zero time without
// nitro and ends the run.
TEST_F(GamePlayTest, NitroBurnKeepsTheRunGoingPastZeroTime) {
    Build(GameMode::TimeTrial);
    StartRun();
    Unfreeze();
    // Ten frames at 0.2 per second use only about 0.03 of a full meter, so the nitro cannot run
    // dry during the wait.
    gamePlay->SetNitroRatio(1.0f);
    gamePlay->SetNitroButtonPressed(true);
    ASSERT_TRUE(Car()->NitroActive());
    gamePlay->SetGamePlayTime(0.0f);
    Frames(10);
    EXPECT_TRUE(gamePlay->GamePlayStarted);
    gamePlay->SetNitroButtonPressed(false);
    Frames(1);  // the meter write switches the nitro off
    EXPECT_FALSE(Car()->NitroActive());
    Frames(1);
    EXPECT_FALSE(gamePlay->GamePlayStarted);
}

TEST_F(GamePlayTest, CheckpointDoublesTheRemainingTimeAndFreezesTheClock) {
    Build(GameMode::TimeTrial);
    StartRun();
    Unfreeze();
    gamePlay->SetGamePlayTime(12.5f);
    // Read from the controller, because the start of the run has already counted one up.
    const int counter = gamePlay->CheckpointCounter();
    ui->OnCheckpointEnter();
    EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), 25.0f);
    EXPECT_EQ(gamePlay->CheckpointCounter(), counter + 1);
    EXPECT_FLOAT_EQ(gamePlay->freezeGameplayTimeTimer, 1.5f);
    EXPECT_TRUE(log().Contains(LogLevel::Info, "Checkpoint Entered"));
    // One second is shorter than the new freeze of 1.5 s, so the doubled time must still stand
    // untouched.
    Frames(60);
    EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), 25.0f);

    gamePlay->OnUpdateGameplayTime(true);  // a start: the time is kept
    EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), 25.0f);
}

TEST_F(GamePlayTest, CheckpointsOfAnEndlessRunNeverDoubleTheClockPastItsCeiling) {
    Build(GameMode::FreeRide);
    StartRun();
    // Two hundred checkpoints of an endless run: 10000 s doubled that often is far beyond a float.
    for (int i = 0; i < 200; ++i) gamePlay->OnUpdateGameplayTime(false);
    EXPECT_TRUE(std::isfinite(gamePlay->GamePlayTime()));
    // Doubling from 10000 s passes the ceiling at the tenth checkpoint (10000 * 1024 = 10240000),
    // and the remaining ones must leave the clock there.
    EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), game::GamePlay::MAX_GAMEPLAY_TIME);
    // The ceiling is 10000000 s: 166666 minutes are 9999960 s, and 40 s remain. The minutes field
    // simply grows beyond two digits.
    EXPECT_EQ(game::GameUtils::MMSSFF(gamePlay->GamePlayTime()), "166666:40:00");
}

TEST_F(GamePlayTest, PausedMasterClockHoldsTheClockFreezeAndMeters) {
    Build(GameMode::TimeTrial);
    StartRun();
    gamePlay->freezeGameplayTimeTimer = 0.5f;
    gamePlay->SetNitroRatio(0.5f);
    gamePlay->SetSlowmoRatio(0.5f);
    Master()->Pause();
    // Two seconds would be plenty to use up the 0.5 s freeze and then run the clock down, so
    // unchanged values show that the pause holds them.
    Frames(120);
    EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), 70.0f);
    EXPECT_FLOAT_EQ(gamePlay->freezeGameplayTimeTimer, 0.5f);
    EXPECT_FLOAT_EQ(gamePlay->NitroRatio(), 0.5f);
    EXPECT_FLOAT_EQ(gamePlay->SlowmoRatio(), 0.5f);
    Master()->Resume();
    // With the button up the nitro meter refills, so after the resume it has to rise while the
    // freeze counts down.
    Frames(10);
    EXPECT_GT(gamePlay->NitroRatio(), 0.5f);
    EXPECT_LT(gamePlay->freezeGameplayTimeTimer, 0.5f);
}

// The press fires only with the meter strictly above 0.1. Below that the button still counts as
// held, but the car gets no nitro.
TEST_F(GamePlayTest, NitroButtonFiresAboveATenthAndDrainsWhileHeld) {
    Build();
    StartRun();
    struct Case {
        float meter;
        bool fires;
    };
    const Case cases[] = {{0.05f, false}, {0.1f, false}, {0.11f, true}};
    for (const Case& c : cases) {
        // The button goes up first so that the press below is a new one and is judged against this
        // case's meter.
        gamePlay->SetNitroButtonPressed(false);
        gamePlay->SetNitroRatio(c.meter);
        gamePlay->SetNitroButtonPressed(true);
        EXPECT_TRUE(gamePlay->NitroButtonPressed());
        EXPECT_EQ(Car()->NitroActive(), c.fires) << c.meter;
    }
    // Held: 0.2 per second of race time, and the car's copy follows.
    gamePlay->SetNitroButtonPressed(false);
    // A frame with the button up lets the nitro of the last case go out before the held part
    // begins.
    Frames(1);
    gamePlay->SetNitroRatio(1.0f);
    gamePlay->SetNitroButtonPressed(true);
    // 60 frames at 0.2 per second take 0.2 off the full meter, which leaves about 0.8.
    Frames(60);
    EXPECT_NEAR(gamePlay->NitroRatio(), 0.8f, 0.01f);
    EXPECT_FLOAT_EQ(Car()->nitroRatio, gamePlay->NitroRatio());
    EXPECT_TRUE(Car()->NitroActive());
    // Below 0 the nitro stops and the meter stays while the button is held.
    gamePlay->SetNitroRatio(0.005f);
    // A frame drains about 0.0033, so 0.005 goes to about 0.0017 and then to -0.0017. The second
    // frame is the one that crosses zero.
    Frames(2);
    EXPECT_LT(gamePlay->NitroRatio(), 0.0f);
    EXPECT_FALSE(Car()->NitroActive());
    const float empty = gamePlay->NitroRatio();
    // With the button still held there must be no refill, or the meter would creep up and the
    // nitro could flicker.
    Frames(30);
    EXPECT_FLOAT_EQ(gamePlay->NitroRatio(), empty);
    // Released: it refills at 0.04 per second.
    gamePlay->SetNitroButtonPressed(false);
    gamePlay->SetNitroRatio(0.0f);
    // 60 frames at 0.04 per second give 0.04, a fifth of the rate at which the nitro drains.
    Frames(60);
    EXPECT_NEAR(gamePlay->NitroRatio(), 0.04f, 0.002f);
}

// The slow motion button serves as the witness of what the camera is told: switching on makes it
// unusable, switching off makes it usable again. Setting it by hand beforehand shows whether a
// call got through.
TEST_F(GamePlayTest, SlowMotionTellsTheCameraOnlyOnRealChanges) {
    Build();
    StartRun();
    // An empty meter: the flag is set, the camera is not told and the meter waits.
    gamePlay->SetSlowmoRatio(-1.0f);
    gamePlay->Setslowmoed(true);
    EXPECT_TRUE(gamePlay->slowmoed());
    EXPECT_TRUE(sloMoButton->interactable());
    // The write of -1 was stored as -0.1. While the flag is on the meter does not refill, so half
    // a second later it reads the same.
    Frames(30);
    EXPECT_FLOAT_EQ(gamePlay->SlowmoRatio(), -0.1f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // "Off" reaches the camera only when the flag was on.
    sloMoButton->SetInteractable(false);
    gamePlay->Setslowmoed(false);
    EXPECT_TRUE(sloMoButton->interactable());
    // Disabled again so that a repeated "off" would show. It has to stay disabled, because the
    // flag is already off.
    sloMoButton->SetInteractable(false);
    gamePlay->Setslowmoed(false);
    EXPECT_FALSE(sloMoButton->interactable());

    gamePlay->SetSlowmoRatio(1.0f);
    gamePlay->Setslowmoed(true);
    EXPECT_FALSE(sloMoButton->interactable());
    EXPECT_LT(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(gamePlay->slowmoed());
    // The meter loses 0.2 in sixty frames although the time scale is lowered meanwhile.
    Frames(60);
    EXPECT_NEAR(gamePlay->SlowmoRatio(), 0.8f, 0.01f);
    // Below 0.1 it switches itself off.
    gamePlay->SetSlowmoRatio(0.105f);
    // At that rate 0.105 falls to about 0.1017 and then to 0.0983, so the second frame passes the
    // limit of 0.1.
    Frames(2);
    EXPECT_FALSE(gamePlay->slowmoed());
    EXPECT_TRUE(sloMoButton->interactable());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(GamePlayTest, RaceTimeFollowsTheMode) {
    // The bets are held by a shared instance, so the originals are put back at the end. The checks
    // between are EXPECTs, which do not leave the test early, so the restore is reached.
    auto& bets = game::Configurations::Instance().bets;
    const auto savedBets = bets;
    bets = {{"Short", 100, 1000, 2, 0}, {"Long", 200, 2500, 2, 0}};  // metres
    Build();
    struct Case {
        int mode;
        float time;
    };
    // Mode 4 takes its time from the bet: multGameMode 1 picks the second entry, "Long", whose
    // 2500 metres give 2500 s. Mode 9 matches no mode, so the 33 s written before the reset stay.
    const Case cases[] = {{0, 10000.0f}, {1, 10000.0f}, {2, 70.0f}, {3, 10000.0f}, {4, 2500.0f}, {9, 33.0f}};  // a bet race: a second per metre
    for (const Case& c : cases) {
        core->gameMode = static_cast<GameMode>(c.mode);
        game::MultiModeUI::multGameMode = 1;
        gamePlay->SetGamePlayTime(33.0f);
        // The reset counts one checkpoint up instead of setting a fixed number, so 4 must become 5
        // in each mode.
        gamePlay->checkpointCounter = 4;
        // Both flags are lowered first so that it is the reset that raises them.
        gamePlay->GamePlayStarted = false;
        gamePlay->wasGamePlayStarted = false;
        gamePlay->ResetRunParameter();
        EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), c.time) << c.mode;
        EXPECT_EQ(gamePlay->CheckpointCounter(), 5) << c.mode;
        EXPECT_TRUE(gamePlay->GamePlayStarted);
        EXPECT_TRUE(gamePlay->wasGamePlayStarted);
        EXPECT_FLOAT_EQ(gamePlay->freezeGameplayTimeTimer, 1.5f);
    }
    bets = savedBets;
}

// Near misses are added to a running total, 2 and 3 making 5, and the reset that restarts the
// clock also takes the total back to 0.
TEST_F(GamePlayTest, NearMissesAddUpAndResetPerRun) {
    Build();
    gamePlay->UpdateNearMiss(2);
    gamePlay->UpdateNearMiss(3);
    EXPECT_EQ(gamePlay->nearMissCount(), 5);
    gamePlay->ResetRunParameter();
    EXPECT_EQ(gamePlay->nearMissCount(), 0);
}

// Mode 1 is Double. Of the lanes 0 to 4 only 3 and 4 count as wrong there, and the other modes
// have no wrong lane at all.
TEST_F(GamePlayTest, WrongDirectionOnlyOnTheOncomingLanesOfDouble) {
    Build();
    for (int mode = 0; mode <= 4; ++mode) {
        core->gameMode = static_cast<GameMode>(mode);
        for (int lane = 0; lane <= 4; ++lane)
            EXPECT_EQ(gamePlay->IsInWrongDirection(lane), mode == 1 && lane > 2) << mode << " " << lane;
    }
}

// The limit is strict: a checkpoint exactly 120 metres ahead of the car is refused and one at
// 120.5 is accepted.
TEST_F(GamePlayTest, CheckpointCheckLooksMoreThan120MetresAhead) {
    Build();
    StartRun();
    const float z = Car()->transform()->position().z;
    spawner->nextCheckpointPosition = z + 120.0f;
    EXPECT_FALSE(gamePlay->CheckpointCheck());
    spawner->nextCheckpointPosition = z + 120.5f;
    EXPECT_TRUE(gamePlay->CheckpointCheck());
}

TEST_F(GamePlayTest, OnlyCoinBonusesCountAndNotOnceTheCarIsDead) {
    Build();
    StartRun();
    using Type = game::ObjectsPool::ObjectType;
    const game::BonusActivity::BonusData coin{Type::BonusCoin, 5};
    const game::BonusActivity::BonusData other{Type::PickupCoins, 7};
    // Broadcast from the level root, because the controller sits on a child of it.
    level->BroadcastMessage(game::msg::OnBonusCollected, engine::MessageArg::Record(coin));
    level->BroadcastMessage(game::msg::OnBonusCollected, engine::MessageArg::Record(other));
    EXPECT_EQ(gamePlay->CoinsCollected(), 5);
    // The coin sent next is the same one that counted before, so the death of the car is the only
    // difference.
    Car()->SetPlayerIsDead(true);
    level->BroadcastMessage(game::msg::OnBonusCollected, engine::MessageArg::Record(coin));
    EXPECT_EQ(gamePlay->CoinsCollected(), 5);
}

// The meters drop to -0.1, the lowest value they can hold, and not to 0. That is also well below
// the 0.1 a nitro press needs.
TEST_F(GamePlayTest, GameoverEmptiesTheMetersAndStopsTheClock) {
    Build();
    StartRun();
    gamePlay->SetNitroRatio(0.7f);
    gamePlay->SetSlowmoRatio(0.7f);
    level->BroadcastMessage(game::msg::OnGameover);
    EXPECT_FLOAT_EQ(gamePlay->NitroRatio(), -0.1f);
    EXPECT_FLOAT_EQ(gamePlay->SlowmoRatio(), -0.1f);
    EXPECT_FALSE(gamePlay->GamePlayStarted);
}

TEST_F(GamePlayTest, StartEntryResetsTheWorldThenStartsTheCar) {
    Build();
    // This object stands outside the level's hierarchy, so it hears the messages only because the
    // controller addresses EnvironmentSceneGo separately.
    GameObject* environment = Make("THISISWORLD0");
    environment->AddComponent<MessageProbe>();
    gamePlay->EnvironmentSceneGo = environment;
    // The controller rests in Start after Build, so it must leave that state before an entry can
    // be observed.
    gamePlay->ChangeState(States::Racing);
    MessageProbe::heard.clear();
    gamePlay->ChangeState(States::Start);
    // Order matters here: both roots are told of the game over, which clears the old run, before
    // either is told of the start.
    const std::vector<std::string> expected = {"OnGameover:Level", "OnGameover:THISISWORLD0", "OnStartGame:Level",
                                               "OnStartGame:THISISWORLD0"};
    EXPECT_EQ(MessageProbe::heard, expected);
    EXPECT_TRUE(Car()->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(Car()->transform()->position().z, 20.0f);
    EXPECT_EQ(Car()->currentLane, 7);

    MessageProbe::heard.clear();
    gamePlay->ChangeState(States::Start);  // the same state: nothing
    EXPECT_TRUE(MessageProbe::heard.empty());
}

TEST_F(GamePlayTest, StateEntriesAndWhatTheyBroadcast) {
    Build();
    struct Case {
        States from, to;
        bool broadcasts;
    };
    // Game over is announced only out of a race, not from ReadyToRace. The Offgame case stands
    // last because the check of the parked car after the loop depends on it.
    const Case cases[] = {
        {States::Racing, States::GameOver, true}, {States::ReadyToRace, States::GameOver, false},
        {States::Start, States::Racing, false},   {States::Racing, States::ReadyToRace, false},
        {States::Racing, States::Paused, false},  {States::Racing, States::Offgame, true},
    };
    for (const Case& c : cases) {
        // Written straight into the field so that no entry action runs and the probe hears only
        // the change under test.
        gamePlay->gameState = c.from;
        MessageProbe::heard.clear();
        gamePlay->ChangeState(c.to);
        EXPECT_EQ(gamePlay->GameState(), c.to);
        EXPECT_EQ(!MessageProbe::heard.empty(), c.broadcasts) << static_cast<int>(c.to);
    }
    // Offgame parks the car and plays the menu music.
    EXPECT_FALSE(Car()->gameObject()->activeSelf());

    // Leaving the pause resumes the master clock.
    gamePlay->gameState = States::Paused;
    Master()->Pause();
    gamePlay->ChangeState(States::Racing);
    EXPECT_FALSE(Master()->IsPaused());
    // The controller is now in Racing, so the call must do no harm to a clock that already runs.
    gamePlay->ResumeGameplay();  // not paused: nothing to resume
    EXPECT_FALSE(Master()->IsPaused());
}

TEST_F(GamePlayTest, ResurrectionAddsTimeRestartsTheClockAndIsLimitedPerRun) {
    Build();
    StartRun();
    Unfreeze();
    gamePlay->SetGamePlayTime(2.0f);
    gamePlay->FinishGame();
    EXPECT_TRUE(gamePlay->canRessurect);
    // Cleared after the run has ended, so that only what the resurrection itself sends is
    // compared.
    MessageProbe::heard.clear();
    gamePlay->SetCarHealth(3);
    gamePlay->RessurectingPlayerNow(10.0f);
    // The 10 s are added to what was left, 2 + 10 = 12. They do not replace it.
    EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), 12.0f);
    // A timer of -1 means no freeze, unlike a checkpoint or a start, which set 1.5.
    EXPECT_FLOAT_EQ(gamePlay->freezeGameplayTimeTimer, -1.0f);
    EXPECT_TRUE(gamePlay->GamePlayStarted);
    EXPECT_FLOAT_EQ(Car()->keepSpeedTimer, 2.0f);
    EXPECT_EQ(gamePlay->resurrectCount, 1);
    EXPECT_EQ(MessageProbe::heard, std::vector<std::string>{"PlayerIsResurrected:Level"});
    Frames(1);
    EXPECT_LT(gamePlay->GamePlayTime(), 12.0f);  // no freeze

    // One resurrection has been used above, so the four passes bring the total to five. The end of
    // the run after the fifth offers no other.
    for (int i = 1; i < 5; ++i) {
        gamePlay->FinishGame();
        EXPECT_TRUE(gamePlay->canRessurect) << i;
        gamePlay->RessurectingPlayerNow(10.0f);
    }
    gamePlay->FinishGame();
    EXPECT_FALSE(gamePlay->canRessurect);

    // A new run counts afresh.
    gamePlay->OnInitGameplayTime();
    EXPECT_EQ(gamePlay->resurrectCount, 0);
    EXPECT_TRUE(gamePlay->canRessurect);
}

// wasGamePlayStarted remembers whether the run's own clock was going. Ending an extension puts
// GamePlayStarted back to that: stopped in the first half, still running in the second.
TEST_F(GamePlayTest, ExtensionsRunTheClockOnlyUntilTheirNitroEnds) {
    Build();
    gamePlay->GamePlayStarted = false;
    gamePlay->ExtendGameplay();
    EXPECT_TRUE(gamePlay->GamePlayStarted);
    EXPECT_FALSE(gamePlay->wasGamePlayStarted);
    gamePlay->EndExtendGameplay();
    EXPECT_FALSE(gamePlay->GamePlayStarted);

    gamePlay->ResetRunParameter();  // the run's own clock
    gamePlay->ExtendGameplay();
    EXPECT_TRUE(gamePlay->wasGamePlayStarted);
    gamePlay->EndExtendGameplay();
    EXPECT_TRUE(gamePlay->GamePlayStarted);
}

TEST_F(GamePlayTest, PerRunResetWhenTheDisplayOpens) {
    Build();
    // Each value differs from its starting one, so the checks below prove that opening the display
    // resets it.
    gamePlay->SetCoinsCollected(40);
    gamePlay->SetCarHealth(1);
    gamePlay->checkpointCounter = 6;
    page->interfaceDistance = 500;
    StartRun();  // shows the display: the car has not driven yet
    EXPECT_EQ(gamePlay->CarHealth(), 3);
    EXPECT_EQ(gamePlay->CoinsCollected(), 0);
    EXPECT_EQ(page->interfaceDistance, 0);
    EXPECT_TRUE(gamePlay->canRessurect);

    // A car that has driven keeps the checkpoint count.
    Car()->distance = 50.0f;
    gamePlay->checkpointCounter = 6;
    gamePlay->OnInitGameplayTime();
    EXPECT_EQ(gamePlay->CheckpointCounter(), 6);
    // The car's distance decides: at 50 the count of 6 survives, at 0 the same call starts it
    // again at 1.
    Car()->distance = 0.0f;
    gamePlay->OnInitGameplayTime();
    EXPECT_EQ(gamePlay->CheckpointCounter(), 1);
}

}  // namespace
}  // namespace gameplay_test

namespace gameplay_test {
namespace {

TEST_F(GamePlayTest, TheCarListIsHandedToTheProfile) {
    GameObject* first = MakeCarTemplate("Hatch");
    first->GetComponent<game::PlayerMovement>()->customizationData.carId = game::CarID::Car1;
    GameObject* second = MakeCarTemplate("Coupe");
    second->GetComponent<game::PlayerMovement>()->customizationData.carId = game::CarID::Car4;
    GameObject* go = Make("Race");
    // The controller reads playerCars as it wakes, so the object stays inactive until the list is
    // complete.
    go->SetActive(false);
    auto* race = go->AddComponent<GamePlay>();
    // The entry without a car sits in the middle to show that it leaves no gap: "Coupe" moves up
    // to index 1 of the catalogue.
    race->playerCars = {{first->GetComponent<game::PlayerMovement>(), "Hatch", 0},
                        {nullptr, "Broken", 10},
                        {second->GetComponent<game::PlayerMovement>(), "Coupe", 2500}};
    go->SetActive(true);

    auto& profile = game::PlayerDataPersistant::Instance();
    const auto& catalogue = profile.CarCatalogue();
    // An ASSERT, because the indexing below would be out of bounds with a shorter catalogue.
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_EQ(catalogue[0].factory.carId, game::CarID::Car1);
    EXPECT_EQ(catalogue[0].cost, 0);
    EXPECT_EQ(catalogue[1].factory.carId, game::CarID::Car4);
    EXPECT_EQ(catalogue[1].cost, 2500);
    EXPECT_TRUE(profile.CarList().contains(game::CarID::Car4));  // read into the profile at once
    EXPECT_TRUE(log().Contains(LogLevel::Warning,
                               "GamePlay: the car 'Broken' of playerCars has no PlayerMovement and is left out"));
}

TEST_F(GamePlayTest, ASteadyFrameOfTheRaceControllerAllocatesNothing) {
    Build(GameMode::TimeTrial);
    StartRun();
    // Two seconds outlast the 1.5 s freeze, so the counted updates run with a moving clock.
    Frames(120);
    gamePlay->SetNitroRatio(1.0f);
    gamePlay->SetNitroButtonPressed(true);
    // One update with the nitro held runs before the count begins, so that work done only the
    // first time is not charged to the steady frames.
    gamePlay->Update();
    const testsupport::AllocationScope scope;
    // The two patterns repeat after 50 and 40 steps, which first coincide after 200. The loop
    // therefore covers each pairing of their phases once, including the switches on and off.
    for (int i = 0; i < 200; ++i) {
        gamePlay->SetNitroButtonPressed(i % 50 < 25);
        gamePlay->Setslowmoed(i % 40 < 20);
        gamePlay->Update();
    }
    EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
}  // namespace gameplay_test

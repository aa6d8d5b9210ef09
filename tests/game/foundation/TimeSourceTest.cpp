/*
 * Checks the clocks that TimeManager steps once per frame: capping of long steps, multipliers,
 * nested pauses, resets and the reaction to application suspension and focus loss. The master
 * source additionally drives the engine's time scale and tells the level's listeners when it
 * pauses and resumes, while other sources affect only themselves. The fixture creates the manager
 * and takes its master, and single tests add local sources by address, which they must remove
 * before those go out of scope. Frames() moves both real time and the listed sources forward.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/TimeManager.h"
#include "game/foundation/TimeSource.h"
#include "game/track/LevelManager.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"

namespace timetest {

using namespace engine;
using game::LevelManager;
using game::TimeManager;
using game::TimeSource;

// Counts the level's pause messages and what the master clock said while they arrived.
class PauseListener : public MonoBehaviour {
public:
    void OnPause() {
        ++pauses;
        // Sampled inside the handler, because after Pause() returns the clock always reads as
        // paused and the order could no longer be seen.
        TimeSource* master = TimeManager::Instance()->MasterSource();
        pausedDuringPause = master->IsPaused();
        // Calls Pause() again while the outer Pause() is still sending its message. This must add
        // a level without sending OnPause a second time.
        if (pauseAgain) master->Pause();
    }
    void OnResume() { ++resumes; }
    int pauses = 0;
    int resumes = 0;
    bool pausedDuringPause = false;
    bool pauseAgain = false;
};

TR_REGISTER_TYPE(PauseListener, MonoBehaviour) {
    t.Handler<&PauseListener::OnPause>(game::msg::OnPause);
    t.Handler<&PauseListener::OnResume>(game::msg::OnResume);
}

// Exposes the protected hooks as counters. They run on the first pause and the last resume, not on
// the nested ones between.
class HookedSource : public TimeSource {
public:
    int pauses = 0;
    int resumes = 0;

protected:
    void OnPause() override { ++pauses; }
    void OnResume() override { ++resumes; }
};

// Longest real time, in seconds, that one step may cover, about 0.0833. It is applied before the
// multiplier.
constexpr float CAP = 1.0f / 12.0f;
// The length of a frame here unless a test sets another, about 0.0167 seconds.
constexpr float FRAME = 1.0f / 60.0f;

class TimeSourceTest : public testsupport::HeadlessTest {
protected:
    TimeSourceTest() {
        manager = Make("Time")->AddComponent<TimeManager>();
        master = manager->MasterSource();
    }
    ~TimeSourceTest() override {
        // Application settings are shared by the whole process, so the values changed by the focus
        // test are put back before another test runs.
        Application::SetRunInBackground(false);
        Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    }
    // A level root with a listener on it and one on a child.
    void MakeLevel() {
        GameObject* level = Make("Level");
        // Pause messages reach the level through this component, both on its own object and on the
        // child below it.
        level->AddComponent<LevelManager>();
        rootListener = level->AddComponent<PauseListener>();
        childListener = Make("Block", level)->AddComponent<PauseListener>();
    }

    TimeManager* manager = nullptr;
    TimeSource* master = nullptr;
    PauseListener* rootListener = nullptr;
    PauseListener* childListener = nullptr;
};

TEST_F(TimeSourceTest, ManagerIsFoundAndItsMasterIsTheFirstSteppedSource) {
    EXPECT_EQ(TimeManager::Instance(), manager);
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(master->IsMaster());
    TimeSource other;
    EXPECT_FALSE(other.IsMaster());
    Frames(30);
    EXPECT_NEAR(master->TotalTime(), 30 * FRAME, 1e-4f);
    EXPECT_NEAR(master->DeltaTime(), FRAME, 1e-5f);
}

TEST_F(TimeSourceTest, FirstStepLongAfterStartIsCutToTheCapTimesTheMultiplier) {
    for (float multiplier : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(multiplier);
        Frames(600);  // ten seconds of real time before the source exists
        TimeSource late;
        // The cut comes first and the multiplier second: ten seconds become 0.0833, then 0.0417 at
        // 0.5 or 0.1667 at 2. Capping the scaled value instead would give 0.0833 at 2.
        late.SetTimeMultiplier(multiplier);
        manager->AddSource(&late);
        Frames(1);
        EXPECT_FLOAT_EQ(late.DeltaTime(), CAP * multiplier);
        EXPECT_FLOAT_EQ(late.TotalTime(), CAP * multiplier);
        Frames(1);
        EXPECT_NEAR(late.DeltaTime(), FRAME * multiplier, 1e-5f);
        // The source lives only for this pass of the loop, so the manager must drop its address
        // here.
        manager->RemoveSource(&late);
    }
}

TEST_F(TimeSourceTest, LongFramesAreCappedAndShortOnesPassWhole) {
    Frames(1);
    struct Case {
        double frame;
        float expected;
    };
    // A frame of 0.25 or 5 seconds is cut to 0.0833, while 0.05 and 1/60 lie under the cap and
    // pass unchanged.
    for (Case c : {Case{0.25, CAP}, Case{0.05, 0.05f}, Case{5.0, CAP}, Case{1.0 / 60.0, FRAME}}) {
        SCOPED_TRACE(c.frame);
        clock().SetFrameTime(c.frame);
        float before = master->TotalTime();
        Frames(1);
        EXPECT_NEAR(master->DeltaTime(), c.expected, 1e-5f);
        EXPECT_NEAR(master->TotalTime() - before, c.expected, 1e-5f);
    }
}

TEST_F(TimeSourceTest, WhilePausedNothingAdvancesAndTheFirstStepAfterIsCapped) {
    master->SetTimeMultiplier(0.5f);
    Frames(10);
    float total = master->TotalTime();
    master->Pause();
    EXPECT_TRUE(master->IsPaused());
    EXPECT_EQ(master->DeltaTime(), 0.0f);
    // While paused the multiplier reads as 0, but the 0.5 is kept and comes back on Resume().
    EXPECT_EQ(master->TimeMultiplier(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Real time keeps running for about five seconds, and the first step after the resume would
    // cover all of it. The cap and multiplier reduce that to 0.0833 * 0.5, about 0.0417.
    Frames(300);
    EXPECT_EQ(master->TotalTime(), total);
    EXPECT_EQ(master->DeltaTime(), 0.0f);
    master->Resume();
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(master->TimeMultiplier(), 0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(master->TotalTime() - total, CAP * 0.5f);
    Frames(1);
    EXPECT_NEAR(master->DeltaTime(), FRAME * 0.5f, 1e-5f);
}

TEST_F(TimeSourceTest, NestedPausesTellTheLevelOnceEachWay) {
    MakeLevel();
    master->SetTimeMultiplier(0.75f);
    master->Pause();
    master->Pause();
    // Two pauses and one resume leave one level held, so neither the engine scale nor the
    // listeners may change yet.
    master->Resume();
    EXPECT_TRUE(master->IsPaused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    for (PauseListener* l : {rootListener, childListener}) {
        EXPECT_EQ(l->pauses, 1);
        EXPECT_EQ(l->resumes, 0);
    }
    master->Resume();
    EXPECT_FALSE(master->IsPaused());
    EXPECT_EQ(Time::timeScale(), 0.75f);
    for (PauseListener* l : {rootListener, childListener}) {
        EXPECT_EQ(l->pauses, 1);
        EXPECT_EQ(l->resumes, 1);
    }
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(TimeSourceTest, ListenersSeeTheClockRunningAndAPauseTheyAddIsCounted) {
    MakeLevel();
    rootListener->pauseAgain = true;
    master->Pause();
    // The message goes out before the clock counts as paused, so handlers still see it running.
    EXPECT_FALSE(rootListener->pausedDuringPause);
    EXPECT_EQ(rootListener->pauses, 1);
    // The outer pause and the listener's own make two levels. This resume leaves one, and only the
    // next sends OnResume.
    master->Resume();
    EXPECT_TRUE(master->IsPaused()) << "the listener's pause still holds";
    EXPECT_EQ(rootListener->resumes, 0);
    master->Resume();
    EXPECT_FALSE(master->IsPaused());
    EXPECT_EQ(rootListener->resumes, 1);
}

TEST_F(TimeSourceTest, WithoutALevelThePauseStillFreezesTheEngine) {
    master->Pause();
    EXPECT_TRUE(master->IsPaused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    master->Resume();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // A missing level is a normal case: there is nobody to tell, and nothing is logged about it.
    EXPECT_TRUE(log().Lines().empty());
}

TEST_F(TimeSourceTest, OnlyTheMasterDrivesTheEngineTimeScale) {
    MakeLevel();
    HookedSource other;
    manager->AddSource(&other);
    struct Case {
        TimeSource* source;
        float value;
        float stored;
        float engineScale;
    };
    // Row order matters. The master's third row returns it to 1, which is the engine scale the
    // rows for the other source expect. Negative values are stored as 0.
    for (Case c : {Case{master, 0.5f, 0.5f, 0.5f}, Case{master, -2.0f, 0.0f, 0.0f}, Case{master, 1.0f, 1.0f, 1.0f},
                   Case{&other, 0.25f, 0.25f, 1.0f}, Case{&other, -1.0f, 0.0f, 1.0f}}) {
        SCOPED_TRACE(c.value);
        c.source->SetTimeMultiplier(c.value);
        EXPECT_EQ(c.source->TimeMultiplier(), c.stored);
        EXPECT_EQ(Time::timeScale(), c.engineScale);
    }
    other.SetTimeMultiplier(1.0f);
    other.Pause();
    other.Pause();
    other.Resume();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(rootListener->pauses, 0) << "only the master tells the level";
    EXPECT_EQ(other.pauses, 1);
    EXPECT_EQ(other.resumes, 0);
    other.Resume();
    EXPECT_EQ(other.resumes, 1);
    manager->RemoveSource(&other);
}

TEST_F(TimeSourceTest, ApplicationSuspensionWhilePausedByAMenuKeepsTheGamePaused) {
    MakeLevel();
    // Levels held from here on: menu 1, suspension 2, Resume 1, Pause 2, end of suspension 1, last
    // Resume 0. The count never touches 0 in between, so the level hears one pause and one resume.
    master->Pause();  // the pause menu
    runtime().NotifyApplicationPause(true);
    runtime().NotifyApplicationPause(true);  // repeated: no second level
    master->Resume();
    EXPECT_TRUE(master->IsPaused()) << "the suspension holds its own level";
    master->Pause();
    runtime().NotifyApplicationPause(false);
    runtime().NotifyApplicationPause(false);
    EXPECT_TRUE(master->IsPaused()) << "back in the application, the menu still holds";
    EXPECT_EQ(rootListener->pauses, 1);
    EXPECT_EQ(rootListener->resumes, 0);
    master->Resume();
    EXPECT_FALSE(master->IsPaused());
    EXPECT_EQ(rootListener->resumes, 1);
}

TEST_F(TimeSourceTest, FocusLossPausesOnlyWhereTheGameManagesFocus) {
    struct Case {
        bool runInBackground;
        bool manageFocus;
        RuntimePlatform platform;
        bool pauses;
    };
    // Focus loss pauses only with manageFocus on, running in the background off and a platform
    // other than Android; each of the last three rows breaks one of these conditions.
    for (Case c :
         {Case{false, true, RuntimePlatform::LinuxPlayer, true}, Case{false, true, RuntimePlatform::IPhonePlayer, true},
          Case{true, true, RuntimePlatform::LinuxPlayer, false},
          Case{false, false, RuntimePlatform::LinuxPlayer, false},
          Case{false, true, RuntimePlatform::Android, false}}) {
        SCOPED_TRACE(static_cast<int>(c.platform) * 100 + c.runInBackground * 10 + c.manageFocus);
        Application::SetRunInBackground(c.runInBackground);
        Application::SetPlatform(c.platform);
        manager->manageFocus = c.manageFocus;
        runtime().NotifyApplicationFocus(false);
        runtime().NotifyApplicationFocus(false);
        EXPECT_EQ(master->IsPaused(), c.pauses);
        runtime().NotifyApplicationFocus(true);
        runtime().NotifyApplicationFocus(true);
        // Regaining focus must release whatever the row held, since the next row starts with the
        // same master.
        EXPECT_FALSE(master->IsPaused());
    }
}

TEST_F(TimeSourceTest, ResetRestartsTheClockButKeepsThePause) {
    master->SetTimeMultiplier(0.5f);
    Frames(20);
    master->Pause();
    master->Reset();
    EXPECT_TRUE(master->IsPaused());
    EXPECT_EQ(master->TotalTime(), 0.0f);
    EXPECT_EQ(master->DeltaTime(), 0.0f);
    EXPECT_EQ(master->TimeMultiplier(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Frames(5);
    EXPECT_EQ(master->TotalTime(), 0.0f);
    master->Resume();
    // Reset put the stored multiplier back to 1, but the pause hid that until now. The earlier 0.5
    // does not return.
    EXPECT_EQ(master->TimeMultiplier(), 1.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TimeSourceTest, ResetTakesAFreshRealTimeReading) {
    Frames(600);
    TimeSource source;
    source.Reset();  // measured from now, not from application start
    manager->AddSource(&source);
    Frames(1);
    // Without the Reset the first step would span the 600 frames and be cut to 0.0833; with it
    // only one frame is measured.
    EXPECT_NEAR(source.DeltaTime(), FRAME, 1e-5f);
    manager->RemoveSource(&source);
}

TEST_F(TimeSourceTest, OnlyListedSourcesAdvanceAndRemovalTakesOneOccurrence) {
    TimeSource listed;
    TimeSource unlisted;
    manager->AddSource(&listed);
    // Listing a source twice is allowed and means two steps per frame.
    manager->AddSource(&listed);
    Frames(3);
    EXPECT_NEAR(listed.TotalTime(), 3 * FRAME, 1e-5f) << "a second step in the same frame sees no time pass";
    EXPECT_EQ(unlisted.TotalTime(), 0.0f);
    // One entry remains, so the source still advances to four frames, about 0.0667, and stops only
    // after the second removal.
    manager->RemoveSource(&listed);
    Frames(1);
    EXPECT_NEAR(listed.TotalTime(), 4 * FRAME, 1e-5f);
    manager->RemoveSource(&listed);
    Frames(1);
    EXPECT_NEAR(listed.TotalTime(), 4 * FRAME, 1e-5f);
}

TEST_F(TimeSourceTest, SteppingAndPausingAllocateNothing) {
    MakeLevel();
    TimeSource extra;
    manager->AddSource(&extra);
    Frames(5);
    // One pause and resume run before counting starts, so allocations made only on first use do
    // not fail the test.
    master->Pause();
    master->Resume();
    // Counts allocations from here on, covering stepping, pausing and the messages to both
    // listeners.
    testsupport::AllocationScope scope;
    for (int i = 0; i < 5; ++i) {
        Frames(2);
        master->Pause();
        Frames(1);
        master->Resume();
    }
    EXPECT_EQ(scope.Count(), 0u);
    manager->RemoveSource(&extra);
}

}  // namespace timetest

/*
 * Checks the coroutines a behaviour can start: when each kind of wait resumes and what ends a
 * routine early. The routines report through references to locals of the test, so those locals
 * have to live as long as the routine can still run. Most tests start a routine on the shared
 * recorder, run a number of frames and then read the locals.
 */
#include <gtest/gtest.h>

#include "CoreTestComponents.h"
#include "engine/core/Time.h"
#include "support/HeadlessFixture.h"

using namespace engine;
using coretest::Journal;
using coretest::Recorder;

namespace {

class RoutineTest : public testsupport::HeadlessTest {
protected:
    RoutineTest() {
        Journal().clear();
        go = Make("R");
        rec = go->AddComponent<Recorder>();
    }
    GameObject* go = nullptr;
    Recorder* rec = nullptr;
};

// Runs up to the first wait inside StartCoroutine, then one part per frame, so progress tells how
// many parts have run.
Routine Steps(int& progress) {
    progress = 1;
    co_await NextFrame();
    progress = 2;
    co_await NextFrame();
    progress = 3;
}

Routine AfterScaled(bool& done, double seconds) {
    co_await WaitForSeconds(seconds);
    done = true;
}

Routine AfterReal(bool& done, double seconds) {
    co_await WaitForSecondsRealtime(seconds);
    done = true;
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOneStepPerFrame) {
    int progress = 0;
    rec->StartCoroutine(Steps(progress));
    EXPECT_EQ(progress, 1);
    Frames(1);
    EXPECT_EQ(progress, 2);
    Frames(1);
    EXPECT_EQ(progress, 3);
    EXPECT_EQ(runtime().Routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, ScaledWaitHoldsAtTimeScaleZeroRealTimeWaitDoesNot) {
    bool scaled = false, real = false;
    rec->StartCoroutine(AfterScaled(scaled, 0.5));
    rec->StartCoroutine(AfterReal(real, 0.5));
    Time::SetTimeScale(0.0f);
    // Sixty frames are 1 s of real time, twice the wait, while scaled time stands still.
    Frames(60);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(real);
    Time::SetTimeScale(1.0f);
    // 29 frames make 0.483 s, just short of the 0.5 s wait; two more bring it to 0.517 s.
    Frames(29);
    EXPECT_FALSE(scaled);
    Frames(2);
    EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesDisablingTheBehaviourDoesNot) {
    int progress = 0;
    rec->StartCoroutine(Steps(progress));
    rec->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(progress, 2) << "a disabled behaviour's routine keeps running";
    go->SetActive(false);
    Frames(2);
    EXPECT_EQ(progress, 2) << "deactivation stops it";
    // Reactivating must not revive the routine: progress would reach 3 if it had only been paused.
    go->SetActive(true);
    Frames(2);
    EXPECT_EQ(progress, 2) << "and it does not come back";
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutines) {
    bool done = false;
    rec->StartCoroutine(AfterScaled(done, 0.1));
    Object::Destroy(go);
    // Twenty frames are 0.33 s, well past the 0.1 s wait, so a routine that was still alive would
    // have set done.
    Frames(20);
    EXPECT_FALSE(done);
    EXPECT_EQ(runtime().Routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdate) {
    // The recorder is passed as a parameter because parameters are copied into the coroutine's own
    // state, while captures stay in the lambda object.
    auto body = [](Recorder* r) -> Routine {
        co_await WaitForEndOfFrame();
        r->Note("EndOfFrame");
    };
    Frames(1);
    // Otherwise the search below would find the LateUpdate of the earlier frame, and the order
    // check would prove nothing.
    Journal().clear();
    rec->StartCoroutine(body(rec));
    Frames(1);
    auto& j = Journal();
    auto late = std::find(j.begin(), j.end(), "R.LateUpdate");
    auto end = std::find(j.begin(), j.end(), "R.EndOfFrame");
    ASSERT_NE(late, j.end());
    ASSERT_NE(end, j.end());
    EXPECT_LT(late, end);
}

TEST_F(RoutineTest, WaitUntilAndFixedStepAndNestedRoutines) {
    bool flag = false;
    std::vector<std::string> order;
    auto inner = [](std::vector<std::string>& o) -> Routine {
        o.push_back("inner start");
        co_await NextFrame();
        o.push_back("inner end");
    };
    // Captures inner by reference, so both lambdas must stay in scope until the routine has
    // finished.
    auto outer = [&inner](bool& f, std::vector<std::string>& o) -> Routine {
        co_await WaitUntil([&f] { return f; });
        o.push_back("flag");
        co_await WaitForFixedUpdate();
        o.push_back("fixed");
        co_await inner(o);
        o.push_back("outer end");
    };
    rec->StartCoroutine(outer(flag, order));
    Frames(3);
    EXPECT_TRUE(order.empty());
    flag = true;
    Frames(1);
    // The frame that sees the flag adds just one entry; the wait for a fixed step is not met in
    // that same frame.
    ASSERT_EQ(order.size(), 1u);
    // Five frames are 0.083 s, enough for a fixed step and for the frame that the inner routine
    // waits.
    Frames(5);
    EXPECT_EQ(order, (std::vector<std::string>{"flag", "fixed", "inner start", "inner end", "outer end"}));
}

TEST_F(RoutineTest, StopCoroutineEndsOnlyThatRoutine) {
    int a = 0, b = 0;
    RoutineHandle ha = rec->StartCoroutine(Steps(a));
    rec->StartCoroutine(Steps(b));
    rec->StopCoroutine(ha);
    Frames(3);
    // The first part ran before the stop, so the value stays at 1 and not 0.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    go->SetActive(false);
    int p = 0;
    RoutineHandle h = rec->StartCoroutine(Steps(p));
    EXPECT_FALSE(h.Valid());
    // The body never began; an accepted routine would have set 1 at once.
    EXPECT_EQ(p, 0);
    EXPECT_EQ(log().Count(LogLevel::Error), 1);
}

}  // namespace

/*
 * Runs the singleton base, the FSM::Object template and the FiniteStateMachine component in a
 * headless runtime. The singleton tests create, deactivate and destroy managers and then check
 * which one Instance() returns. The state machine tests write a "what@time" string from each
 * callback or message into one shared journal and compare it with the expected order and clock
 * reading. Their fixture empties that journal and creates the TimeManager whose master source
 * supplies the times, so it has to be built before a machine is used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "game/foundation/FSM.h"
#include "game/foundation/FiniteStateMachine.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/Singleton.h"
#include "game/foundation/TimeManager.h"
#include "support/HeadlessFixture.h"

namespace singletontest {

using namespace engine;
using game::FiniteStateMachine;
using game::FSM;
using game::Singleton;
using game::TimeManager;
using game::TimeSource;

// Keeps the base creation hook: registers itself and removes later duplicates.
class RegisteredManager : public Singleton<RegisteredManager> {};
// Replaces the creation hook without chaining, as most managers do.
class SearchedManager : public Singleton<SearchedManager> {
public:
    void Awake() override { awoken = true; }
    bool awoken = false;
};

TR_REGISTER_TYPE(RegisteredManager, MonoBehaviour) { RegisteredManager::DescribeSingleton(t); }
TR_REGISTER_TYPE(SearchedManager, MonoBehaviour) { SearchedManager::DescribeSingleton(t); }

// A function-local static outlives each test, so entries stay until someone clears them. The
// FsmTest constructor does so for the state machine tests.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}
std::string Entry(const std::string& what, float time) { return what + "@" + std::to_string(time); }

class FollowRecorder : public MonoBehaviour {
public:
    void OnFollowCharaEnter(float time) { Journal().push_back(Entry("enter", time)); }
    void OnFollowCharaExec(float time) { Journal().push_back(Entry("exec", time)); }
    void OnFollowCharaExit(float time) { Journal().push_back(Entry("exit", time)); }
};
class UpdateRecorder : public MonoBehaviour {
public:
    void Update() override { Journal().push_back("update"); }
};

// These handlers tie the message names to the methods. Without them the component would have no
// receiver for what the state machine sends.
TR_REGISTER_TYPE(FollowRecorder, MonoBehaviour) {
    t.Handler<&FollowRecorder::OnFollowCharaEnter>(game::msg::OnFollowCharaEnter);
    t.Handler<&FollowRecorder::OnFollowCharaExec>(game::msg::OnFollowCharaExec);
    t.Handler<&FollowRecorder::OnFollowCharaExit>(game::msg::OnFollowCharaExit);
}
TR_REGISTER_TYPE(UpdateRecorder, MonoBehaviour) {}

class SingletonTest : public testsupport::HeadlessTest {};

TEST_F(SingletonTest, BaseHookKeepsTheFirstAndDestroysOnlyTheDuplicateComponent) {
    RegisteredManager* first = Make("First")->AddComponent<RegisteredManager>();
    EXPECT_EQ(RegisteredManager::Instance(), first);
    GameObject* second = Make("Second");
    second->AddComponent<RegisteredManager>();
    EXPECT_EQ(RegisteredManager::Instance(), first);
    // The duplicate is only marked for destruction when it is created; a frame has to end before
    // the component is gone.
    Frames(1);
    EXPECT_EQ(second->GetComponent<RegisteredManager>(), nullptr);
    EXPECT_TRUE(Handle<GameObject>(second)) << "only the component goes";
    // Destroying the duplicate also clears the registration, so this read depends on the scene
    // search finding the first manager again.
    EXPECT_EQ(RegisteredManager::Instance(), first);
    Frames(1);
    EXPECT_EQ(RegisteredManager::Instance(), first);
}

TEST_F(SingletonTest, ReplacedHookNeverDestroysAndTheSearchGoesDepthFirstOverRoots) {
    GameObject* rootA = Make("RootA");
    SearchedManager* onRootB = Make("RootB")->AddComponent<SearchedManager>();
    // Created after the one on RootB but placed under the earlier root, so a search by creation
    // order would return the wrong manager.
    SearchedManager* underA = Make("Child", rootA)->AddComponent<SearchedManager>();
    Frames(2);
    EXPECT_TRUE(Handle<SearchedManager>(onRootB));
    EXPECT_TRUE(underA->awoken);
    EXPECT_EQ(SearchedManager::Instance(), underA) << "RootA's subtree comes before RootB";
}

TEST_F(SingletonTest, SearchSkipsInactiveObjectsAndTemplates) {
    MakeTemplate("Template")->AddComponent<SearchedManager>();
    GameObject* hidden = Make("Hidden");
    hidden->SetActive(false);
    hidden->AddComponent<SearchedManager>();
    GameObject* parent = Make("InactiveParent");
    // The child itself stays active. Only its parent is switched off, so the search has to respect
    // inactivity inherited from above.
    Make("Child", parent)->AddComponent<SearchedManager>();
    parent->SetActive(false);
    EXPECT_EQ(SearchedManager::Instance(), nullptr);
    SearchedManager* live = Make("Live")->AddComponent<SearchedManager>();
    // The earlier null result must not stick: a read that found nothing searches again the next
    // time.
    EXPECT_EQ(SearchedManager::Instance(), live);
}

TEST_F(SingletonTest, DestroyingTheRegisteredInstanceLetsTheNextReadFindASurvivor) {
    SearchedManager* a = Make("A")->AddComponent<SearchedManager>();
    SearchedManager* b = Make("B")->AddComponent<SearchedManager>();
    // This read does more than check. SearchedManager's Awake does not register, so it is the
    // search behind Instance() that makes a the registered instance.
    ASSERT_EQ(SearchedManager::Instance(), a);
    Object::Destroy(a->gameObject());
    Frames(1);
    EXPECT_EQ(SearchedManager::Instance(), b);
    // Unlike Destroy above, this takes effect at once, so the next read must already return null
    // without a frame in between.
    Object::DestroyImmediate(b);
    EXPECT_EQ(SearchedManager::Instance(), nullptr);
}

TEST_F(SingletonTest, DestroyingAnotherComponentOfTheTypeAlsoClearsTheRegistration) {
    RegisteredManager* first = Make("First")->AddComponent<RegisteredManager>();
    Make("Second")->AddComponent<RegisteredManager>();  // a duplicate, destroyed at the end of the frame
    // Switching the first manager off hides it from the scene search but leaves the registration
    // alone. That makes the later clearing visible, since otherwise the search would just find it
    // again.
    first->gameObject()->SetActive(false);
    EXPECT_EQ(RegisteredManager::Instance(), first) << "still registered until a component goes";
    Frames(1);
    EXPECT_EQ(RegisteredManager::Instance(), nullptr) << "the scene search sees no active one";
    first->gameObject()->SetActive(true);
    EXPECT_EQ(RegisteredManager::Instance(), first);
}

TEST_F(SingletonTest, DontDestroyOnLoadMakesTheManagerARootThatSurvivesScenes) {
    GameObject* level = Make("Level");
    GameObject* holder = Make("Managers", level);
    // The holder is inactive while the component is added, so the creation hook waits until the
    // flag below is set. On an active object the hook would run before dontDestroyOnLoad was true.
    holder->SetActive(false);
    RegisteredManager* manager = holder->AddComponent<RegisteredManager>();
    manager->dontDestroyOnLoad = true;
    holder->SetActive(true);
    EXPECT_EQ(holder->transform()->parent(), nullptr);
    EXPECT_EQ(holder->scene(), &runtime().DontDestroyScene());
    // Unloading takes the former parent's scene away. The manager survives because activation had
    // already detached the holder and moved it to the other scene.
    runtime().UnloadScene(level->scene());
    EXPECT_EQ(RegisteredManager::Instance(), manager);
}

TEST_F(SingletonTest, FieldComesFromTheRegistration) {
    const TypeInfo* type = TypeRegistry::Find("RegisteredManager");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->FindField("dontDestroyOnLoad"), nullptr);
    EXPECT_TRUE(type->IsA(TypeOf<MonoBehaviour>()));
}

// ---- the state machine kit ----

class Machine : public FSM::Object<Machine, int> {
public:
    // With no source given, the machine follows the current master instead of holding on to one
    // clock.
    Machine() = default;
    explicit Machine(game::TimeSource* source) : FSM::Object<Machine, int>(source) {}
    void AddRecordingState(int key) {
        std::string k = std::to_string(key);
        AddState(
            key, [k](Machine&, float time) { Journal().push_back(Entry("enter" + k, time)); },
            [k](Machine&, float time) { Journal().push_back(Entry("exec" + k, time)); },
            [k](Machine&, float time) { Journal().push_back(Entry("exit" + k, time)); });
    }
};

class FsmTest : public testsupport::HeadlessTest {
protected:
    FsmTest() {
        Journal().clear();
        manager = Make("Time")->AddComponent<TimeManager>();
        // Read once per test. A test that destroys the manager has to ask the new manager for its
        // master instead of using this pointer.
        master = manager->MasterSource();
    }
    float Now() const { return master->TotalTime(); }
    TimeManager* manager = nullptr;
    TimeSource* master = nullptr;
};

TEST_F(FsmTest, WritingTheCurrentKeyExitsThenEntersWithTheSameTime) {
    Machine m;
    m.AddRecordingState(1);
    m.AddRecordingState(2);
    EXPECT_FALSE(m.State().has_value());
    m.SetState(1);
    Frames(3);
    float t = Now();
    ASSERT_GT(t, 0.0f);
    // Writing the current key is a full transition, not a no-op: exit and enter both run, and the
    // key becomes its own previous state.
    m.SetState(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{Entry("enter1", 0.0f), Entry("exit1", t), Entry("enter1", t)}));
    EXPECT_EQ(m.State(), 1);
    EXPECT_EQ(m.PrevState(), 1);
    m.SetState(2);
    EXPECT_EQ(m.State(), 2);
    EXPECT_EQ(m.PrevState(), 1);
}

TEST_F(FsmTest, UnknownKeyRunsOnlyTheOldExitAndLeavesNoState) {
    Machine m;
    m.AddRecordingState(1);
    m.SetState(1);
    Journal().clear();
    // Key 7 was never added. The old state's exit still runs, then the machine is left empty with
    // 1 as the previous key.
    m.SetState(7);
    EXPECT_EQ(Journal(), (std::vector<std::string>{Entry("exit1", Now())}));
    EXPECT_FALSE(m.State().has_value());
    EXPECT_EQ(m.PrevState(), 1);
    m.Step();
    EXPECT_EQ(Journal().size(), 1u) << "no state, no exec";
    m.SetState(1);
    EXPECT_EQ(Journal().back(), Entry("enter1", Now()));
    // PrevState follows the last write only, so coming from the empty state erases the 1
    // remembered before.
    EXPECT_FALSE(m.PrevState().has_value()) << "nothing was current before";
}

TEST_F(FsmTest, StepHandsTheTotalTimeNeverTheFrameStep) {
    Machine m;
    m.AddRecordingState(0);
    m.SetState(0);
    Frames(10);
    Journal().clear();
    m.Step();
    Frames(1);
    m.Step();
    ASSERT_EQ(Journal().size(), 2u);
    EXPECT_EQ(Journal()[1], Entry("exec0", Now()));
    // With total time the entries differ, about 0.1667 after ten frames and 0.1833 after eleven. A
    // frame step would give the same 0.0167 twice.
    EXPECT_NE(Journal()[0], Journal()[1]);
}

TEST_F(FsmTest, EachKeyOnceAndEveryCallbackRequired) {
    Machine m;
    auto none = [](Machine&, float) {};
    EXPECT_TRUE(m.AddState(1, none, none, none));
    EXPECT_FALSE(m.AddState(1, none, none, none));
    EXPECT_FALSE(m.AddState(2, none, nullptr, none));
    // The refused AddState must leave nothing behind, so key 2 behaves like an unknown key.
    m.SetState(2);
    EXPECT_FALSE(m.State().has_value());
}

TEST_F(FsmTest, MachineOnItsOwnSourceIgnoresTheMasterPause) {
    TimeSource own;
    manager->AddSource(&own);
    Machine m(&own);
    EXPECT_EQ(m.TimeSource(), &own);
    m.AddRecordingState(0);
    m.SetState(0);
    // Paused before the first frame, so the master's total stays exactly 0 while the other source
    // advances.
    master->Pause();
    Frames(6);
    Journal().clear();
    m.Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{Entry("exec0", own.TotalTime())}));
    EXPECT_GT(own.TotalTime(), 0.0f);
    EXPECT_EQ(master->TotalTime(), 0.0f);
    // The manager keeps the address of this local variable, so it must be taken off the list
    // before the test returns.
    manager->RemoveSource(&own);
}

TEST_F(FsmTest, DefaultMachineFollowsWhicheverMasterIsCurrent) {
    Machine m;
    m.AddRecordingState(0);
    EXPECT_EQ(m.TimeSource(), master);
    // Lets the master move away from 0, so the 0 expected below cannot be a reading left over from
    // the old clock.
    Frames(4);
    Object::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(m.TimeSource(), nullptr);
    m.SetState(0);  // no clock: time 0, and nothing dangles
    EXPECT_EQ(Journal().back(), Entry("enter0", 0.0f));
    TimeManager* next = Make("Time2")->AddComponent<TimeManager>();
    Frames(2);
    // The machine was never told about the new manager; it looks up the master whenever it needs
    // the time.
    EXPECT_EQ(m.TimeSource(), next->MasterSource());
    m.Step();
    EXPECT_EQ(Journal().back(), Entry("exec0", next->MasterSource()->TotalTime()));
}

// ---- the component ----

class FiniteStateMachineTest : public FsmTest {
protected:
    FiniteStateMachine* MakeCamera(int startState, bool withReceiver = true) {
        camera = Make("Camera");
        // The object stays inactive until startState is set and the receiver is attached, so the
        // component cannot begin with a half-built setup.
        camera->SetActive(false);
        auto* fsm = camera->AddComponent<FiniteStateMachine>();
        fsm->startState = startState;
        if (withReceiver) camera->AddComponent<FollowRecorder>();
        camera->SetActive(true);
        return fsm;
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : Journal()) n += e.rfind(prefix, 0) == 0;
        return n;
    }
    GameObject* camera = nullptr;
};

TEST_F(FiniteStateMachineTest, EntersOnceAtStartThenExecutesEveryFrameAfterAllUpdates) {
    FiniteStateMachine* fsm = MakeCamera(0);
    Make("Other")->AddComponent<UpdateRecorder>();
    Frames(1);
    ASSERT_GE(Journal().size(), 3u);
    // Entering happens before the clock's first step, hence time 0, while exec in the same frame
    // already sees the advanced time. The journal starts with enter and ends with update, exec.
    EXPECT_EQ(Journal()[0], Entry("enter", 0.0f));
    EXPECT_EQ(Journal().back(), Entry("exec", Now())) << "exec comes after the frame's updates";
    EXPECT_EQ(Journal()[Journal().size() - 2], "update");
    Frames(4);
    EXPECT_EQ(Count("enter"), 1);
    EXPECT_EQ(Count("exec"), 5);
    EXPECT_EQ(Count("exit"), 0);
    EXPECT_EQ(fsm->State(), 0);
}

TEST_F(FiniteStateMachineTest, WhileTheMasterIsPausedTheTimeArgumentStaysPut) {
    MakeCamera(0);
    Frames(5);
    master->Pause();
    float frozen = Now();
    Journal().clear();
    Frames(3);
    // A paused clock does not stop the machine: three frames still give three exec calls, all
    // carrying the frozen time.
    EXPECT_EQ(Journal(), (std::vector<std::string>(3, Entry("exec", frozen))));
    master->Resume();
    Journal().clear();
    Frames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{Entry("exec", Now())}));
    EXPECT_GT(Now(), frozen);
}

TEST_F(FiniteStateMachineTest, AnUnregisteredStartStateStaysSilent) {
    FiniteStateMachine* fsm = MakeCamera(1);
    Frames(3);
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(fsm->State().has_value());
    // Messages are sent only for a registered state, so key 1 does not cause a missing receiver
    // error either.
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(FiniteStateMachineTest, WritingStateSendsExitThenEnter) {
    FiniteStateMachine* fsm = MakeCamera(0);
    Frames(2);
    Journal().clear();
    fsm->SetState(0);
    EXPECT_EQ(Journal(), (std::vector<std::string>{Entry("exit", Now()), Entry("enter", Now())}));
    EXPECT_EQ(fsm->PrevState(), 0);
}

TEST_F(FiniteStateMachineTest, MissingReceiverIsReported) {
    MakeCamera(0, false);
    Frames(1);
    // One frame is enough for both errors, because the first frame both enters and executes the
    // start state.
    EXPECT_TRUE(log().Contains(LogLevel::Error, "SendMessage OnFollowCharaEnter has no receiver!"));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "SendMessage OnFollowCharaExec has no receiver!"));
}

TEST_F(FiniteStateMachineTest, SilentBeforeItStarts) {
    FiniteStateMachine* fsm = MakeCamera(0);
    // Activating the object does not enter the start state; that waits for the first frame.
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(fsm->State().has_value());
    fsm->SetState(0);  // no machine yet: nothing happens
    EXPECT_TRUE(Journal().empty());
}

}  // namespace singletontest

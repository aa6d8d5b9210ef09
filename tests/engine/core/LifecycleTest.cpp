/*
 * Checks which lifecycle calls a behaviour gets, in what order and how often, as objects are
 * created, switched on and off, copied and destroyed. The usual pattern is to add a Recorder,
 * change some state, run frames and compare the journal entries of one object. Handles are used
 * where an object may be gone, because they read as none once it is destroyed. Scene unloading,
 * the lookup functions and a hierarchy change made during Awake are covered too.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CoreTestComponents.h"
#include "engine/core/Runtime.h"
#include "support/HeadlessFixture.h"

using namespace engine;
using coretest::Journal;
using coretest::Recorder;

namespace {

class LifecycleTest : public testsupport::HeadlessTest {
protected:
    LifecycleTest() { Journal().clear(); }
    // Picks the entries that start with "<object>." and strips that part, so "A.Start" gives
    // "Start". The dot in the prefix keeps "A" from matching an object called "AB". Entries carry
    // the name the object had when the event was written.
    static std::vector<std::string> EventsOf(const std::string& object) {
        std::vector<std::string> out;
        for (const auto& e : Journal())
            if (e.rfind(object + ".", 0) == 0) out.push_back(e.substr(object.size() + 1));
        return out;
    }
    // Gives the position of the first match, or -1 when there is none.
    static int IndexOf(const std::string& e) {
        auto it = std::find(Journal().begin(), Journal().end(), e);
        return it == Journal().end() ? -1 : static_cast<int>(it - Journal().begin());
    }
};

TEST_F(LifecycleTest, AwakeAndOnEnableRunWhenAddedToActiveObjectStartWaitsForTheFrame) {
    GameObject* go = Make("A");
    go->AddComponent<Recorder>();
    EXPECT_EQ(EventsOf("A"), (std::vector<std::string>{"Awake", "OnEnable"}));
    Frames(1);
    auto e = EventsOf("A");
    // Guards the index below. The first frame adds at least Start and Update to the two calls
    // already made.
    ASSERT_GE(e.size(), 4u);
    EXPECT_EQ(e[2], "Start");
}

TEST_F(LifecycleTest, StartRunsBeforeTheFirstFixedUpdateAndUpdate) {
    Make("A")->AddComponent<Recorder>();
    Frames(1);  // 1/60 s: no fixed step owed yet
    Frames(1);  // 2/60 s > 0.02: one fixed step
    auto e = EventsOf("A");
    int start = IndexOf("A.Start");
    int fixed = IndexOf("A.FixedUpdate");
    int update = IndexOf("A.Update");
    // A missing Start would read as -1 and pass both order checks below, so its presence is
    // asserted first.
    ASSERT_GE(start, 0);
    ASSERT_GE(fixed, 0);
    EXPECT_LT(start, fixed);
    EXPECT_LT(start, update);
    EXPECT_EQ(std::count(e.begin(), e.end(), "Start"), 1);
}

TEST_F(LifecycleTest, InactiveTemplateAwakesOnlyOnFirstActivationOfItsCopy) {
    GameObject* tpl = MakeTemplate("T");
    tpl->AddComponent<Recorder>();
    tpl->SetActive(true);  // still in the library: never active
    Frames(2);
    EXPECT_TRUE(EventsOf("T").empty());
    // The copy takes its active flag from the template, so the template must be off again for the
    // copy to begin inactive.
    tpl->SetActive(false);

    GameObject* copy = runtime().Instantiate(*tpl);
    // Note reads the name at the time of the event, so renaming before activation puts the later
    // entries under "C".
    copy->SetName("C");
    Frames(1);
    EXPECT_TRUE(EventsOf("C").empty()) << "an inactive copy must not awake";
    copy->SetActive(true);
    EXPECT_EQ(EventsOf("C"), (std::vector<std::string>{"Awake", "OnEnable"}));
    copy->SetActive(false);
    copy->SetActive(true);
    auto e = EventsOf("C");
    EXPECT_EQ(std::count(e.begin(), e.end(), "Awake"), 1);
    // Each activation brings an OnEnable, two in all here, while Awake comes once in the life of
    // the component.
    EXPECT_EQ(std::count(e.begin(), e.end(), "OnEnable"), 2);
    EXPECT_EQ(std::count(e.begin(), e.end(), "OnDisable"), 1);
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButGetsNoStartOrUpdatesUntilEnabled) {
    GameObject* go = Make("A");
    // Switched off first because adding to an active object runs Awake and OnEnable at once,
    // before SetEnabled(false) could take effect.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    go->SetActive(true);
    Frames(3);
    EXPECT_EQ(EventsOf("A"), (std::vector<std::string>{"Awake"}));
    r->SetEnabled(true);
    Frames(1);
    auto e = EventsOf("A");
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(e[1], "OnEnable");
    EXPECT_EQ(e[2], "Start");
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndStopsTheirUpdates) {
    GameObject* parent = Make("P");
    GameObject* child = Make("K", parent);
    child->AddComponent<Recorder>();
    Frames(1);
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // Taken after the deactivation, so OnDisable is already counted and a single further Update
    // would change the size.
    size_t before = Journal().size();
    EXPECT_EQ(Journal().back(), "K.OnDisable");
    Frames(3);
    EXPECT_EQ(Journal().size(), before);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndCallsOnDisableThenOnDestroy) {
    GameObject* go = Make("A");
    go->AddComponent<Recorder>();
    Handle<GameObject> h(go);
    Frames(1);
    Object::Destroy(go);
    EXPECT_TRUE(h) << "still alive until the end of the frame";
    Frames(1);
    EXPECT_FALSE(h);
    EXPECT_TRUE(h == nullptr);
    auto e = EventsOf("A");
    ASSERT_GE(e.size(), 2u);
    // Indexed from the end because the last frame may still write updates for the object before it
    // is destroyed.
    EXPECT_EQ(e[e.size() - 2], "OnDisable");
    EXPECT_EQ(e.back(), "OnDestroy");
}

TEST_F(LifecycleTest, DestroyImmediateTakesEffectAtOnceAndHandlesReadNone) {
    GameObject* parent = Make("P");
    GameObject* child = Make("K", parent);
    auto* r = child->AddComponent<Recorder>();
    Handle<Recorder> hr(r);
    Handle<GameObject> hc(child);
    Object::DestroyImmediate(parent);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    // The parent and child were the only objects made, so zero shows that the child went with its
    // parent.
    EXPECT_EQ(runtime().ActiveScene().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, HandleToAReusedSlotStaysNone) {
    GameObject* a = Make("A");
    Handle<GameObject> ha(a);
    Object::DestroyImmediate(a);
    GameObject* b = Make("B");  // very likely takes the freed slot
    // A handle has to tell the old object from a new one in the same slot; comparing slots alone
    // would make it point at B.
    EXPECT_FALSE(ha);
    EXPECT_TRUE(Handle<GameObject>(b));
}

TEST_F(LifecycleTest, DestroyingAComponentRemovesOnlyIt) {
    GameObject* go = Make("A");
    auto* r = go->AddComponent<Recorder>();
    Frames(1);
    Object::Destroy(r);
    // Destroying a component is deferred like destroying an object, so it can still be found until
    // the frame has run.
    EXPECT_NE(go->GetComponent<Recorder>(), nullptr);
    Frames(1);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(Handle<GameObject>(go));
}

TEST_F(LifecycleTest, DontDestroyOnLoadKeepsObjectWhenItsSceneUnloads) {
    Scene* level = runtime().CreateScene("Level", 1);
    // Make puts new objects in the active scene, so this has to come before the three objects are
    // made.
    runtime().SetActiveScene(level);
    GameObject* keep = Make("Keep");
    GameObject* child = Make("KeepChild", keep);
    GameObject* lose = Make("Lose");
    // Only the parent is named here; its child must move along and survive as well.
    runtime().DontDestroyOnLoad(keep);
    Handle<GameObject> hk(keep), hc(child), hl(lose);
    runtime().UnloadScene(level);
    EXPECT_TRUE(hk);
    EXPECT_TRUE(hc);
    EXPECT_FALSE(hl);
    EXPECT_EQ(keep->scene(), &runtime().DontDestroyScene());
}

TEST_F(LifecycleTest, LookupsFindActiveObjectsByNameTagAndType) {
    GameObject* a = Make("Car");
    a->SetTag("Player");
    GameObject* b = Make("Wheel", a);
    b->AddComponent<Recorder>();
    GameObject* hidden = Make("Hidden");
    hidden->SetTag("Player");
    hidden->SetActive(false);
    EXPECT_EQ(GameObject::Find("Car"), a);
    EXPECT_EQ(GameObject::Find("Car/Wheel"), b);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    // The hidden object has the same tag, so a count of one shows that inactive objects are left
    // out.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), b->GetComponent<Recorder>());
    // The search upwards begins with the object itself, not with its parent.
    EXPECT_EQ(b->GetComponentInParent<Recorder>(), b->GetComponent<Recorder>());
    b->SetActive(false);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
    // Passing true includes inactive objects in the search.
    EXPECT_NE(a->GetComponentInChildren<Recorder>(true), nullptr);
}

}  // namespace

namespace {

// Leaves its parent while waking, as a manager that survives scene loads does.
class Runaway : public engine::MonoBehaviour {
public:
    // Runs while the parent is still activating its children, so it shortens the list being
    // walked. A plain index loop would then step over the next sibling.
    void Awake() override { transform()->SetParent(nullptr, true); }
};

TEST_F(LifecycleTest, AChildLeavingItsParentDuringAwakeDoesNotStopItsSiblingsWaking) {
    GameObject* parent = Make("P");
    // Kept off while the children are set up, so that both wake inside the single SetActive(true)
    // below.
    parent->SetActive(false);
    GameObject* first = Make("First", parent);
    first->AddComponent<Runaway>();
    GameObject* second = Make("Second", parent);
    second->AddComponent<Recorder>();
    Journal().clear();
    parent->SetActive(true);
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(first->transform()->parent(), nullptr);
    EXPECT_TRUE(second->activeInHierarchy());
    EXPECT_EQ(EventsOf("Second"), (std::vector<std::string>{"Awake", "OnEnable"}));
}

}  // namespace

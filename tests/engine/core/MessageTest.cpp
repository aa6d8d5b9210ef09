/*
 * Checks how named messages travel from SendMessage and BroadcastMessage to the handlers that
 * component types have registered. The components note each call in the shared journal, and the
 * tests compare its order and content. Covered are inactive and disabled receivers, messages
 * nobody handles, argument conversion, destruction in the middle of a broadcast and the absence of
 * allocations once buffers have grown.
 */
#include <gtest/gtest.h>

#include "CoreTestComponents.h"
#include "engine/core/Reflect.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"

using namespace engine;
using coretest::Journal;
using coretest::Listener;
using coretest::Recorder;

namespace {

// These texts must match the names the handlers were registered under. The last one matches none
// of the registered handlers, which the receiver checks depend on.
const MessageId kPing("OnPing");
const MessageId kValue("OnValue");
const MessageId kText("OnText");
const MessageId kNobody("OnNobodyListens");

class MessageTest : public testsupport::HeadlessTest {
protected:
    MessageTest() { Journal().clear(); }
    // root -> a -> a1, root -> b
    void BuildTree() {
        root = Make("root");
        a = Make("a", root);
        a1 = Make("a1", a);
        b = Make("b", root);
        for (GameObject* g : {root, a, a1, b}) g->AddComponent<Recorder>();
        // Adding the recorders wrote Awake and OnEnable for all four objects.
        Journal().clear();
    }
    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* a1 = nullptr;
    GameObject* b = nullptr;
};

TEST_F(MessageTest, SendReachesEveryHandlingComponentOfTheObjectInComponentOrder) {
    GameObject* go = Make("x");
    go->AddComponent<Listener>();
    go->AddComponent<Recorder>();
    Journal().clear();
    go->SendMessage(kPing);
    // The order follows the order of adding: Listener went on first.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"x.Listener.OnPing", "x.OnPing"}));
}

TEST_F(MessageTest, BroadcastGoesDepthFirstAndSkipsInactiveSubtrees) {
    BuildTree();
    root->BroadcastMessage(kPing);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"root.OnPing", "a.OnPing", "a1.OnPing", "b.OnPing"}));
    Journal().clear();
    a->SetActive(false);
    Journal().clear();
    root->BroadcastMessage(kPing);
    std::vector<std::string> pings;
    for (const auto& e : Journal())
        if (e.find("OnPing") != std::string::npos) pings.push_back(e);
    EXPECT_EQ(pings, (std::vector<std::string>{"root.OnPing", "b.OnPing"}));
}

TEST_F(MessageTest, InactiveObjectsReceiveNothingDisabledBehavioursDo) {
    BuildTree();
    b->GetComponent<Recorder>()->SetEnabled(false);
    // Disabling wrote an OnDisable entry, which would spoil the exact comparison below.
    Journal().clear();
    b->SendMessage(kPing);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"b.OnPing"}));
    Journal().clear();
    b->SetActive(false);
    Journal().clear();
    b->SendMessage(kPing, {}, SendMessageOptions::DontRequireReceiver);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(MessageTest, RequiredMessageWithoutReceiverIsReportedOptionalIsNot) {
    BuildTree();
    // Without an option the message needs a receiver, so sending it to nobody must log an error.
    root->SendMessage(kNobody);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "SendMessage OnNobodyListens has no receiver!"));
    log().Clear();
    root->BroadcastMessage(kNobody, {}, SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(MessageTest, ArgumentsArriveTyped) {
    GameObject* go = Make("x");
    go->AddComponent<Recorder>();
    Journal().clear();
    go->SendMessage(kValue, 42.0f);
    // An int must be converted for the float parameter, and the literal on the next line must
    // arrive as a std::string.
    go->SendMessage(kValue, 7);
    go->SendMessage(kText, "hello");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"x.OnValue 42", "x.OnValue 7", "x.OnText hello"}));
}

TEST_F(MessageTest, HandlerMayDestroyALaterReceiverWithoutCrashing) {
    struct Killer : MonoBehaviour {
        Handle<GameObject> victim;
        void OnPing() { Object::DestroyImmediate(victim.Get()); }
    };
    // A static initialiser runs once per process, so repeating the test does not append the
    // handler a second time.
    static bool registered = [] {
        TypeInfo& info = TypeOf<Killer>();
        info.name = "MessageTestKiller";
        info.base = &TypeOf<MonoBehaviour>();
        info.handlers.emplace_back(MessageId("OnPing"), &reflect_detail::Invoke<&Killer::OnPing>);
        return true;
    }();
    ASSERT_TRUE(registered);
    BuildTree();
    // The recorder of root was added earlier, so it logs its ping before Killer destroys a. By
    // then a and a1 may already be lined up as receivers; both must be skipped and b still
    // reached.
    auto* k = root->AddComponent<Killer>();
    k->victim = a;
    root->BroadcastMessage(kPing);
    // Destroying a and a1 also writes their OnDisable and OnDestroy, so only the pings are
    // compared.
    std::vector<std::string> pings;
    for (const auto& e : Journal())
        if (e.find("OnPing") != std::string::npos) pings.push_back(e);
    EXPECT_EQ(pings, (std::vector<std::string>{"root.OnPing", "b.OnPing"}));
}

TEST_F(MessageTest, SendAndBroadcastAllocateNothingOnceWarm) {
    GameObject* top = Make("top");
    std::vector<coretest::Counter*> counters;
    for (int i = 0; i < 8; ++i) counters.push_back(Make("c" + std::to_string(i), top)->AddComponent<coretest::Counter>());
    const MessageId count("OnCount");
    top->BroadcastMessage(count, 1.0f);  // warm: the receiver buffer grows once
    // Opened after the names, the vector and the message id have been built, so that only sending
    // is counted.
    testsupport::AllocationScope scope;
    for (int i = 0; i < 100; ++i) {
        top->BroadcastMessage(count, 1.0f);
        counters[3]->gameObject()->SendMessage(count, 2.0f);
    }
    EXPECT_EQ(scope.Count(), 0u);
    // Counter 3 gets 1 from the warm-up and 1 + 2 in each pass, 301 in all; the others get 1 +
    // 100. Small whole numbers are exact in a float, so plain equality works.
    EXPECT_EQ(counters[3]->total, 1.0f + 100 * 3.0f);
    EXPECT_EQ(counters[0]->total, 101.0f);
}

}  // namespace

/*
 * Checks how UI events reach their targets: persistent calls, wired in JSON content or added in
 * code, and listeners added at run time. Content tests build a small scene through LoadCanvas,
 * operate a widget by its path with UiTestDriver and compare what was journaled. Receivers and
 * listener lambdas write to the same journal, so the order between them can be checked. Take also
 * empties it, so each expectation covers only what happened since the one before.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "engine/content/LoadResult.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTestDriver.h"

using namespace engine;

namespace uitest {
namespace {

using Strings = std::vector<std::string>;

// Places a 90 by 90 box with its lower left corner at (x, 100) in its parent. RectTransform and
// Image take component slots 0 and 1, so the first entry of extra is component 2, an index the
// expected load errors contain.
nlohmann::json Box(const char* name, int x, nlohmann::json extra) {
    nlohmann::json components = nlohmann::json::array({{{"type", "RectTransform"},
                                                        {"fields",
                                                         {{"anchorMin", {0, 0}},
                                                          {"anchorMax", {0, 0}},
                                                          {"pivot", {0, 0}},
                                                          {"anchoredPosition", {x, 100}},
                                                          {"sizeDelta", {90, 90}}}}},
                                                       {{"type", "Image"}}});
    for (auto& c : extra) components.push_back(c);
    return {{"name", name}, {"components", components}};
}

class BindingTest : public UiTest {
protected:
    // Builds the roots of a scene file held in memory.
    LoadResult Load(const nlohmann::json& roots) {
        LoadResult result;
        // Problems found by the builder are collected in result, which decides below whether the
        // built objects are kept.
        ObjectBuilder builder("test.json", runtime().ActiveScene(), ObjectBuilder::PathMode::Scene, result);
        for (size_t i = 0; i < roots.size(); ++i)
            builder.BuildRoot(roots[i], {"objects", std::to_string(i)}, "GameObject");
        // References wait until every root exists: buttons in the Canvas root point to Logic,
        // which is built after it.
        builder.ResolveReferences();
        // A failed load leaves nothing behind, so several broken scenes can be loaded in a row
        // without their objects piling up.
        if (result.ok())
            builder.ReleaseRoots();
        else
            builder.DestroyBuilt();
        return result;
    }
    // Canvas has to stay the first root, since expected errors address its children as
    // /objects/0/children. Logic carries the Receiver that Call refers to by name.
    LoadResult LoadCanvas(nlohmann::json children) {
        nlohmann::json roots = nlohmann::json::array();
        roots.push_back({{"name", "Canvas"},
                         {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
                         {"children", children}});
        roots.push_back({{"name", "Logic"}, {"components", {{{"type", "Receiver"}}}}});
        roots.push_back({{"name", "EventSystem"}, {"components", {{{"type", "EventSystem"}}}}});
        return Load(roots);
    }
    // A null argument leaves the key out, which makes a binding without a constant. False is not
    // null, so Call("OnBool", false) does keep its argument.
    static nlohmann::json Call(const char* method, nlohmann::json argument = nullptr) {
        nlohmann::json c = {{"target", {{"ref", "Logic"}}}, {"method", method}};
        if (!argument.is_null()) c["argument"] = argument;
        return c;
    }
    // Gives an array with one component, the form Box appends from.
    static nlohmann::json ButtonWith(nlohmann::json calls) {
        return {{{"type", "Button"}, {"fields", {{"onClick", calls}}}}};
    }
};

TEST_F(BindingTest, ButtonsWiredInContentSendTheirMessageWithTheConstantArgument) {
    struct Case {
        const char* button;
        nlohmann::json calls;
        Strings expected;
    };
    // FloatFromInt hands the whole number 2 to a float message and expects 2.000000, so an integer
    // in the content is enough for a float. Two puts two calls on one button and expects them in
    // the order they are listed.
    const Case cases[] = {
        {"Plain", {Call("OnClicked")}, {"Logic.OnClicked"}},
        {"Int", {Call("OnInt", 3)}, {"Logic.OnInt 3"}},
        {"Float", {Call("OnFloat", 2.5)}, {"Logic.OnFloat 2.500000"}},
        {"FloatFromInt", {Call("OnFloat", 2)}, {"Logic.OnFloat 2.000000"}},
        {"Bool", {Call("OnBool", false)}, {"Logic.OnBool false"}},
        {"String", {Call("OnString", "left")}, {"Logic.OnString left"}},
        {"Two", {Call("OnInt", 1), Call("OnInt", 2)}, {"Logic.OnInt 1", "Logic.OnInt 2"}},
    };
    nlohmann::json children = nlohmann::json::array();
    int x = 0;
    // x grows before it is used, so the seven boxes start at 100, 200 and so on up to 700. Being
    // 90 wide, they stay 10 apart and no press can land on a neighbour.
    for (const Case& c : cases) children.push_back(Box(c.button, x += 100, ButtonWith(c.calls)));
    LoadResult r = LoadCanvas(children);
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.Lines());
    for (const Case& c : cases) {
        UiPressResult pressed = UiTestDriver::Press(std::string("Canvas/") + c.button);
        EXPECT_TRUE(pressed) << c.button << ": " << pressed.problem;
        EXPECT_EQ(Take(), c.expected) << c.button;
    }
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(BindingTest, ValueBindingsPassTheWidgetsValueUnlessTheyHaveAConstant) {
    nlohmann::json children = nlohmann::json::array();
    children.push_back(Box(
        "Sound", 100,
        {{{"type", "Toggle"}, {"fields", {{"isOn", true}, {"onValueChanged", {Call("OnBool"), Call("OnInt", 7)}}}}}}));
    children.push_back(
        Box("Volume", 200,
            {{{"type", "Slider"},
              {"fields",
               {{"minValue", 0}, {"maxValue", 10}, {"wholeNumbers", true}, {"onValueChanged", {Call("OnFloat")}}}}}}));
    children.push_back(Box("Quality", 300,
                           {{{"type", "Dropdown"},
                             {"fields",
                              {{"options", {{{"text", "Low"}}, {{"text", "Mid"}}, {{"text", "High"}}}},
                               {"value", 1},
                               {"onValueChanged", {Call("OnInt")}}}}}}));
    LoadResult r = LoadCanvas(children);
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.Lines());

    ASSERT_TRUE(UiTestDriver::Press("Canvas/Sound"));
    // The toggle was loaded as on, so the press turns it off. OnBool has no constant and gets that
    // new value, while OnInt gets its constant 7. This is also the first Take after loading, so it
    // shows that initial values from content send nothing.
    EXPECT_EQ(Take(), (Strings{"Logic.OnBool false", "Logic.OnInt 7"}));
    auto* slider = UiTestDriver::Find<Slider>("Canvas/Volume");
    // With wholeNumbers set, 6.4 becomes 6 before the event is sent, and the message carries the
    // stored value, not the requested one.
    slider->SetValue(6.4f);
    EXPECT_EQ(Take(), Strings{"Logic.OnFloat 6.000000"});
    auto* dropdown = UiTestDriver::Find<Dropdown>("Canvas/Quality");
    EXPECT_EQ(dropdown->value(), 1);
    // Options count from 0, so 2 picks "High". The value loaded from content was 1, which makes
    // this a real change.
    ASSERT_TRUE(UiTestDriver::ChooseOption("Canvas/Quality", 2));
    EXPECT_EQ(Take(), Strings{"Logic.OnInt 2"});
}

TEST_F(BindingTest, TouchAreasSendPressAndReleaseThroughTheirTriggers) {
    // The entry with ID 2 answers the press and the one with ID 3 the release. The constants true
    // and false tell the two apart in the journal.
    nlohmann::json entries = {
        {{"eventID", 2}, {"callback", {Call("OnBool", true)}}},
        {{"eventID", 3}, {"callback", {Call("OnBool", false)}}},
    };
    LoadResult r = LoadCanvas({Box("Left", 100, {{{"type", "EventTrigger"}, {"fields", {{"triggers", entries}}}}})});
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.Lines());
    ASSERT_TRUE(UiTestDriver::PressDown("Canvas/Left"));
    EXPECT_EQ(Take(), Strings{"Logic.OnBool true"});
    ASSERT_TRUE(UiTestDriver::Release("Canvas/Left"));
    EXPECT_EQ(Take(), Strings{"Logic.OnBool false"});
    // Sliding off the pad while holding it still releases it.
    ASSERT_TRUE(UiTestDriver::Drag("Canvas/Left", {300, 0}));
    EXPECT_EQ(Take(), (Strings{"Logic.OnBool true", "Logic.OnBool false"}));
}

TEST_F(BindingTest, BrokenBindingsAreReported) {
    // These bindings are well formed, so they load and the presses succeed. The missing target and
    // the missing receiver only come out as logged errors when the event is sent.
    LoadResult r = LoadCanvas({Box("NoTarget", 100, ButtonWith({{{"method", "OnClicked"}}})),
                               Box("NoReceiver", 200, ButtonWith({Call("OnNothingHere")}))});
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.Lines());
    EXPECT_TRUE(UiTestDriver::Press("Canvas/NoTarget"));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "UI binding OnClicked has no target"));
    EXPECT_TRUE(UiTestDriver::Press("Canvas/NoReceiver"));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "SendMessage OnNothingHere has no receiver!"));

    struct Bad {
        nlohmann::json call;
        const char* line;
    };
    // Malformed calls, in contrast, fail the load itself. The path in each message reads: first
    // root (Canvas), its first child, component 2 (the Button after RectTransform and Image),
    // first onClick call, then the offending key. An array is no valid constant, a method must be
    // text, and a target must exist.
    const Bad bad[] = {
        {{{"method", "OnInt"}, {"argument", {1, 2}}},
         "test.json: /objects/0/children/0/components/2/fields/onClick/0/argument: expected a constant argument: "
         "true or false, a number, a string or null"},
        {{{"method", 5}},
         "test.json: /objects/0/children/0/components/2/fields/onClick/0/method: expected a message name"},
        {{{"target", {{"ref", "Nowhere"}}}, {"method", "OnInt"}},
         "test.json: /objects/0/children/0/components/2/fields/onClick/0/target: no object at path 'Nowhere'"},
    };
    for (const Bad& b : bad) {
        LoadResult broken = LoadCanvas({Box("Bad", 100, ButtonWith({b.call}))});
        EXPECT_TRUE(broken.Contains(b.line)) << ::testing::PrintToString(broken.Lines());
    }
}

TEST_F(BindingTest, PersistentCallsRunBeforeListenersAndListenersCanChangeDuringACall) {
    GameObject* logic = Make("Logic");
    logic->AddComponent<Receiver>();
    UiEvent<int> event;
    // No constant is given, so the receiver gets the value passed to Invoke.
    event.AddPersistentCall(logic, "OnInt");
    int second = 0;
    event.AddListener([](int v) { Journal().push_back("first " + std::to_string(v)); });
    // The lambda captures second by reference because the id is only assigned once AddListener has
    // returned. It goes on using its captures after removing itself, so Invoke has to keep a
    // running listener alive.
    second = event.AddListener([&](int v) {
        Journal().push_back("second " + std::to_string(v));
        event.RemoveListener(second);
        event.AddListener([](int) { Journal().push_back("added"); });
    });
    event.AddListener([](int v) { Journal().push_back("third " + std::to_string(v)); });
    event.Invoke(4);
    // Changes made during a call take effect with the next one: "third" still runs after the
    // removal, and "added" stays silent until Invoke(5).
    EXPECT_EQ(Take(), (Strings{"Logic.OnInt 4", "first 4", "second 4", "third 4"}));
    event.Invoke(5);
    EXPECT_EQ(Take(), (Strings{"Logic.OnInt 5", "first 5", "third 5", "added"}));
    // First, third and added remain. The persistent call is not counted, and RemoveAllListeners
    // below leaves it in place.
    EXPECT_EQ(event.listenerCount(), 3u);
    event.RemoveAllListeners();
    event.Invoke(6);
    EXPECT_EQ(Take(), Strings{"Logic.OnInt 6"});
}

TEST_F(BindingTest, ACopiedWidgetKeepsItsBindingsRemappedButNotTheListeners) {
    GameObject* canvas = MakeCanvas("Canvas");
    MakeEventSystem();
    Make("Logic")->AddComponent<Receiver>();
    Button* row = MakeButton("Row", canvas, 100, 100, 100, 100);
    GameObject* badge = Make("Badge", row->gameObject());
    badge->AddComponent<Receiver>();
    // One target lies outside the row and one inside it, because copying treats them differently.
    row->onClick.AddPersistentCall(GameObject::Find("Logic"), "OnInt", CallArgument::FromInt(1));
    row->onClick.AddPersistentCall(badge, "OnInt", CallArgument::FromInt(2));

    GameObject* copy = runtime().Instantiate(*row->gameObject(), canvas->transform());
    // The journal shows object names, so the copies are renamed to tell the copied badge from the
    // original one.
    copy->SetName("Copy");
    copy->transform()->Find("Badge")->gameObject()->SetName("CopyBadge");
    auto* copied = copy->GetComponent<Button>();
    ASSERT_EQ(copied->onClick.persistentCalls.size(), 2u);
    EXPECT_EQ(copied->onClick.persistentCalls[0].target.Get(), GameObject::Find("Logic")) << "outside: kept";
    EXPECT_EQ(copied->onClick.persistentCalls[1].target.Get(), copy->transform()->Find("CopyBadge")->gameObject())
        << "inside: the copy's own";
    EXPECT_EQ(copied->onClick.listenerCount(), 0u);
    copied->Press();
    // No "Clicked" entry appears, unlike for a button straight from MakeButton as in the next
    // test.
    EXPECT_EQ(Take(), (Strings{"Logic.OnInt 1", "CopyBadge.OnInt 2"}));
}

TEST_F(BindingTest, AListenerThatDestroysTheWidgetEndsTheCall) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton("B", canvas, 0, 0, 10, 10);
    // Destroying the button also destroys the event being invoked, along with its listeners.
    // Invoke must notice this and stop without touching either again, so the second listener never
    // runs.
    b->onClick.AddListener([this, b] { runtime().DestroyImmediate(b); });
    b->onClick.AddListener([] { Journal().push_back("too late"); });
    b->Press();
    EXPECT_EQ(Take(), Strings{"B.Clicked"});
    // Only the component is destroyed, so its object can still be found under the canvas.
    EXPECT_EQ(canvas->transform()->Find("B")->gameObject()->GetComponent<Button>(), nullptr);
}

}  // namespace
}  // namespace uitest

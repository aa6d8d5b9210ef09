/*
 * Drives the Animator through small controllers on a headless runtime and checks its states, the
 * properties it animates, the events it sends and the warnings it logs. Clip, Curve, Ev and To
 * build a controller's parts in code; the last test reads one from JSON instead.
 * AnimatorTest::Make fills the controller on an inactive object and then switches it on, so the
 * animator wakes with everything in place. A test then alternates parameter calls with Frames,
 * each frame being 1/60 s, so 30 frames are half a second. EventProbe records the events it
 * receives in order, and AlphaProbe takes an animated float.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/AnimatedFloatTarget.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace animtest {

// Receives clip events.
class EventProbe : public MonoBehaviour {
public:
    std::vector<std::string> calls;
    // Lets the handler switch off its own object, so that the animator is disabled in the middle
    // of sending events.
    bool hideOnEnd = false;
    void OnHit(int amount) { calls.push_back("Hit " + std::to_string(amount)); }
    void OnStart() { calls.push_back("Start"); }
    void OnSay(std::string_view text) { calls.push_back("Say " + std::string(text)); }
    void OnEnd() {
        calls.push_back("End");
        if (hideOnEnd) gameObject()->SetActive(false);
    }
    // Whole entries are compared, argument included: after OnHit(3), Count("Hit 3") is 1 and
    // Count("Hit") is 0.
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// Takes an animated "alpha", like an image.
class AlphaProbe : public MonoBehaviour, public AnimatedFloatTarget {
public:
    float alpha = 1.0f;
    bool SetAnimatedFloat(MessageId property, float value) override {
        static const MessageId ALPHA("alpha");
        if (property != ALPHA) return false;
        alpha = value;
        return true;
    }
};

// Events find their handler by the name given here, not by the method's: a clip event "Hit"
// reaches OnHit. An event whose name is missing here would not be recorded.
TR_REGISTER_TYPE(EventProbe, MonoBehaviour) {
    t.Handler<&EventProbe::OnHit>(engine::MessageId("Hit"));
    t.Handler<&EventProbe::OnStart>(engine::MessageId("Start"));
    t.Handler<&EventProbe::OnSay>(engine::MessageId("Say"));
    t.Handler<&EventProbe::OnEnd>(engine::MessageId("End"));
}
TR_REGISTER_TYPE(AlphaProbe, MonoBehaviour) {}

}  // namespace animtest

namespace {

using animtest::AlphaProbe;
using animtest::EventProbe;
using Ctrl = AnimatorController;
using PT = AnimatorController::ParameterType;
using CM = AnimatorController::ConditionMode;

AnimationClip Clip(float length, bool loop, std::vector<AnimationClip::Curve> curves = {},
                   std::vector<AnimationClip::Event> events = {}) {
    AnimationClip c;
    c.length = length;
    c.loop = loop;
    c.curves = std::move(curves);
    c.events = std::move(events);
    return c;
}

// The path is relative to the animator's object: empty means that object itself, "Icon/Label" a
// child of its child. Each key is a time in seconds and a value.
AnimationClip::Curve Curve(std::string path, std::string property, std::vector<AnimationClip::Keyframe> keys,
                           AnimationClip::Interpolation interpolation = AnimationClip::Interpolation::Linear) {
    AnimationClip::Curve c;
    c.path = std::move(path);
    c.property = std::move(property);
    c.keys = std::move(keys);
    c.interpolation = interpolation;
    return c;
}

AnimationClip::Event Ev(float time, std::string message) {
    AnimationClip::Event e;
    e.time = time;
    e.message = std::move(message);
    return e;
}

// Kind and value belong together and are set together: Ev(0.25f, "Hit", 3) reaches the probe as
// "Hit 3".
AnimationClip::Event Ev(float time, std::string message, int argument) {
    AnimationClip::Event e = Ev(time, std::move(message));
    e.argument.kind = AnimationClip::EventArgument::Kind::Int;
    e.argument.intValue = argument;
    return e;
}

// Exit time counts in clip lengths, not seconds: 1 on the 0.5 s clip of Pop means after 0.5 s.
// Without hasExitTime the conditions alone decide and exitTime has no say.
Ctrl::Transition To(std::string from, std::string to, std::vector<Ctrl::Condition> conditions = {},
                    bool hasExitTime = false, float exitTime = 1.0f) {
    Ctrl::Transition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    t.hasExitTime = hasExitTime;
    t.exitTime = exitTime;
    return t;
}

class AnimatorTest : public testsupport::HeadlessTest {
protected:
    // An animator on a new object, set up before the object wakes.
    Animator* Make(const std::function<void(Ctrl&)>& build, const char* name = "Animated") {
        GameObject* go = HeadlessTest::Make(name);
        // Adding the components to an active object would wake the animator before `build` has
        // filled its controller.
        go->SetActive(false);
        // Points at the probe of the latest Make only, so a test that builds several animators has
        // to fetch earlier probes itself.
        _probe = go->AddComponent<EventProbe>();
        auto* a = go->AddComponent<Animator>();
        build(a->controller);
        go->SetActive(true);
        return a;
    }
    // Idle (looping, 1 s) and Pop (0.5 s, back to Idle at its end), Pop entered by a trigger.
    static void IdleAndPop(Ctrl& c) {
        c.parameters = {{"Animate", PT::Trigger}};
        c.states = {{"Idle", 1, Clip(1, true)}, {"Pop", 1, Clip(0.5f, false)}};
        // With an exit time and no condition, Pop goes back by itself; Idle has no exit time and
        // so leaves in the next frame after the trigger is set.
        c.transitions = {To("Idle", "Pop", {{CM::If, "Animate"}}), To("Pop", "Idle", {}, true, 1)};
    }
    EventProbe* probe() { return _probe; }

private:
    EventProbe* _probe = nullptr;
};

TEST_F(AnimatorTest, ATriggerMovesToItsStateAndIsUsedUp) {
    Animator* a = Make(IdleAndPop);
    Frames(2);
    EXPECT_TRUE(a->IsInState("Idle"));
    a->SetTrigger("Animate");
    EXPECT_TRUE(a->GetBool("Animate"));
    Frames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Pop");
    EXPECT_FALSE(a->GetBool("Animate")) << "taking the transition uses the trigger up";
    // The frame that takes the transition leaves Pop at time 0, so 29 more reach 29/60 = 0.483 s,
    // short of the 0.5 s end; the next two pass it, with one frame to spare for rounding.
    Frames(29);
    EXPECT_TRUE(a->IsInState("Pop"));
    Frames(2);
    EXPECT_TRUE(a->IsInState("Idle")) << "back at the end of Pop";

    // A trigger set where nothing uses it waits for a state that does.
    a->SetTrigger("Animate");
    // Withdrawn before a frame has seen it, so Idle stays.
    a->ResetTrigger("Animate");
    Frames(5);
    EXPECT_TRUE(a->IsInState("Idle"));
    a->Play("Pop");
    Frames(1);
    // Pop has no transition that uses the trigger, so it stays set for the rest of Pop. About 30
    // frames later Idle takes it and Pop starts a second time; the 40 frames end inside that
    // second pass.
    a->SetTrigger(Animator::StringToHash("Animate"));
    Frames(40);
    EXPECT_TRUE(a->IsInState("Pop")) << "back in Idle, the waiting trigger fired again";
}

TEST_F(AnimatorTest, ConditionsOnBoolsFloatsAndInts) {
    struct Case {
        const char* name;
        PT type;
        CM mode;
        float threshold;
        std::function<void(Animator&)> set;
        bool moves;
    };
    // Greater is strict, as the case at the threshold shows with 0.5 against 0.5. Equality is
    // tried with -1 and 1, which would count as equal if the sign were lost.
    const Case cases[] = {
        {"bool true", PT::Bool, CM::If, 0, [](Animator& a) { a.SetBool("p", true); }, true},
        {"bool left false", PT::Bool, CM::If, 0, [](Animator&) {}, false},
        {"bool false", PT::Bool, CM::IfNot, 0, [](Animator&) {}, true},
        {"float above", PT::Float, CM::Greater, 0.5f, [](Animator& a) { a.SetFloat("p", 0.6f); }, true},
        {"float at the threshold", PT::Float, CM::Greater, 0.5f, [](Animator& a) { a.SetFloat("p", 0.5f); }, false},
        {"float below", PT::Float, CM::Less, 0.5f, [](Animator& a) { a.SetFloat("p", -2); }, true},
        {"int equals", PT::Int, CM::Equals, -1, [](Animator& a) { a.SetInteger("p", -1); }, true},
        {"int differs", PT::Int, CM::Equals, -1, [](Animator& a) { a.SetInteger("p", 1); }, false},
        {"int not equal", PT::Int, CM::NotEqual, 0, [](Animator& a) { a.SetInteger("p", 1); }, true},
        {"int greater", PT::Int, CM::Greater, 0, [](Animator& a) { a.SetInteger("p", 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animator* a = Make([&](Ctrl& ctrl) {
            ctrl.parameters = {{"p", c.type}};
            ctrl.states = {{"A", 1, Clip(1, true)}, {"B", 1, Clip(1, true)}};
            ctrl.transitions = {To("A", "B", {{c.mode, "p", c.threshold}})};
        });
        // One frame on default values first. A condition that already holds there, such as "bool
        // false", may move at once; B has no transition out, so the check after the second frame
        // still stands.
        Frames(1);
        c.set(*a);
        Frames(1);
        EXPECT_EQ(a->IsInState("B"), c.moves);
        Object::DestroyImmediate(a->gameObject());
    }
}

TEST_F(AnimatorTest, ExitTimeHoldsATransitionBack) {
    Animator* a = Make([](Ctrl& c) {
        c.parameters = {{"go", PT::Bool}};
        c.states = {{"Intro", 1, Clip(1, false)}, {"Loop", 1, Clip(1, true)}, {"Out", 1, Clip(1, false)}};
        c.transitions = {To("Intro", "Loop", {}, true, 0.5f), To("Loop", "Out", {{CM::If, "go"}}, true, 0.75f)};
    });
    // The first state starts with the object, so 29 frames give 29/60 = 0.483, still under 0.5;
    // two more give 31/60, past it.
    Frames(29);
    EXPECT_TRUE(a->IsInState("Intro"));
    EXPECT_NEAR(a->normalizedTime(), 29.0f / 60.0f, 1e-4f);
    Frames(2);
    EXPECT_TRUE(a->IsInState("Loop"));
    a->SetBool("go", true);
    // Loop is at most about 41/60 = 0.68 through its clip here, below 0.75; ten more frames bring
    // it to at least 50/60 = 0.83.
    Frames(40);
    EXPECT_TRUE(a->IsInState("Loop")) << "the condition holds, the exit time has not come";
    Frames(10);
    EXPECT_TRUE(a->IsInState("Out"));
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveWhicheverStatePlays) {
    Animator* a = Make([](Ctrl& c) {
        c.parameters = {{"Hit", PT::Trigger}, {"loop", PT::Bool}};
        c.states = {{"A", 1, Clip(1, true)}, {"B", 1, Clip(1, true)}, {"Flinch", 1, Clip(0.2f, false)}};
        c.transitions = {To("A", "B", {}, true, 0.1f), To(Ctrl::ANY_STATE, "Flinch", {{CM::If, "Hit"}}),
                         To("Flinch", "A", {}, true, 1)};
        Ctrl::Transition self = To(Ctrl::ANY_STATE, "B", {{CM::If, "loop"}});
        // The any-state transition also matches while B itself plays. Without this flag `loop`,
        // which unlike a trigger stays set, would enter B again each frame and hold its time near
        // 0.
        self.canTransitionToSelf = false;
        c.transitions.push_back(self);
    });
    Frames(10);
    EXPECT_TRUE(a->IsInState("B"));
    a->SetTrigger("Hit");
    Frames(1);
    EXPECT_TRUE(a->IsInState("Flinch"));
    // Flinch lasts 0.2 s or 12 frames; after 15, A has run for only about 3 of the 6 frames that
    // would lead it to B.
    Frames(15);
    EXPECT_TRUE(a->IsInState("A"));

    a->SetBool("loop", true);
    Frames(1);
    EXPECT_TRUE(a->IsInState("B"));
    Frames(30);
    EXPECT_NEAR(a->stateTime(), 0.5f, 1e-3f) << "not restarted every frame";
}

TEST_F(AnimatorTest, CurvesGiveTheirValuesAtKeyTimes) {
    using I = AnimationClip::Interpolation;
    struct Case {
        I interpolation;
        bool loop;
        int frames;
        float expected;
    };
    // The curve runs from 0 to 10 in 1 s. 15 frames are 0.25 s, giving 2.5 linearly and 10 * (3 *
    // 0.25^2 - 2 * 0.25^3) = 1.5625 smoothly. Looping, 75 frames are 1.25 s and wrap to 0.25;
    // without looping, 120 frames hold the last key. Constant keeps a key's value until the next
    // key is reached.
    const Case cases[] = {
        {I::Linear, false, 0, 0},     {I::Linear, false, 15, 2.5f},    {I::Linear, false, 30, 5},
        {I::Linear, false, 120, 10},  {I::Linear, true, 75, 2.5f},     {I::Constant, false, 30, 0},
        {I::Constant, false, 60, 10}, {I::Smooth, false, 15, 1.5625f}, {I::Smooth, false, 30, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.interpolation)) + (c.loop ? " loop " : " once ") +
                     std::to_string(c.frames));
        Animator* a = Make([&](Ctrl& ctrl) {
            ctrl.states = {
                {"Move", 1, Clip(1, c.loop, {Curve("", "localPosition.x", {{0, 0}, {1, 10}}, c.interpolation)})}};
        });
        a->transform()->SetLocalPosition({-3, 7, 0});
        Frames(c.frames);
        if (c.frames > 0) {
            EXPECT_NEAR(a->transform()->localPosition().x, c.expected, 1e-3f);
            EXPECT_FLOAT_EQ(a->transform()->localPosition().y, 7) << "other axes are left alone";
        } else {
            EXPECT_FLOAT_EQ(a->transform()->localPosition().x, -3) << "nothing is applied before the first update";
        }
        Object::DestroyImmediate(a->gameObject());
    }

    // The same keys in two orders. At 0.75 the value is halfway from 2 to 10, so 6; outside the
    // keys the nearest end key counts, and a curve without keys gives 0.
    AnimationClip::Curve unsorted = Curve("", "x", {{1, 10}, {0, 0}, {0.5f, 2}});
    AnimationClip::Curve sorted = Curve("", "x", {{0, 0}, {0.5f, 2}, {1, 10}});
    EXPECT_FLOAT_EQ(sorted.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(sorted.Evaluate(0.75f), 6);
    EXPECT_FLOAT_EQ(sorted.Evaluate(5), 10);
    EXPECT_FLOAT_EQ(AnimationClip::Curve().Evaluate(1), 0);
    Animator* a = Make([&](Ctrl& ctrl) { ctrl.states = {{"S", 1, Clip(1, false, {unsorted})}}; });
    a->Evaluate(0.75f);
    EXPECT_FLOAT_EQ(a->controller.states[0].clip.curves[0].Evaluate(0.75f), 6) << "keys are put in time order";
}

TEST_F(AnimatorTest, ClipsAnimateRotationScaleMaterialsAlphaAndVisibility) {
    Material shared("Glow", "Unlit");
    Animator* a = Make([](Ctrl& c) {
        // Icon, its child Label and Badge are all reached by path from the animator's object.
        // "active" uses Constant, so it switches from 0 to 1 at 0.5 s with nothing between.
        c.states = {
            {"Show", 1,
             Clip(1, false,
                  {Curve("Icon", "localEulerAngles.z", {{0, 0}, {1, 90}}),
                   Curve("Icon", "localScale.y", {{0, 1}, {1, 3}}), Curve("Icon", "material._Glow", {{0, 0}, {1, 1}}),
                   Curve("Icon/Label", "alpha", {{0, 0}, {1, 1}}),
                   Curve("Badge", "active", {{0, 0}, {0.5f, 1}}, AnimationClip::Interpolation::Constant)})}};
    });
    GameObject* root = a->gameObject();
    root->SetActive(false);
    GameObject* icon = HeadlessTest::Make("Icon", root);
    icon->transform()->SetLocalEulerAngles({10, 0, 0});
    auto* renderer = icon->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(&shared);
    auto* label = HeadlessTest::Make("Label", icon)->AddComponent<AlphaProbe>();
    GameObject* badge = HeadlessTest::Make("Badge", root);
    root->SetActive(true);
    // The animator woke before Icon and Badge existed, so its paths must be looked up again;
    // otherwise the curves would have no target.
    a->Rebind();

    Frames(30);
    EXPECT_NEAR(icon->transform()->localEulerAngles().z, 45.0f, 0.1f);
    EXPECT_NEAR(icon->transform()->localEulerAngles().x, 10.0f, 0.1f) << "unanimated axes keep their angle";
    EXPECT_NEAR(icon->transform()->localScale().y, 2.0f, 1e-3f);
    EXPECT_NEAR(renderer->material()->GetFloat("_Glow"), 0.5f, 1e-3f);
    EXPECT_EQ(shared.GetFloat("_Glow"), 0.0f) << "the renderer's own copy is animated, not the shared material";
    EXPECT_NEAR(label->alpha, 0.5f, 1e-3f);
    EXPECT_TRUE(badge->activeSelf());
    Frames(60);
    EXPECT_NEAR(icon->transform()->localEulerAngles().z, 90.0f, 0.1f);
    EXPECT_NEAR(label->alpha, 1.0f, 1e-3f);
}

TEST_F(AnimatorTest, EventsFireOncePerPassWithTheirArgument) {
    Animator* a = Make([](Ctrl& c) {
        AnimationClip::Event say = Ev(0.4f, "Say");
        say.argument.kind = AnimationClip::EventArgument::Kind::String;
        say.argument.stringValue = "boo";
        c.states = {{"Loop", 1, Clip(0.5f, true, {}, {Ev(0.25f, "Hit", 3), Ev(0, "Start"), say})},
                    {"Once", 1, Clip(0.5f, false, {}, {Ev(0.5f, "End"), Ev(0, "Start")})}};
    });
    Frames(1);
    EXPECT_EQ(probe()->calls, (std::vector<std::string>{"Start"})) << "an event at 0 fires on entering";
    Frames(65);  // 1.1 s: passes start at 0, 0.5 and 1.0
    // Hit falls at 0.25 and 0.75, Say at 0.4 and 0.9; the third pass has only come to 0.1.
    EXPECT_EQ(probe()->Count("Hit 3"), 2);
    EXPECT_EQ(probe()->Count("Start"), 3);
    EXPECT_EQ(probe()->Count("Say boo"), 2);
    const std::vector<std::string> firstPass(probe()->calls.begin(), probe()->calls.begin() + 4);
    EXPECT_EQ(firstPass, (std::vector<std::string>{"Start", "Hit 3", "Say boo", "Start"})) << "in time order";

    probe()->calls.clear();
    a->Play("Once");
    Frames(120);
    EXPECT_EQ(probe()->calls, (std::vector<std::string>{"Start", "End"})) << "a clip that does not loop fires once";

    // A long frame over several passes of a short loop fires each pass.
    probe()->calls.clear();
    a->Play("Loop");
    // A step of zero enters Loop and fires its event at 0; the 1.3 s step then crosses 0.25, 0.75
    // and 1.25 for Hit, and 0.5 and 1.0 for Start.
    a->Evaluate(0.0f);
    a->Evaluate(1.3f);
    EXPECT_EQ(probe()->Count("Hit 3"), 3);
    EXPECT_EQ(probe()->Count("Start"), 3) << "entering, then at 0.5 and 1.0";
}

TEST_F(AnimatorTest, AnEventThatHidesTheObjectEndsTheUpdateAndShowingItPlaysAgain) {
    Animator* a = Make([](Ctrl& c) {
        c.parameters = {{"n", PT::Int, 0, 4}};
        // Two events share the time 0.5 and fire in listed order; End hides the object, so Hit
        // must no longer be sent.
        c.states = {{"Reward", 1, Clip(0.5f, false, {}, {Ev(0.5f, "End"), Ev(0.5f, "Hit", 1)})}};
    });
    probe()->hideOnEnd = true;
    a->SetInteger("n", 9);
    Frames(40);
    EXPECT_EQ(probe()->calls, (std::vector<std::string>{"End"})) << "nothing after the event that hid it";
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->GetInteger("n"), 4) << "switched off: back to the defaults";
    EXPECT_NEAR(a->stateTime(), 0.0f, 1e-6f);

    a->SetInteger("n", 7);  // set while hidden: kept for the next showing
    probe()->calls.clear();
    a->gameObject()->SetActive(true);
    EXPECT_EQ(a->GetInteger("n"), 7);
    Frames(40);
    EXPECT_EQ(probe()->calls, (std::vector<std::string>{"End"})) << "played from the start again";
}

TEST_F(AnimatorTest, KeepingStateOnDisableResumesWhereItWas) {
    Animator* a = Make(IdleAndPop);
    a->keepAnimatorStateOnDisable = true;
    a->SetTrigger("Animate");
    // One frame takes the transition and nine advance Pop: 9/60 = 0.15 s. The ten frames while
    // disabled add nothing.
    Frames(10);
    a->SetEnabled(false);
    Frames(10);
    a->SetEnabled(true);
    EXPECT_TRUE(a->IsInState("Pop"));
    EXPECT_NEAR(a->stateTime(), 9.0f / 60.0f, 1e-4f);

    a->keepAnimatorStateOnDisable = false;
    // The reset happens in the disabling itself; no frame runs before the check.
    a->SetEnabled(false);
    EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, UnscaledUpdateModeRunsAtTimeScaleZero) {
    auto build = [](Ctrl& c) {
        c.states = {{"Spin", 1, Clip(1, false, {Curve("", "localPosition.y", {{0, 0}, {1, 1}})})}};
    };
    Animator* scaled = Make(build, "Scaled");
    Animator* unscaled = Make(build, "Unscaled");
    unscaled->updateMode = Animator::UpdateMode::UnscaledTime;
    Frames(6);
    Time::SetTimeScale(0);
    // Both stand at 6/60 = 0.1 s; only the unscaled one goes on, to 30/60 = 0.5 s.
    Frames(24);
    EXPECT_NEAR(scaled->stateTime(), 0.1f, 1e-4f) << "held at time scale 0";
    EXPECT_NEAR(unscaled->stateTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(unscaled->transform()->localPosition().y, 0.5f, 1e-3f);
    Time::SetTimeScale(1);
    // Six frames at double speed add 0.2 s to the 0.1 s held so far. The time scale has to be back
    // at 1 first, since twice a step of zero is still zero.
    scaled->speed = 2;
    Frames(6);
    EXPECT_NEAR(scaled->stateTime(), 0.3f, 1e-4f) << "the animator's speed multiplies";
}

TEST_F(AnimatorTest, MistakesAreLoggedAndChangeNothing) {
    Animator* a = Make([](Ctrl& c) {
        // Starts from a working controller and adds three mistakes: a path, a state and a
        // parameter that do not exist. The warnings come when the object wakes, so they are
        // checked before a frame runs.
        IdleAndPop(c);
        c.parameters.push_back({"speed", PT::Float, 2.5f});
        c.states[0].clip.curves = {Curve("Missing/Child", "localPosition.x", {{0, 1}})};
        c.transitions.push_back(To("Nowhere", "Idle", {{CM::If, "Animate"}}));
        c.transitions.push_back(To("Idle", "Pop", {{CM::If, "NoParam"}}));
    });
    EXPECT_TRUE(log().Contains(LogLevel::Warning,
                               "Animator on 'Animated': state 'Idle' animates 'Missing/Child', which is not below it"));
    EXPECT_TRUE(
        log().Contains(LogLevel::Warning, "Animator on 'Animated': a transition leaves 'Nowhere', which is no state"));
    EXPECT_TRUE(log().Contains(LogLevel::Warning,
                               "Animator on 'Animated': a transition to 'Pop' tests 'NoParam', which is no parameter"));

    a->SetTrigger("Nope");
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "Parameter 'Nope' does not exist."));
    a->SetBool("speed", true);
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "Parameter 'speed' is a Float, not a Bool."));
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 2.5f);
    EXPECT_FLOAT_EQ(a->GetFloat(Animator::StringToHash("speed")), 2.5f);
    a->SetFloat(Animator::StringToHash("speed"), 1.0f);
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 1.0f);
    a->SetInteger(Animator::StringToHash("nothing here"), 1);
    EXPECT_TRUE(log().ContainsSubstring(LogLevel::Warning, "does not exist."));

    a->Play("Nowhere");
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "Animator on 'Animated' has no state 'Nowhere' to play"));
    EXPECT_TRUE(a->IsInState("Idle"));
    // The transition that tests NoParam must count as not met. If its unknown condition were
    // merely dropped, nothing would hold Idle back and Pop would start here.
    Frames(3);
    EXPECT_TRUE(a->IsInState("Idle"));

    Animator* empty = Make([](Ctrl&) {}, "Empty");
    Frames(2);
    EXPECT_EQ(empty->GetCurrentStateName(), "");
    EXPECT_FALSE(empty->IsInState(""));
}

TEST_F(AnimatorTest, NothingIsAllocatedPerFrameOnceRunning) {
    Animator* a = Make([](Ctrl& c) {
        IdleAndPop(c);
        // Idle's Hit comes at 0.1 s of a 0.2 s loop. A round of 40 frames spends about 31 on
        // entering and playing Pop, leaving about 9 in Idle, 0.15 s: enough for one Hit but not
        // for a second.
        c.states[0].clip = Clip(0.2f, true,
                                {Curve("", "localScale.x", {{0, 1}, {0.1f, 2}, {0.2f, 1}}),
                                 Curve("", "localEulerAngles.y", {{0, 0}, {0.2f, 30}})},
                                {Ev(0.1f, "Hit", 1)});
    });
    // The probe must not allocate either: room for 1000 entries is reserved, clear keeps it, and
    // "Hit 1" is short enough for std::string to store in place.
    probe()->calls.reserve(1000);
    a->SetTrigger("Animate");
    Frames(40);  // one round first: the engine's message caches warm up on the first send
    probe()->calls.clear();
    testsupport::AllocationScope scope;
    for (int i = 0; i < 10; ++i) {
        a->SetTrigger("Animate");
        Frames(40);
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(probe()->Count("Hit 1"), 10) << "one pass of Idle after each return from Pop";
}

TEST_F(AnimatorTest, ACopyRunsOnItsOwn) {
    Animator* a = Make(IdleAndPop);
    GameObject* copy = runtime().Instantiate(*a->gameObject());
    auto* b = copy->GetComponent<Animator>();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b, a);
    EXPECT_EQ(b->controller.states.size(), 2u);
    // The copy takes the controller along but has its own current state and parameter values, so a
    // trigger set on it moves only the copy.
    b->SetTrigger("Animate");
    Frames(1);
    EXPECT_TRUE(b->IsInState("Pop"));
    EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, AControllerIsReadFromContent) {
    LoadResult result;
    // Uses both forms of a key, a pair and an object, lists the events out of time order, and
    // gives Win no length, so that comes from its last key at 1 s.
    GameObject* go = animtest::BuildFromJson(R"({
        "name": "Tile",
        "components": [
          {"type": "EventProbe"},
          {"type": "Animator", "fields": {
            "updateMode": "UnscaledTime", "speed": 1,
            "controller": {
              "parameters": [{"name": "won", "type": "Int", "defaultInt": 0}, {"name": "Animate", "type": "Trigger"}],
              "defaultState": "Wait",
              "states": [
                {"name": "Wait", "clip": {"loop": true, "length": 1}},
                {"name": "Win", "speed": 2, "clip": {
                  "curves": [{"path": "", "property": "localScale.x", "interpolation": "Smooth",
                              "keys": [[0, 1], {"time": 1, "value": 2}]}],
                  "events": [{"time": 1, "message": "Hit", "argument": 5}, {"time": 0, "message": "Start"}]}}
              ],
              "transitions": [{"from": "Wait", "to": "Win", "conditions": [{"mode": "Equals", "parameter": "won", "threshold": 1}]}]
            }}}
        ]})",
                                             result);
    ASSERT_TRUE(result.ok()) << result.Lines().front();
    auto* a = go->GetComponent<Animator>();
    auto* events = go->GetComponent<EventProbe>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->updateMode, Animator::UpdateMode::UnscaledTime);
    EXPECT_EQ(a->controller.states[1].clip.Length(), 1.0f) << "the length of a clip without one is its last key's";
    Frames(2);
    EXPECT_TRUE(a->IsInState("Wait"));
    a->SetInteger("won", 1);
    Frames(1);
    EXPECT_TRUE(a->IsInState("Win"));
    Frames(31);  // 0.5 s at the state's double speed: the whole clip
    EXPECT_NEAR(go->transform()->localScale().x, 2.0f, 1e-3f);
    EXPECT_EQ(events->calls, (std::vector<std::string>{"Start", "Hit 5"}));

    struct Bad {
        const char* fields;
        const char* error;
    };
    // Each entry holds a single mistake, and the expected text includes the path to it inside the
    // JSON, so an error reported at the wrong place fails too.
    const Bad bad[] = {
        {R"({"updateMode": "Sometimes"})",
         "test.json: /components/0/fields/updateMode: expected one of \"Normal\", \"UnscaledTime\""},
        {R"({"controller": {"transitions": [{"conditions": [{"mode": "Maybe"}]}]}})",
         "test.json: /components/0/fields/controller/transitions/0/conditions/0/mode: expected one of \"If\", "
         "\"IfNot\", \"Greater\", \"Less\", \"Equals\", \"NotEqual\""},
        {R"({"controller": {"states": [{"clip": {"curves": [{"keys": [[0]]}]}}]}})",
         "test.json: /components/0/fields/controller/states/0/clip/curves/0/keys/0: expected a key [time, value] or "
         "{\"time\": number, \"value\": number}"},
        {R"({"controller": {"states": [{"clip": {"events": [{"argument": [1]}]}}]}})",
         "test.json: /components/0/fields/controller/states/0/clip/events/0/argument: expected a number, a text, "
         "true or false"},
        {R"({"controller": {"parameters": [{"name": "x", "type": "Colour"}]}})",
         "test.json: /components/0/fields/controller/parameters/0/type: expected one of \"Float\", \"Int\", \"Bool\", "
         "\"Trigger\""},
    };
    for (const Bad& b : bad) {
        LoadResult r;
        // The fields are wrapped as those of the first component, which is why the expected paths
        // begin with /components/0/fields.
        std::string json = std::string(R"({"components": [{"type": "Animator", "fields": )") + b.fields + "}]}";
        EXPECT_EQ(animtest::BuildFromJson(json, r), nullptr) << b.fields;
        EXPECT_TRUE(r.Contains(b.error)) << (r.ok() ? std::string("no error") : r.Lines().front());
    }
}

}  // namespace

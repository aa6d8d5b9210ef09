/*
 * Runs small interface components on a headless scene and checks what they leave on the objects
 * around them: sizes, texture offsets, sorting orders, animation triggers, colours and scales.
 * Each test wires a component to its targets, steps time with Frames() where needed and compares
 * the outcome with values worked out by hand. Some components act once, some on each frame and
 * some on being enabled or disabled, so the moment a frame is run matters as much as the fields
 * set before it. The scaling tests go from single steps to the settled result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexGradient.h"
#include "game/frontend/ChangeSortingOrder.h"
#include "game/frontend/ChangeSortingOrderParticles.h"
#include "game/frontend/DisableAnim.h"
#include "game/frontend/HeightAndWidthMatcher.h"
#include "game/frontend/OffsetScroller.h"
#include "game/frontend/SettingUIScale.h"
#include "game/frontend/TextGradient.h"
#include "game/frontend/WaitAndAnimate.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

class InterfaceBehavioursTest : public testsupport::HeadlessTest {};

// The icon starts at 40 by 20, two to one. The parent's height of 60 becomes its width, and the
// aspect gives its height: 60 * 20 / 40 = 30.
TEST_F(InterfaceBehavioursTest, AMatchedImageTakesItsParentsHeightAsWidthOnceKeepingItsAspect) {
    GameObject* parent = Make("Bar");
    parent->AddComponent<RectTransform>()->SetSizeDelta(Vector2(300.0f, 60.0f));
    GameObject* icon = Make("Icon", parent);
    auto* rect = icon->AddComponent<RectTransform>();
    rect->SetSizeDelta(Vector2(40.0f, 20.0f));
    auto* image = icon->AddComponent<engine::Image>();
    auto* matcher = parent->AddComponent<game::HeightAndWidthMatcher>();
    Frames(1);  // no image yet: nothing happens
    EXPECT_EQ(rect->rect().width, 40.0f);
    // Set only after a frame has passed, so the matcher has to go on waiting for an image and must
    // not count the empty frame as its one adjustment.
    matcher->_image = image;
    Frames(1);
    EXPECT_FLOAT_EQ(rect->rect().width, 60.0f);
    EXPECT_FLOAT_EQ(rect->rect().height, 30.0f);
    // Once only: a later change of the parent is left alone.
    parent->GetComponent<RectTransform>()->SetSizeDelta(Vector2(300.0f, 100.0f));
    Frames(2);
    EXPECT_FLOAT_EQ(rect->rect().width, 60.0f);
}

TEST_F(InterfaceBehavioursTest, TheEndOfAnAnimationHidesItsObject) {
    for (const char* event : {"EndAnim", "EndAnimMission"}) {
        GameObject* banner = Make(event);
        banner->AddComponent<game::DisableAnim>();
        // The handler is found by the message's name, so DisableAnim has to answer to both names.
        // The object is hidden within the call, as no frame is run before the check.
        banner->SendMessage(engine::MessageId(event));  // as the animator sends its events
        EXPECT_FALSE(banner->activeSelf()) << event;
    }
}

TEST_F(InterfaceBehavioursTest, AScrollerMovesTheTextureAlongVWithTimeAndPutsTheOffsetBackWhenDisabled) {
    // A mesh's renderer and a UI image both hold the shared material the scroller moves.
    for (const bool onImage : {false, true}) {
        const char* holder = onImage ? "UI image" : "mesh renderer";
        // Lives for one pass of the loop while the strip's component holds a plain pointer to it.
        // That is why the strip is destroyed at the end of the pass and not left to the fixture.
        engine::Material shared("Stripes", "Unlit");
        shared.SetTextureOffset("_MainTex", Vector2(0.25f, 0.5f));
        GameObject* strip = Make("Strip");
        if (onImage) {
            strip->AddComponent<engine::RectTransform>();
            strip->AddComponent<engine::Image>()->material = &shared;
        } else {
            strip->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(&shared);
        }
        auto* scroller = strip->AddComponent<game::OffsetScroller>();
        scroller->scrollSpeed = 0.7f;
        Frames(90);
        // The offset follows the total time, not the time since the scroller was added. At 60
        // frames a second the first pass ends near 1.5 s, and 1.5 * 0.7 = 1.05 wraps to 0.05; the
        // second ends near 3 s, and 2.1 wraps to 0.1. The starting v of 0.5 is replaced, not added
        // to.
        const double v = engine::Time::timeAsDouble() * 0.7;
        const Vector2 offset = shared.GetTextureOffset("_MainTex");
        EXPECT_FLOAT_EQ(offset.x, 0.25f) << holder << ": x stays as it was";
        EXPECT_NEAR(offset.y, v - std::floor(v), 1e-4) << holder << ": v wraps into [0, 1)";
        EXPECT_GE(offset.y, 0.0f) << holder;
        EXPECT_LT(offset.y, 1.0f) << holder;
        scroller->SetEnabled(false);
        EXPECT_EQ(shared.GetTextureOffset("_MainTex"), Vector2(0.25f, 0.5f))
            << holder << ": the shared material is left as found";
        engine::Object::DestroyImmediate(strip);
    }
}

TEST_F(InterfaceBehavioursTest, WaitAndAnimateTriggersAfterTheWaitThenEveryPeriodWhileTheAnimatorIsShown) {
    GameObject* button = Make("Play");
    auto* animator = button->AddComponent<engine::Animator>();
    using Ctrl = engine::AnimatorController;
    Ctrl& c = animator->controller;
    c.parameters = {{"Animate", Ctrl::ParameterType::Trigger}};
    c.states.resize(2);
    c.states[0].name = "Idle";
    c.states[1].name = "Pulse";
    // A pulse lasts 0.1 s, about six frames, and the way back to Idle has no condition, so
    // triggers two seconds apart show up as separate pulses.
    c.states[1].clip.length = 0.1f;
    c.defaultState = "Idle";
    c.transitions = {{"Idle", "Pulse", false, 1.0f, true, {{Ctrl::ConditionMode::If, "Animate"}}},
                     {"Pulse", "Idle", true, 1.0f, true, {}}};
    animator->Rebind();  // the controller came after the animator woke
    // The timer sits on an object of its own, so hiding the button stops the animator but leaves
    // the timer counting.
    GameObject* pulser = Make("Pulser");
    auto* wait = pulser->AddComponent<game::WaitAndAnimate>();
    wait->_animator = animator;
    wait->waitTime = 1.0f;
    wait->repeateTime = 2.0f;
    std::vector<float> pulses;
    bool wasPulsing = false;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        if (frame == 60 * 4) button->SetActive(false);  // hidden from 4 s on: the pulse at 5 s is skipped
        // Shown again at 5.5 s. The trigger due at 5 s has to be dropped and not held back until
        // now; the next one is due at 7 s, after the loop has ended at 6 s.
        if (frame == 60 * 5 + 30) button->SetActive(true);
        Frames(1);
        const bool pulsing = animator->IsInState("Pulse");
        // Records the frame on which Pulse is entered; without the previous state, each frame of a
        // pulse would be counted.
        if (pulsing && !wasPulsing) pulses.push_back(engine::Time::time());
        wasPulsing = pulsing;
    }
    ASSERT_EQ(pulses.size(), 2u) << "at 1 s and 3 s; not while hidden at 5 s";
    // The tolerance of 0.05 s is three frames at 60 a second.
    EXPECT_NEAR(pulses[0], 1.0f, 0.05f);
    EXPECT_NEAR(pulses[1], 3.0f, 0.05f);
}

TEST_F(InterfaceBehavioursTest, SortingOrdersAreSetOnTheRendererAndTheParticleSystem) {
    GameObject* decal = Make("Decal");
    auto* renderer = decal->AddComponent<engine::MeshRenderer>();
    auto* order = decal->AddComponent<game::ChangeSortingOrder>();
    Frames(1);
    EXPECT_EQ(renderer->sortingOrder, 8) << "the default order";
    // Cleared by hand so that the 3 has to come from the component. Switching the object off and
    // on is enough, with no frame in between, because the order is written on enabling.
    renderer->sortingOrder = 0;
    order->sortingOrder = 3;
    decal->SetActive(false);
    decal->SetActive(true);
    EXPECT_EQ(renderer->sortingOrder, 3) << "set again when enabled";

    GameObject* sparks = Make("Sparks");
    auto* particles = sparks->AddComponent<engine::ParticleSystem>();
    // The field is set after the component is added but before the first frame, which is early
    // enough for it to be used.
    sparks->AddComponent<game::ChangeSortingOrderParticles>()->NewSortingOrder = 12;
    Frames(1);
    EXPECT_EQ(particles->sortingOrder, 12);
}

TEST(VertexGradientTest, RampsFromTheEndColourAtTheSmallestToTheStartColourAtTheLargest) {
    engine::VertexGradient g;
    g.start = Color(1, 0, 0, 1);
    g.end = Color(0, 0, 1, 1);
    struct Case {
        const char* name;
        float offset, coordinate, smallest, largest;
        Color expected;
    };
    // The results follow t = (coordinate - smallest) / (largest - smallest) - offset, limited to
    // 0..1, where 0 gives the end colour and 1 the start colour. For 20 in 10..30 with offset
    // 0.25, t is 0.5 - 0.25 = 0.25: a quarter red, three quarters blue. With no extent that would
    // divide by zero, so the low end is expected instead.
    const Case cases[] = {
        {"bottom", 0.0f, 10.0f, 10.0f, 30.0f, Color(0, 0, 1, 1)},
        {"top", 0.0f, 30.0f, 10.0f, 30.0f, Color(1, 0, 0, 1)},
        {"middle", 0.0f, 20.0f, 10.0f, 30.0f, Color(0.5f, 0, 0.5f, 1)},
        {"offset shifts the ramp", 0.25f, 20.0f, 10.0f, 30.0f, Color(0.25f, 0, 0.75f, 1)},
        {"offset clamps at the end colour", 0.75f, 15.0f, 10.0f, 30.0f, Color(0, 0, 1, 1)},
        {"a negative offset clamps at the start colour", -0.5f, 25.0f, 10.0f, 30.0f, Color(1, 0, 0, 1)},
        {"no extent takes the low end", 0.0f, 5.0f, 5.0f, 5.0f, Color(0, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        g.offset = c.offset;
        const Color got = g.At(c.coordinate, c.smallest, c.largest);
        // Red and blue are enough to tell the blend: green is 0 and alpha is 1 at both ends.
        EXPECT_NEAR(got.r, c.expected.r, 1e-5) << c.name;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5) << c.name;
    }
}

TEST_F(InterfaceBehavioursTest, ATextGradientShadesItsTextWhileEnabled) {
    GameObject* title = Make("Title");
    auto* text = title->AddComponent<engine::Text>();
    auto* gradient = title->AddComponent<game::TextGradient>();
    gradient->GradientType = game::TextGradient::Type::Horizontal;
    gradient->Offset = 0.1f;
    gradient->StartColor = Color(1, 0.8f, 0, 1);
    Frames(1);
    // The component works by filling in the text's own vertexGradient, and the enabled flag there
    // says whether the text uses it. The checks below mean nothing without that flag, hence the
    // assert.
    ASSERT_TRUE(text->vertexGradient.enabled);
    EXPECT_EQ(text->vertexGradient.direction, engine::VertexGradient::Direction::Horizontal);
    EXPECT_FLOAT_EQ(text->vertexGradient.offset, 0.1f);
    EXPECT_EQ(text->vertexGradient.start, Color(1, 0.8f, 0, 1));
    EXPECT_EQ(text->vertexGradient.end, Color::black()) << "the default end colour";
    gradient->SetEnabled(false);
    EXPECT_FALSE(text->vertexGradient.enabled) << "the text draws in its own colour again";
}

TEST_F(InterfaceBehavioursTest, SettingUIScaleStepsTheScaleByWhereTheMarkerLiesFromTheReference) {
    using Type = game::SettingUIScale::ScaleType;
    struct Case {
        const char* name;
        Type type;
        Vector3 marker;  // the reference is at the origin
        float expected;  // scale after one frame, from 1
    };
    // One frame moves the scale by 0.01 at most. To grow, a BottomLeft marker must lie both right
    // of and above the reference, a TopRight marker both left of and below it. On the wrong side
    // of either axis the panel shrinks, and a BottomLeft marker exactly level on one axis leaves
    // it alone.
    const Case cases[] = {
        {"bottom left: above and right grows", Type::BottomLeft, {5, 5, 0}, 1.01f},
        {"bottom left: below and right shrinks", Type::BottomLeft, {5, -5, 0}, 0.99f},
        {"bottom left: left and above shrinks", Type::BottomLeft, {-5, 5, 0}, 0.99f},
        {"bottom left: level with it changes nothing", Type::BottomLeft, {5, 0, 0}, 1.0f},
        {"bottom left: right above the reference changes nothing", Type::BottomLeft, {0, -5, 0}, 1.0f},
        {"top right: below and left grows", Type::TopRight, {-5, -5, 0}, 1.01f},
        {"top right: above and left shrinks", Type::TopRight, {-5, 5, 0}, 0.99f},
        {"top right: above and right shrinks", Type::TopRight, {5, 5, 0}, 0.99f},
        {"top right: on the reference changes nothing", Type::TopRight, {0, 0, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        GameObject* panel = Make("Panel");
        GameObject* reference = Make("Reference");
        GameObject* marker = Make("Marker");
        // The marker is not a child of the panel, so scaling the panel does not move it and one
        // frame gives one step of known direction.
        marker->transform()->SetPosition(c.marker);
        auto* fit = marker->AddComponent<game::SettingUIScale>();
        // The component's own switch, set apart from SetEnabled(); once it is off, frames go by
        // without touching the scale.
        fit->_enabled = true;
        fit->scaleType = c.type;
        fit->objectToScale = panel->transform();
        fit->referenceObjectTransform = reference->transform();
        Frames(1);
        EXPECT_NEAR(panel->transform()->localScale().x, c.expected, 1e-5) << c.name;
        EXPECT_NEAR(panel->transform()->localScale().z, c.expected, 1e-5) << c.name << ": all three axes";
        fit->_enabled = false;
        Frames(1);
        EXPECT_NEAR(panel->transform()->localScale().x, c.expected, 1e-5) << c.name << ": off, it stays";
        // Hidden so that a finished case takes no part in the frames of the cases after it.
        marker->SetActive(false);
    }
}

TEST_F(InterfaceBehavioursTest, SettingUIScaleSettlesWithItsCornerJustInsideTheReference) {
    struct Case {
        const char* name;
        float corner;    // the marker's local x and y on the panel
        float expected;  // the scale it settles at: the last step that keeps the corner inside 15.05
    };
    // The scale moves from 1 in steps of 0.01. A corner at 10 lies at 15.0 for scale 1.50 but at
    // 15.1, past the reference, for 1.51; a corner at 20 lies at 15.0 for 0.75 and at 15.2 for
    // 0.76. That is 50 and 25 steps, well within the 120 frames.
    const Case cases[] = {
        {"room to grow", 10.0f, 1.5f},
        {"too big, it shrinks", 20.0f, 0.75f},
    };
    for (const Case& c : cases) {
        GameObject* panel = Make("Panel");
        // A child of the panel, so each change of scale moves the marker as well and the component
        // sees the effect of its own last step.
        GameObject* marker = Make("TopRight", panel);
        marker->transform()->SetLocalPosition(Vector3(c.corner, c.corner, 0));
        GameObject* reference = Make("Reference");
        reference->transform()->SetPosition(Vector3(15.05f, 15.05f, 0));
        auto* fit = marker->AddComponent<game::SettingUIScale>();
        fit->_enabled = true;
        fit->scaleType = game::SettingUIScale::ScaleType::TopRight;
        fit->objectToScale = panel->transform();
        fit->referenceObjectTransform = reference->transform();
        Frames(120);
        const float settled = panel->transform()->localScale().x;
        EXPECT_NEAR(settled, c.expected, 1e-3) << c.name;
        for (int frame = 0; frame < 3; ++frame) {
            Frames(1);
            // Compared for exact equality: a component that merely stepped towards the reference
            // would swing between 1.50 and 1.51 for good.
            EXPECT_EQ(panel->transform()->localScale().x, settled) << c.name << ": it stays, without flickering";
        }
        EXPECT_LT(marker->transform()->position().x, 15.05f) << c.name;
        marker->SetActive(false);
    }
}

TEST_F(InterfaceBehavioursTest, SettingUIScaleFitsAUIPanelByItsCornerOnScreen) {
    GameObject* canvasObject = Make("Canvas");
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<engine::Canvas>();
    GameObject* panel = Make("Panel", canvasObject);
    auto* panelRect = panel->AddComponent<engine::RectTransform>();
    panelRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Centred and 1.2 screens wide, the panel has its right edge at 1.1 screens, while its top is
    // at only three quarters of the height. The corner is therefore right of the edge marker but
    // below it, and the width alone has to drive the shrinking.
    panelRect->SetSizeDelta(Vector2(engine::Screen::width() * 1.2f, engine::Screen::height() * 0.5f));
    GameObject* corner = Make("Corner", panel);
    auto* cornerRect = corner->AddComponent<engine::RectTransform>();
    // With no size and both anchors in the parent's top right corner, this is a point that follows
    // the panel's corner as it scales. The edge marker is the same kind of point on the canvas,
    // moved 10 units inwards.
    cornerRect->SetAnchors({1, 1}, {1, 1});
    cornerRect->SetSizeDelta({0, 0});
    GameObject* edge = Make("Edge", canvasObject);
    auto* edgeRect = edge->AddComponent<engine::RectTransform>();
    edgeRect->SetAnchors({1, 1}, {1, 1});
    edgeRect->SetSizeDelta({0, 0});
    edgeRect->SetAnchoredPosition({-10, -10});
    auto* fit = corner->AddComponent<game::SettingUIScale>();
    fit->_enabled = true;
    fit->scaleType = game::SettingUIScale::ScaleType::TopRight;
    fit->objectToScale = panel->transform();
    fit->referenceObjectTransform = edge->transform();
    Frames(120);
    const engine::Rect box = panelRect->screenRect();
    EXPECT_LT(box.xMax(), engine::Screen::width() - 10.0f) << "the panel wider than the screen shrank inside it";
    // One step of 0.01 moves the right edge by 0.006 of the screen width, and two percent of the
    // panel is about three such steps, so a panel that went on shrinking would fail here.
    EXPECT_GT(box.xMax(), engine::Screen::width() - 10.0f - box.width * 0.02f) << "by no more than it must";
    // The panel is scaled about its centre, so the left edge comes in as far as the right one.
    EXPECT_GT(box.xMin(), 0.0f);
}

TEST_F(InterfaceBehavioursTest, SettingUIScaleInDebugModeLogsItsPosition) {
    GameObject* marker = Make("Corner");
    marker->transform()->SetPosition(Vector3(3, 4, 0));
    // Neither a panel to scale nor a reference is set, so the debug output has to work without
    // them.
    marker->AddComponent<game::SettingUIScale>()->debugMode = true;
    Frames(1);
    bool logged = false;
    // Other lines may be logged as well, so the search wants one at Error level that contains the
    // position, with whole numbers printed without decimals.
    for (const auto& line : log().Lines())
        logged = logged || (line.level == engine::LogLevel::Error && line.text.find("Corner position (3, 4, 0)") != std::string::npos);
    EXPECT_TRUE(logged);
}

}  // namespace

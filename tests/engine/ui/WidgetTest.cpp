/*
 * Checks the UI widgets by their visible results: geometry, tints, values, events and scroll
 * positions. Tests build widgets under the fixture's canvas and, where input matters, feed it
 * through Click, UiTestDriver or pointer calls on the event system. After such direct pointer
 * calls they run Process() before reading the effect. Listeners write events into a shared
 * journal, and Take() returns its entries and leaves it empty, so a check sees just what happened
 * since the previous one. The scroll tests extend the same fixture with a clipped list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiFixture.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiTestDriver.h"

using namespace engine;

namespace uitest {
namespace {

using Strings = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so widgets and states from one test do not
// reach the next. The event system is made before the canvas.
class WidgetTest : public UiTest {
protected:
    WidgetTest() {
        MakeEventSystem();
        canvas = MakeCanvas("Canvas");
    }
    GameObject* canvas = nullptr;
};

// NaN needs its own case because it compares false with both bounds, so a clamp made of plain
// comparisons can let it through. It has to end as 0, while infinity is cut to 1 like 2.5. The
// comparison is exact, with no tolerance.
TEST_F(WidgetTest, FillAmountStaysWithinZeroAndOne) {
    struct Case {
        float set;
        float expected;
    };
    const Case cases[] = {{-1.0f, 0.0f},
                          {0.0f, 0.0f},
                          {0.25f, 0.25f},
                          {1.0f, 1.0f},
                          {2.5f, 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    auto* image = MakeImage("Bar", canvas, 0, 0, 100, 10)->GetComponent<Image>();
    for (const Case& c : cases) {
        image->SetFillAmount(c.set);
        EXPECT_EQ(image->fillAmount(), c.expected) << c.set;
    }
}

// GetGeometry() fills the two arrays and returns the number of points, in units of the image's
// rectangle, where (0, 0) is bottom left and (1, 1) top right. Radial shapes begin with the
// centre, followed by the outline in sweep order.
TEST_F(WidgetTest, FilledImagesDescribeTheirVisiblePartAsATriangleFan) {
    auto* image = MakeImage("Bar", canvas, 0, 0, 100, 100)->GetComponent<Image>();
    Vector2 pos[Image::MAX_GEOMETRY_POINTS], uv[Image::MAX_GEOMETRY_POINTS];
    struct Case {
        const char* name;
        Image::Type type;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<Vector2> expected;
    };
    using M = Image::FillMethod;
    // Origin 0 means left for Horizontal and bottom for Radial360; 1 means right, or top for
    // Vertical; 2 is the top for Radial360. Five eighths clockwise from the top is 225 degrees:
    // the sweep passes the corners at 45 and 135 degrees and ends exactly on (0, 0), which must
    // appear once, not twice. A full circle is the plain quad without a centre point.
    const Case cases[] = {
        {"simple ignores the fill",
         Image::Type::Simple,
         M::Horizontal,
         0,
         true,
         0.3f,
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"horizontal from the left",
         Image::Type::Filled,
         M::Horizontal,
         0,
         true,
         0.3f,
         {{0, 0}, {0.3f, 0}, {0.3f, 1}, {0, 1}}},
        {"horizontal from the right",
         Image::Type::Filled,
         M::Horizontal,
         1,
         true,
         0.3f,
         {{0.7f, 0}, {1, 0}, {1, 1}, {0.7f, 1}}},
        {"vertical from the top",
         Image::Type::Filled,
         M::Vertical,
         1,
         true,
         0.5f,
         {{0, 0.5f}, {1, 0.5f}, {1, 1}, {0, 1}}},
        {"empty shows nothing", Image::Type::Filled, M::Horizontal, 0, true, 0.0f, {}},
        {"a quarter clockwise from the top",
         Image::Type::Filled,
         M::Radial360,
         2,
         true,
         0.25f,
         {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}}},
        {"a quarter counterclockwise from the bottom",
         Image::Type::Filled,
         M::Radial360,
         0,
         false,
         0.25f,
         {{0.5f, 0.5f}, {0.5f, 0}, {1, 0}, {1, 0.5f}}},
        {"five eighths clockwise from the top",
         Image::Type::Filled,
         M::Radial360,
         2,
         true,
         0.5f + 1.0f / 8.0f,
         {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}}},
        {"full circle", Image::Type::Filled, M::Radial360, 0, true, 1.0f, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        image->type = c.type;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->SetFillAmount(c.amount);
        int n = image->GetGeometry(pos, uv);
        // This has to be an ASSERT: the loop below indexes expected with n, so a larger count
        // would read past the end of the vector.
        ASSERT_EQ(n, static_cast<int>(c.expected.size())) << c.name;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(pos[i].x, c.expected[i].x, 1e-4f) << c.name << " point " << i;
            EXPECT_NEAR(pos[i].y, c.expected[i].y, 1e-4f) << c.name << " point " << i;
            // The texture coordinates equal the positions, so a partial fill crops the picture
            // instead of squeezing it.
            EXPECT_NEAR(uv[i].x, c.expected[i].x, 1e-4f) << c.name << " uv " << i;
        }
    }
}

TEST_F(WidgetTest, PreserveAspectFitsTheSpriteAroundThePivot) {
    Texture2D texture(200, 100);
    std::unique_ptr<Sprite> wide = Sprite::Create(&texture, Rect(0, 0, 200, 100));
    auto* image = MakeImage("Icon", canvas, 0, 0, 100, 100)->GetComponent<Image>();
    image->sprite = wide.get();
    EXPECT_EQ(image->drawingRect(), Rect(0, 0, 1, 1)) << "stretched unless asked";
    image->preserveAspect = true;
    EXPECT_EQ(image->drawingRect(), Rect(0, 0, 1, 0.5f)) << "pivot at the bottom";
    image->rectTransform()->SetPivot({0.5f, 0.5f});
    EXPECT_EQ(image->drawingRect(), Rect(0, 0.25f, 1, 0.5f));
    EXPECT_EQ(wide->uvRect(), Rect(0, 0, 1, 1));
    std::unique_ptr<Sprite> part = Sprite::Create(&texture, Rect(50, 25, 100, 50));
    // The sprite's rectangle divided by the texture size: 50/200, 25/100, 100/200 and 50/100.
    EXPECT_EQ(part->uvRect(), Rect(0.25f, 0.25f, 0.5f, 0.5f));
}

TEST_F(WidgetTest, ButtonsTintTheirGraphicByState) {
    Button* b = MakeButton("B", canvas, 100, 100, 100, 100);
    Graphic* g = b->GetComponent<Image>();
    b->colors.highlightedColor = Color(0, 1, 0, 1);
    b->colors.pressedColor = Color(0, 0, 1, 1);
    b->colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
    // The colours above are written straight into the fields, so the state is applied once by hand
    // before the first check.
    b->UpdateVisualState();
    EXPECT_EQ(g->rendererColor(), Color::white());
    es->PointerMove(0, {150, 150});
    es->Process();
    EXPECT_EQ(g->rendererColor(), Color(0, 1, 0, 1));
    es->PointerDown(0, {150, 150});
    es->Process();
    EXPECT_EQ(g->rendererColor(), Color(0, 0, 1, 1));
    // Release and move away are handled by one Process() call, and the button must end in its
    // normal colour, not stay highlighted.
    es->PointerUp(0, {150, 150});
    es->PointerMove(0, {500, 500});
    es->Process();
    EXPECT_EQ(g->rendererColor(), Color::white());
    b->SetInteractable(false);
    // SetInteractable() shows its tint at once, without a Process() call. The group's interactable
    // further down is a plain field, so there the tint follows with the next Process().
    EXPECT_EQ(g->rendererColor(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    b->SetInteractable(true);
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->interactable = false;
    es->Process();  // the next walk of the UI shows it
    EXPECT_EQ(g->rendererColor(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(b->IsInteractable());
    b->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_TRUE(b->IsInteractable()) << "its own group ignores the one above";
}

TEST_F(WidgetTest, TogglesFlipAndAGroupKeepsExactlyOneOn) {
    GameObject* groupGo = Make("Modes", canvas);
    groupGo->AddComponent<RectTransform>();
    auto* group = groupGo->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        GameObject* go = MakeImage("T" + std::to_string(i), groupGo, 100.0f + 100.0f * i, 100, 90, 90);
        auto* t = go->AddComponent<Toggle>();
        // The start state is set without notification and before the listener exists, so setup
        // leaves nothing in the journal. T0 is the one that starts on.
        t->SetIsOnWithoutNotify(i == 0);
        GameObject* check = MakeImage("Check", go, 0, 0, 20, 20);
        // The check mark lies on top of its toggle; as a raycast target it could take the press
        // meant for the toggle.
        check->GetComponent<Image>()->raycastTarget = false;
        t->graphic = check->GetComponent<Image>();
        t->SetGroup(group);
        std::string name = go->name();
        t->onValueChanged.AddListener([name](bool on) { Journal().push_back(name + (on ? " on" : " off")); });
        toggles.push_back(t);
    }
    ASSERT_TRUE(UiTestDriver::Press("Canvas/Modes/T1"));
    // The order matters: the old toggle reports off before the new one reports on.
    EXPECT_EQ(Take(), (Strings{"T0 off", "T1 on"}));
    EXPECT_EQ(toggles[1]->graphic->rendererColor().a, 1.0f);
    EXPECT_EQ(toggles[0]->graphic->rendererColor().a, 0.0f);
    ASSERT_TRUE(UiTestDriver::Press("Canvas/Modes/T1"));
    EXPECT_EQ(Take(), Strings{}) << "the only one on stays on";
    EXPECT_TRUE(toggles[1]->isOn());

    group->allowSwitchOff = true;
    ASSERT_TRUE(UiTestDriver::Press("Canvas/Modes/T1"));
    EXPECT_EQ(Take(), Strings{"T1 off"});
    EXPECT_FALSE(group->AnyTogglesOn());

    // T2 leaves the group first, so turning T0 on afterwards must not switch it off. Both on
    // events arrive with no off event between them.
    toggles[2]->SetGroup(nullptr);
    toggles[2]->SetIsOn(true);
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(Take(), (Strings{"T2 on", "T0 on"}));
    EXPECT_TRUE(toggles[2]->isOn()) << "out of the group it is its own";
}

TEST_F(WidgetTest, SlidersFollowThePointerAndMoveTheirFillAndHandle) {
    GameObject* go = MakeImage("Volume", canvas, 100, 100, 200, 20);
    auto* slider = go->AddComponent<Slider>();
    GameObject* area = Make("Area", go);
    auto* areaRect = area->AddComponent<RectTransform>();
    // Anchors at both corners and a zero size delta make the area as large as the slider, so a
    // fraction along the area is the same fraction along the slider.
    areaRect->SetAnchors({0, 0}, {1, 1});
    areaRect->SetSizeDelta({0, 0});
    auto* fill = Make("Fill", area)->AddComponent<RectTransform>();
    auto* handle = Make("Handle", area)->AddComponent<RectTransform>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->onValueChanged.AddListener([](float v) { Journal().push_back(std::to_string(v)); });

    // The slider spans x 100 to 300, so x = 250 is (250 - 100) / 200 = 0.75 of the way, and 0.75
    // of the range 0 to 10 is 7.5.
    Click({250, 110});
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.75f);
    ASSERT_TRUE(UiTestDriver::Drag("Canvas/Volume", {-500, 0}));
    EXPECT_FLOAT_EQ(slider->value(), 0.0f) << "dragged past the start";

    slider->wholeNumbers = true;
    slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
    slider->SetValue(42.0f);
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    // Normalized 0.25 is 2.5, which whole numbers round to 3. Running right to left, the fill
    // keeps its right anchor at 1 and its left anchor moves to 1 - 0.3 = 0.7.
    slider->direction = Slider::Direction::RightToLeft;
    slider->SetNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    EXPECT_NEAR(fill->anchorMin().x, 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);
    // The listener has journalled the earlier value changes, so they are dropped before the check
    // for silence.
    Journal().clear();
    slider->SetValueWithoutNotify(5.0f);
    slider->SetValue(5.0f);
    EXPECT_EQ(Take(), Strings{}) << "no change, no event";
}

TEST_F(WidgetTest, AnOpenDropdownTakesThePointerFirst) {
    GameObject* go = MakeImage("Quality", canvas, 100, 500, 200, 40);
    auto* dropdown = go->AddComponent<Dropdown>();
    auto* caption = Make("Label", go)->AddComponent<Text>();
    caption->gameObject()->AddComponent<RectTransform>();
    dropdown->captionText = caption;
    dropdown->AddOptions({"Low", "Mid", "High"});
    MakeButton("Covered", canvas, 100, 380, 200, 40);  // under the last row of the list
    MakeButton("Aside", canvas, 400, 380, 200, 40);
    dropdown->onValueChanged.AddListener([](int v) { Journal().push_back("value " + std::to_string(v)); });
    EXPECT_EQ(caption->text(), "Low");

    ASSERT_TRUE(UiTestDriver::Press("Canvas/Quality"));
    ASSERT_TRUE(dropdown->IsExpanded());
    // Three rows of 40 hang below the dropdown's lower edge at y = 500, which gives 380 to 500.
    // Row 0 covers y 460 to 500, row 1 420 to 460 and row 2 380 to 420, so y = 410 is row 2 and y
    // = 430 is row 1.
    EXPECT_EQ(dropdown->ListScreenRect(), Rect(100, 380, 200, 120));
    EXPECT_EQ(dropdown->ItemAt({150, 410}), 2);
    es->PointerMove(EventSystem::MOUSE_POINTER_ID, {150, 430});
    es->Process();
    EXPECT_TRUE(es->IsPointerOverGameObject(EventSystem::MOUSE_POINTER_ID));
    EXPECT_EQ(es->PointerTarget(EventSystem::MOUSE_POINTER_ID), go);
    Click({150, 430});
    EXPECT_EQ(Take(), Strings{"value 1"});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(caption->text(), "Mid");

    ASSERT_TRUE(UiTestDriver::Press("Canvas/Quality"));
    Click({150, 400});
    EXPECT_EQ(Take(), Strings{"value 2"}) << "the row, not the button under it";
    ASSERT_TRUE(UiTestDriver::Press("Canvas/Quality"));
    Click({450, 400});
    EXPECT_FALSE(dropdown->IsExpanded()) << "a press elsewhere closes it";
    EXPECT_EQ(Take(), Strings{}) << "and reaches nothing else";
    Click({450, 400});
    EXPECT_EQ(Take(), Strings{"Aside.Clicked"}) << "once closed the button is there again";
    ASSERT_TRUE(UiTestDriver::Press("Canvas/Quality"));
    // The driver reports a press that was used up by closing the list as a problem, and the
    // button's click does not reach the journal.
    EXPECT_EQ(UiTestDriver::Press("Canvas/Aside").problem,
              "the list of 'Canvas/Quality' was open: the press on 'Canvas/Aside' only closed it");
    EXPECT_EQ(Take(), Strings{});

    // At y = 20 a list of 120 below would reach y = -100, so it opens from the upper edge, 20 + 40
    // = 60. Row 0 is still the top row: 60 + 120 - 40 = 140.
    go->GetComponent<RectTransform>()->SetAnchoredPosition({100, 20});
    EXPECT_EQ(dropdown->ListScreenRect(), Rect(100, 60, 200, 120)) << "no room below: above it";
    EXPECT_EQ(dropdown->ItemScreenRect(0), Rect(100, 140, 200, 40));

    // Index 7 does not exist among three options and the value reads 2, the last one. Clearing the
    // options resets the value to 0 and empties the caption.
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text(), "");
}

class ScrollRectTest : public WidgetTest {
protected:
    // A 200x200 viewport at (100, 100) showing the top of a 200x600 list of rows.
    ScrollRectTest() {
        GameObject* view = MakeImage("List", canvas, 100, 100, 200, 200);
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        GameObject* contentGo = Make("Content", view);
        content = contentGo->AddComponent<RectTransform>();
        // The content is stretched across the viewport's width and hangs from its top edge with
        // the pivot at its own top. An anchored y of 0 therefore shows the start of the list, and
        // 600 - 200 = 400 shows its end.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 600});
        for (int i = 0; i < 6; ++i) MakeButton("Row" + std::to_string(i), contentGo, 0, 500.0f - 100.0f * i, 200, 100);
        scroll->content = content;
        scroll->horizontal = false;
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

// The normalized position runs the other way from the anchored y: 1 is the top and 0 the end. A
// drag of 150 gives 1 - 150/400 = 0.625.
TEST_F(ScrollRectTest, DraggingMovesTheContentWithinItsBoundsAndRowsGiveUpTheirPress) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    ASSERT_TRUE(UiTestDriver::Drag("Canvas/List/Content/Row0", {30, 150}));
    EXPECT_EQ(Take(), Strings{}) << "a drag is no click";
    EXPECT_NEAR(content->anchoredPosition().y, 150.0f, 1e-3f);
    EXPECT_NEAR(content->anchoredPosition().x, 0.0f, 1e-3f) << "vertical only";
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.625f, 1e-4f);
    // With the content moved up by 150, Row2 covers y 150 to 250 on screen, so it lies inside the
    // viewport and can be grabbed. The 1000 units are cut to the end at 400.
    ASSERT_TRUE(UiTestDriver::Drag("Canvas/List/Content/Row2", {0, 1000}));
    EXPECT_NEAR(content->anchoredPosition().y, 400.0f, 1e-3f) << "stops at the end";
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    scroll->SetVerticalNormalizedPosition(1.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
    es->PointerScroll(EventSystem::MOUSE_POINTER_ID, {150, 150}, {0, -2});
    es->Process();
    EXPECT_NEAR(content->anchoredPosition().y, 2 * scroll->scrollSensitivity, 1e-3f) << "the wheel towards the user";
}

TEST_F(ScrollRectTest, RowsOutsideTheViewportCanNeitherBeSeenNorPressed) {
    // Row2 lies just below the viewport, at y 0..100 on screen.
    UiPressResult r = UiTestDriver::Press("Canvas/List/Content/Row2");
    EXPECT_FALSE(r);
    EXPECT_EQ(Take(), Strings{});
    Click({150, 150});
    EXPECT_EQ(Take(), Strings{"Row1.Clicked"});
    es->Process();
    // Starts as false, so the test also fails if Row2 is absent from the draw list. The row is
    // still listed, but marked as clipped to the viewport.
    bool clipped = false;
    for (const UiDrawItem& item : es->drawList().Items())
        if (item.graphic->name() == "Row2") clipped = item.clipped && item.clipRect == Rect(100, 100, 200, 200);
    EXPECT_TRUE(clipped);
}

}  // namespace
}  // namespace uitest

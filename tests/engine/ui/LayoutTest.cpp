/*
 * Checks how anchors, pivots, offsets and canvas scaling become rectangles in screen pixels, with
 * the origin at the bottom left. The tests start at 1280x720, where the canvas scale is 1, and
 * 1920x1080 makes it 1.5, so most expected values can be worked out by hand. No test asks for a
 * refresh: reading screenRect after a change to the screen, a parent or the box itself has to give
 * the new result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/core/Application.h"
#include "engine/math/Quaternion.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace uitest {
namespace {

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

struct Placement {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect at720;   // expected on 1280x720
    Rect at1080;  // expected on 1920x1080
};

// For the first row, the anchor is the corner (1280, 720), the position moves the pivot to (1260,
// 700), and the size of 100 by 50 extends down and left from there to (1160, 650). Both screens
// have the same shape, so the second rectangle is the first times 1.5. For stretched boxes
// sizeDelta is added to the anchored span: 1280 - 40 = 1240. Tests use entries 2 and 4 by index,
// so new rows belong at the end.
const Placement PLACEMENTS[] = {
    {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 50}, {1160, 650, 100, 50}, {1740, 975, 150, 75}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {200, 100}, {10, 10, 200, 100}, {15, 15, 300, 150}},
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {300, 200},
     {490, 260, 300, 200},
     {735, 390, 450, 300}},
    {"top bar stretched across", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 640, 1280, 80}, {0, 960, 1920, 120}},
    // offsetMin (10, 20), offsetMax (-30, -40) as position and size
    {"panel stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-10, -10},
     {-40, -60},
     {10, 20, 1240, 660},
     {15, 30, 1860, 990}},
};

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, AnchoredAndStretchedBoxesLandWhereTheyShouldAtBothScreenSizes) {
    GameObject* canvas = MakeCanvas("Canvas");
    std::vector<RectTransform*> rects;
    for (const Placement& p : PLACEMENTS) {
        auto* rt = Make(p.name, canvas)->AddComponent<RectTransform>();
        rt->SetAnchors(p.anchorMin, p.anchorMax);
        rt->SetPivot(p.pivot);
        rt->SetAnchoredPosition(p.anchoredPosition);
        rt->SetSizeDelta(p.sizeDelta);
        rects.push_back(rt);
    }
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 1.0f);
    for (size_t i = 0; i < rects.size(); ++i)
        ExpectRect(rects[i]->screenRect(), PLACEMENTS[i].at720, PLACEMENTS[i].name);

    // The boxes are not touched again, so the new rectangles come from the changed screen alone.
    Screen::SetSize(1920, 1080);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 1.5f);
    for (size_t i = 0; i < rects.size(); ++i)
        ExpectRect(rects[i]->screenRect(), PLACEMENTS[i].at1080, PLACEMENTS[i].name);
    // Canvas units stay the same: only the mapping to pixels changed.
    ExpectRect(rects[2]->rect(), {-150, -100, 300, 200}, "centred, own units");
    ExpectRect(canvas->GetComponent<RectTransform>()->screenRect(), {0, 0, 1920, 1080}, "canvas");
}

TEST_F(LayoutTest, MarginsSetThroughOffsetsMatchTheirPositionAndSize) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* rt = Make("Panel", canvas)->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // The size is offsetMax minus offsetMin, (-40, -60), and with a centred pivot the position is
    // their midpoint, (-10, -10). Those are the values in the table's margin row.
    ExpectRect(rt->screenRect(), PLACEMENTS[4].at720, "offsets");
    EXPECT_FLOAT_EQ(rt->offsetMin().x, 10.0f);
    EXPECT_FLOAT_EQ(rt->offsetMax().y, -40.0f);
}

TEST_F(LayoutTest, ScaleFactorBlendsWidthAndHeightOnALogScale) {
    struct Case {
        int w, h;
        CanvasScaleMode mode;
        float match;
        float expected;
    };
    // A width of 2560 is twice the reference and 720 equals it, so match 0 gives 2, match 1 gives
    // 1, and 0.5 gives the square root of 2. On a log scale, half and double cancel out: 640x1440
    // gives exactly 1, where a plain average would give 1.25. The empty screen has no usable
    // logarithm, so there only a finite, positive factor is required, marked by -1.
    const Case cases[] = {
        {1280, 720, CanvasScaleMode::ScaleWithScreenSize, 0.0f, 1.0f},
        {2560, 720, CanvasScaleMode::ScaleWithScreenSize, 0.0f, 2.0f},
        {2560, 720, CanvasScaleMode::ScaleWithScreenSize, 1.0f, 1.0f},
        {2560, 720, CanvasScaleMode::ScaleWithScreenSize, 0.5f, std::sqrt(2.0f)},
        {640, 1440, CanvasScaleMode::ScaleWithScreenSize, 0.5f, 1.0f},
        {2560, 720, CanvasScaleMode::ConstantPixelSize, 0.5f, 2.0f},  // constantScaleFactor 2
        {0, 0, CanvasScaleMode::ScaleWithScreenSize, 0.5f, -1.0f},    // any finite factor above 0
    };
    auto* canvas = MakeCanvas("Canvas")->GetComponent<Canvas>();
    canvas->constantScaleFactor = 2.0f;
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        canvas->uiScaleMode = c.mode;
        canvas->matchWidthOrHeight = c.match;
        float s = canvas->scaleFactor();
        if (c.expected < 0.0f) {
            EXPECT_TRUE(std::isfinite(s) && s > 0.0f) << c.w << "x" << c.h;
        } else {
            EXPECT_NEAR(s, c.expected, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
        }
    }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsBoxAndRefreshWhenAnythingAboveChanges) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = Make("Panel", canvas);
    auto* panelRect = panel->AddComponent<RectTransform>();
    panelRect->SetSizeDelta({300, 200});
    auto* child = Make("Label", panel)->AddComponent<RectTransform>();
    child->SetAnchors({0, 1}, {0, 1});
    child->SetPivot({0, 1});
    child->SetAnchoredPosition({5, -5});
    child->SetSizeDelta({50, 20});
    // The panel's top left corner is at (490, 460). The label's pivot sits 5 in and 5 down, at
    // (495, 455), and its height of 20 brings the bottom to 435.
    ExpectRect(child->screenRect(), {495, 435, 50, 20}, "720");
    uint32_t version = child->layoutVersion();
    // Reading alone must not raise the version, or code that compares versions would see a change
    // every time.
    child->screenRect();
    EXPECT_EQ(child->layoutVersion(), version) << "nothing changed";

    Screen::SetSize(1920, 1080);
    ExpectRect(child->screenRect(), {742.5f, 652.5f, 75, 30}, "1080");
    EXPECT_NE(child->layoutVersion(), version);

    panelRect->SetAnchoredPosition({100, 0});
    // 100 canvas units are 150 pixels at scale 1.5.
    ExpectRect(child->screenRect(), {892.5f, 652.5f, 75, 30}, "parent moved");
    panelRect->SetSizeDelta({400, 200});
    // The panel grows by 100 around its centre, so its left edge, and the label with it, moves 50
    // units or 75 pixels to the left.
    ExpectRect(child->screenRect(), {817.5f, 652.5f, 75, 30}, "parent grew");
    panel->transform()->SetLocalScale({2, 2, 1});
    // The panel's pivot is at (1110, 540) in pixels. The label starts 195 units left of it and 75
    // above, and both distances are multiplied by 2 and by 1.5: 1110 - 585 = 525 and 540 + 225 =
    // 765.
    ExpectRect(child->screenRect(), {525, 765, 150, 60}, "parent scaled");
}

TEST_F(LayoutTest, ReparentingMovesAChildIntoItsNewParentsBox) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* left = MakeImage("Left", canvas, 0, 0, 100, 100);
    GameObject* right = MakeImage("Right", canvas, 500, 300, 100, 100);
    GameObject* dot = MakeImage("Dot", left, 10, 10, 5, 5);
    ExpectRect(dot->GetComponent<RectTransform>()->screenRect(), {10, 10, 5, 5}, "under left");
    // False keeps the local values instead of the place on screen, so the offset of (10, 10) now
    // counts from Right's corner at (500, 300).
    dot->transform()->SetParent(right->transform(), false);
    ExpectRect(dot->GetComponent<RectTransform>()->screenRect(), {510, 310, 5, 5}, "under right");
}

TEST_F(LayoutTest, ACanvasObjectWithoutRectTransformStillFramesItsChildren) {
    GameObject* canvasGo = Make("Canvas");
    // The Canvas has to supply the frame and the scale by itself here, since its object has no box
    // of its own.
    canvasGo->AddComponent<Canvas>();
    GameObject* box = MakeImage("Box", canvasGo, 10, 10, 200, 100);
    Screen::SetSize(1920, 1080);
    ExpectRect(box->GetComponent<RectTransform>()->screenRect(), {15, 15, 300, 150}, "scaled by the canvas");
}

TEST_F(LayoutTest, RotationAndScaleApplyAroundThePivotAndHitTestingFollowsThem) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* rt = Make("Needle", canvas)->AddComponent<RectTransform>();
    rt->SetSizeDelta({100, 50});
    rt->transform()->SetLocalScale({2, 2, 1});
    ExpectRect(rt->screenRect(), {540, 310, 200, 100}, "scaled");
    rt->transform()->SetLocalScale({1, 1, 1});
    rt->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    // After a quarter turn, screenRect is the upright box around the result, so width and height
    // trade places around the centre (640, 360).
    ExpectRect(rt->screenRect(), {615, 310, 50, 100}, "turned a quarter");
    EXPECT_NEAR(rt->screenRotation(), 90.0f, 1e-3f);
    // 40 pixels to the right lay inside the unturned box but is beyond the new half width of 25.
    // 40 pixels up is now within the half height of 50.
    EXPECT_FALSE(rt->ContainsScreenPoint({680, 360}));
    EXPECT_TRUE(rt->ContainsScreenPoint({640, 400}));
    Vector3 pivot = rt->position();
    EXPECT_NEAR(pivot.x, 640.0f, 1e-3f);
    EXPECT_NEAR(pivot.y, 360.0f, 1e-3f);
    // Squashed flat (a card turned edge-on): nothing to hit, nothing breaks.
    rt->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(rt->ContainsScreenPoint({645, 360}));
}

TEST_F(LayoutTest, SizeWithCurrentAnchorsSetsTheSpanWhateverTheAnchors) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* rt = Make("Bar", canvas)->AddComponent<RectTransform>();
    // The horizontal anchors span half the screen, 640 units, so a width of 100 needs a sizeDelta
    // of -540. The vertical anchors coincide, so there the size is the delta itself.
    rt->SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f});
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 30);
    EXPECT_NEAR(rt->rect().width, 100.0f, 1e-3f);
    EXPECT_NEAR(rt->rect().height, 30.0f, 1e-3f);
}

TEST_F(LayoutTest, ReadingTheLayoutAllocatesNothingEvenWhenItChanges) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeImage("Panel", canvas, 100, 100, 400, 300);
    auto* leaf = MakeImage("Leaf", panel, 10, 10, 50, 50)->GetComponent<RectTransform>();
    // Both screen sizes are laid out once before counting, so allocations of a first layout do not
    // count.
    leaf->screenRect();
    Screen::SetSize(1920, 1080);
    leaf->screenRect();
    testsupport::AllocationScope scope;
    float sum = 0.0f;
    for (int i = 0; i < 100; ++i) {
        // Screen size and panel position change in each round, so the reads cannot be answered
        // from an earlier layout.
        Screen::SetSize(i % 2 ? 1280 : 1920, i % 2 ? 720 : 1080);
        panel->GetComponent<RectTransform>()->SetAnchoredPosition({static_cast<float>(i), 0});
        sum += leaf->screenRect().x + leaf->screenRect().width;
    }
    EXPECT_EQ(scope.Count(), 0u);
    // Gives the rectangles read in the loop a visible use.
    EXPECT_GT(sum, 0.0f);
}

}  // namespace
}  // namespace uitest

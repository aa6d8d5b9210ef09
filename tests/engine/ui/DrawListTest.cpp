/*
 * Checks what UiDrawList collects from a scene: the order of graphics within and across canvases,
 * the alpha inherited from canvas groups, and the reuse of memory between builds. A list is a
 * snapshot, so the tests call Build again after each change before they look at it.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace uitest {
namespace {

using Strings = std::vector<std::string>;

Strings Names(const UiDrawList& list) {
    Strings out;
    for (const UiDrawItem& item : list.Items()) out.push_back(item.graphic->name());
    return out;
}

class DrawListTest : public UiTest {};

TEST_F(DrawListTest, GraphicsComeBackToFrontByCanvasOrderThenHierarchy) {
    // Created first but with the higher order, so H has to come last. Within Back, an object
    // precedes its children and a whole subtree precedes the next sibling: B1, B1a, Popup, P1,
    // then B2.
    GameObject* hud = MakeCanvas("Hud", 1);
    GameObject* back = MakeCanvas("Back", 0);
    MakeImage("H", hud, 0, 0, 10, 10);
    GameObject* b1 = MakeImage("B1", back, 0, 0, 10, 10);
    MakeImage("B1a", b1, 0, 0, 10, 10);
    GameObject* b2 = MakeImage("B2", back, 0, 0, 10, 10);
    GameObject* popup = MakeImage("Popup", b1, 0, 0, 10, 10);
    MakeImage("P1", popup, 0, 0, 10, 10);
    UiDrawList list;
    list.Build();
    EXPECT_EQ(Names(list), (Strings{"B1", "B1a", "Popup", "P1", "B2", "H"}));
    ASSERT_EQ(list.Canvases().size(), 2u);
    EXPECT_EQ(list.Canvases()[0], back->GetComponent<Canvas>());

    auto* lifted = popup->AddComponent<Canvas>();
    // With its own order of 2, Popup leaves its place in Back and takes P1 along, past Hud's order
    // of 1.
    lifted->overrideSorting = true;
    lifted->sortingOrder = 2;
    list.Build();
    EXPECT_EQ(Names(list), (Strings{"B1", "B1a", "B2", "H", "Popup", "P1"}));
    EXPECT_EQ(list.Items().back().canvas, lifted);

    lifted->overrideSorting = false;
    // A disabled canvas hides its subtree: Popup and P1 vanish instead of falling back to their
    // place in Back.
    lifted->SetEnabled(false);
    b2->GetComponent<Image>()->SetEnabled(false);
    b1->transform()->Find("B1a")->gameObject()->SetActive(false);
    list.Build();
    EXPECT_EQ(Names(list), (Strings{"B1", "H"})) << "switched-off canvas, graphic and object";

    b1->AddComponent<Text>();  // a second graphic on one object, after the first
    b2->GetComponent<Image>()->SetEnabled(true);
    Make("Loose", back)->AddComponent<Image>();  // no RectTransform: nowhere to draw
    list.Build();
    EXPECT_EQ(Names(list), (Strings{"B1", "B1", "B2", "H"}));
    EXPECT_EQ(list.Items()[1].graphic->kind(), GraphicKind::Text);
}

TEST_F(DrawListTest, GroupAlphaMultipliesDownTheHierarchyUnlessAGroupIgnoresItsParents) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeImage("Panel", canvas, 0, 0, 100, 100);
    GameObject* icon = MakeImage("Icon", panel, 0, 0, 10, 10);
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    icon->AddComponent<CanvasGroup>()->alpha = 0.5f;
    icon->GetComponent<Image>()->color = Color(1, 0, 0, 0.8f);
    icon->GetComponent<Image>()->SetRendererColor(Color(1, 1, 1, 0.5f));
    UiDrawList list;
    list.Build();
    ASSERT_EQ(list.Items().size(), 2u);
    EXPECT_FLOAT_EQ(list.Items()[0].alpha, 0.5f);
    EXPECT_FLOAT_EQ(list.Items()[1].alpha, 0.25f);
    // Colour 0.8, renderer colour 0.5 and group alpha 0.25 multiply to 0.1. The item's own alpha
    // holds only the group part, 0.5 times 0.5.
    EXPECT_FLOAT_EQ(list.Items()[1].color().a, 0.8f * 0.5f * 0.25f);
    EXPECT_FLOAT_EQ(list.Items()[1].color().r, 1.0f);
    icon->GetComponent<CanvasGroup>()->ignoreParentGroups = true;
    list.Build();
    EXPECT_FLOAT_EQ(list.Items()[1].alpha, 0.5f);
}

TEST_F(DrawListTest, RebuildingASteadySceneAllocatesNothing) {
    GameObject* canvas = MakeCanvas("Canvas");
    for (int i = 0; i < 50; ++i) {
        GameObject* row = MakeImage("Row" + std::to_string(i), canvas, 0, 10.0f * i, 100, 10);
        MakeImage("Icon", row, 0, 0, 10, 10);
        row->AddComponent<Button>();
    }
    UiDrawList list;
    // The first build may allocate while the list grows, so it runs before counting starts.
    list.Build();
    testsupport::AllocationScope scope;
    for (int i = 0; i < 10; ++i) list.Build();
    EXPECT_EQ(scope.Count(), 0u);
    // 50 rows with one icon each. The point (5, 5) below lies inside the first row.
    EXPECT_EQ(list.Items().size(), 100u);
    EXPECT_NE(list.Raycast({5, 5}), nullptr);
}

}  // namespace
}  // namespace uitest

/*
 * Builds UI screens from JSON text and checks the resulting components, their layout on screen and
 * the errors reported for bad content. Load runs the text through an ObjectBuilder into the active
 * scene and hands back the LoadResult, and the tests then look the objects up by path with
 * UiTestDriver. One test loads a valid screen and reads its fields back, and the other loads a
 * broken one and expects messages that name the exact place.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "engine/content/ArtRegistry.h"
#include "engine/content/LoadResult.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Application.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"

using namespace engine;

namespace uitest {
namespace {

// Makes a sprite available to content under the key uitest/heart. Its 64 by 32 texture is what the
// sprite's rect is checked against below.
TR_REGISTER_ART(UiTestHeart, "uitest/heart") {
    auto texture = std::make_unique<Texture2D>(64, 32, "heart");
    return Sprite::Create(std::move(texture), "heart");
}

class UiContentTest : public UiTest {
protected:
    // The text must be a JSON array of root objects, and malformed JSON throws from parse. Each
    // root is built under the path objects/index, which is where the /objects/0 in the error
    // messages comes from. References are resolved once all roots exist. Then the roots are either
    // released into the scene or, after any error, destroyed together, so a failed load leaves no
    // half-built screen.
    LoadResult Load(const char* text) {
        nlohmann::json roots = nlohmann::json::parse(text);
        LoadResult result;
        ObjectBuilder builder("ui.json", runtime().ActiveScene(), ObjectBuilder::PathMode::Scene, result);
        for (size_t i = 0; i < roots.size(); ++i)
            builder.BuildRoot(roots[i], {"objects", std::to_string(i)}, "GameObject");
        builder.ResolveReferences();
        if (result.ok())
            builder.ReleaseRoots();
        else
            builder.DestroyBuilt();
        return result;
    }
};

// The numbers in the content stand for enum values, and the checks show which: type 1 is Filled,
// fillMethod 2 is Radial360, fontStyle 1 is bold and alignment 4 is MiddleCenter. Colours given
// without alpha, as a hex string or as three numbers, come out with alpha 1.
TEST_F(UiContentTest, AScreenLaidOutInContentHasItsFieldsAndLandsWhereItSays) {
    LoadResult r = Load(R"([
      {"name": "Canvas", "components": [
         {"type": "Canvas",
          "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 1, "sortingOrder": 3}}],
       "children": [
         {"name": "Lives", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                                 "anchoredPosition": [20, -20], "sizeDelta": [64, 32]}},
            {"type": "Image", "fields": {"sprite": {"art": "uitest/heart"}, "color": "#FF0000",
                                         "type": 1, "fillMethod": 2, "fillOrigin": 2, "fillAmount": 1.7}}]},
         {"name": "Speed", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [200, 50]}},
            {"type": "Text", "fields": {"text": "0", "fontSize": 36, "fontStyle": 1, "alignment": 4,
                                        "resizeTextForBestFit": true, "raycastTarget": false}}]},
         {"name": "Pause", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1]}},
            {"type": "Image"},
            {"type": "Button", "fields": {"interactable": false,
                                          "colors": {"pressedColor": [0, 0, 1], "colorMultiplier": 2}}}]}
       ]}
    ])");
    // A failed load destroys what it built, so the lookups below make sense only after this. The
    // message prints the reported lines.
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.Lines());
    auto* canvas = UiTestDriver::Find<Canvas>("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 3);
    auto* lives = UiTestDriver::Find<Image>("Canvas/Lives");
    ASSERT_NE(lives, nullptr);
    ASSERT_NE(lives->sprite.Get(), nullptr);
    EXPECT_EQ(lives->sprite->name(), "heart");
    EXPECT_EQ(lives->sprite->rect, Rect(0, 0, 64, 32));
    EXPECT_EQ(lives->color, Color(1, 0, 0, 1));
    EXPECT_EQ(lives->type, Image::Type::Filled);
    EXPECT_EQ(lives->fillMethod, Image::FillMethod::Radial360);
    EXPECT_EQ(lives->fillAmount(), 1.0f) << "clamped when read from content too";
    auto* speed = UiTestDriver::Find<Text>("Canvas/Speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->text(), "0");
    EXPECT_EQ(speed->fontSize, 36);
    EXPECT_TRUE(speed->bold());
    EXPECT_EQ(speed->alignment, TextAnchor::MiddleCenter);
    EXPECT_TRUE(speed->resizeTextForBestFit);
    EXPECT_FALSE(speed->raycastTarget);
    auto* pause = UiTestDriver::Find<Button>("Canvas/Pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->interactable());
    EXPECT_EQ(pause->colors.pressedColor, Color(0, 0, 1, 1));
    EXPECT_EQ(pause->colors.colorMultiplier, 2.0f);
    // The button is loaded with interactable false, so its image shows the disabled colour times
    // the colorMultiplier of 2. No frame has been run since Load, so the tint must be there right
    // away.
    EXPECT_EQ(pause->GetComponent<Image>()->rendererColor(), pause->colors.disabledColor * 2.0f)
        << "shown disabled from the start";

    // Matching the height on a taller screen: 720 units fill 1440 pixels.
    Screen::SetSize(1280, 1440);
    // The scale is 1440 / 720 = 2. Lives hangs from the top-left corner, so its offset of 20 units
    // becomes 40 px and its size 128 by 64 px. Rects are measured from the bottom, which puts its
    // lower edge at 1440 - 40 - 64 = 1336.
    EXPECT_EQ(UiTestDriver::Find<RectTransform>("Canvas/Lives")->screenRect(), Rect(40, 1440 - 40 - 64, 128, 64));
    // The content gives Pause no size, so this also checks the default of 100 by 100 units, which
    // is 200 px at scale 2.
    EXPECT_EQ(UiTestDriver::Find<RectTransform>("Canvas/Pause")->screenRect(), Rect(1280 - 200, 1440 - 200, 200, 200));
}

// One load has to report all four mistakes, so the builder must carry on after the first. The
// numbers in a path are positions in the arrays: components/1 is the Image, the second component
// of A.
TEST_F(UiContentTest, MistakesInAScreenAreReportedWithTheirPlace) {
    LoadResult r = Load(R"([
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
         {"name": "A", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 1, 2]}},
            {"type": "Image", "fields": {"sprite": {"art": "uitest/no-such-art"}, "fillAmount": "full"}},
            {"type": "Text", "fields": {"size": 3}}]}]}
    ])");
    EXPECT_TRUE(
        r.Contains("ui.json: /objects/0/children/0/components/0/fields/anchorMin: expected an array of 2 numbers"))
        << ::testing::PrintToString(r.Lines());
    EXPECT_TRUE(r.Contains("ui.json: /objects/0/children/0/components/1/fields/fillAmount: expected a number"));
    EXPECT_TRUE(r.Contains("ui.json: /objects/0/children/0/components/2/fields/size: unknown field 'size' of Text"))
        << ::testing::PrintToString(r.Lines());
    // For the unknown art, the test asks just that some line names the sprite field and leaves the
    // wording of the message open.
    bool artNamed = false;
    for (const std::string& line : r.Lines())
        artNamed = artNamed || line.find("/components/1/fields/sprite") != std::string::npos;
    EXPECT_TRUE(artNamed) << ::testing::PrintToString(r.Lines());
    EXPECT_EQ(UiTestDriver::Find("Canvas"), nullptr) << "nothing of a broken screen stays";
}

}  // namespace
}  // namespace uitest

/*
 * Draws small canvases in a real window and checks the pixels that come back, for images, sprites,
 * material textures, text, canvas scaling and an open drop-down list. The fixture supplies a black
 * background and helpers that build a canvas and boxes on it. A test sets up its components, calls
 * Draw and then samples that frame, so a changed property shows only after another Draw. Pixel
 * coordinates start at the lower-left corner with y up, like the boxes' own. Line breaking is
 * checked apart from this, on the lines that the renderer's layout returns.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "desktop/ImGuiLayer.h"
#include "desktop/UiRenderer.h"
#include "desktop/WindowFixture.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

using namespace engine;
using desktop::UiRenderer;
using desktoptest::Near;

namespace {

class UiRendererTest : public desktoptest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the window is used.
        if (IsSkipped() || HasFatalFailure()) return;
        MakeCamera({0, 0, 0}, {0, 0, 0}, Color(0, 0, 0));
    }
    // In the default mode a unit is one pixel, so the numbers given to Box can be read as pixels.
    GameObject* MakeCanvas(CanvasScaleMode mode = CanvasScaleMode::ConstantPixelSize) {
        GameObject* go = Make("Canvas");
        go->AddComponent<RectTransform>();
        auto* canvas = go->AddComponent<Canvas>();
        canvas->uiScaleMode = mode;
        canvas->referenceResolution = {WIDTH * 2.0f, HEIGHT * 2.0f};
        return go;
    }
    // A box anchored to the lower-left corner, in canvas units.
    GameObject* Box(const char* name, GameObject* parent, float x, float y, float w, float h) {
        GameObject* go = Make(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        // With both anchors and the pivot at the lower-left corner, the position is the box's own
        // corner and the size delta its full size: 10, 10, 30, 20 covers x 10 to 40 and y 10 to
        // 30.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({x, y});
        rt->SetSizeDelta({w, h});
        return go;
    }
    // Pixels of the last frame inside [x0, x1) x [y0, y1) brighter than the background.
    int Lit(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Color32 c = Pixel(x, y);
                // The comparison adds 0 or 1. The sum runs to 765, so a pixel counts from a mean
                // just above 50 a channel, which leaves out the faintest edges of glyphs.
                n += c.r + c.g + c.b > 150;
            }
        return n;
    }
    // Images are given plain pointers to these sprites, so the vector keeps them alive for as long
    // as frames are drawn.
    std::vector<std::unique_ptr<Sprite>> sprites;
};

TEST_F(UiRendererTest, ImagesFillTheirRectsInTheirColour) {
    GameObject* canvas = MakeCanvas();
    Box("Red", canvas, 10, 10, 30, 20)->AddComponent<Image>()->color = Color::red();
    auto* blue = Box("Blue", canvas, 50, 30, 20, 20)->AddComponent<Image>();
    blue->color = Color::blue();
    Draw();
    EXPECT_TRUE(Near(Pixel(25, 20), Color::red()));
    EXPECT_TRUE(Near(Pixel(60, 40), Color::blue()));
    EXPECT_TRUE(Near(Pixel(5, 5), Color(0, 0, 0))) << "outside every image";
    // This pixel lies in the gap between the red box, which ends at x 40, and the blue one, which
    // starts at 50.
    EXPECT_TRUE(Near(Pixel(45, 20), Color(0, 0, 0)));
    EXPECT_EQ(app().uiRenderer().lastItemCount(), 2);

    // Half transparent over black, and a later sibling over an earlier one.
    blue->color = Color(0, 0, 1, 0.5f);
    Box("Green", canvas, 20, 15, 10, 10)->AddComponent<Image>()->color = Color::green();
    Draw();
    // Blue at alpha 0.5 over black gives 0.5 * 1 + 0.5 * 0 = 0.5; the tolerance of 4 allows for
    // rounding in the blend.
    EXPECT_TRUE(Near(Pixel(60, 40), Color(0, 0, 0.5f), 4));
    EXPECT_TRUE(Near(Pixel(25, 20), Color::green()));
}

TEST_F(UiRendererTest, FilledImagesShowTheirFillAmount) {
    GameObject* canvas = MakeCanvas();
    auto* bar = Box("Bar", canvas, 8, 20, 80, 10)->AddComponent<Image>();
    bar->color = Color::white();
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    struct Case {
        float amount;
        int origin;
        int litColumns;  // of the 80
        bool fromLeft;
    };
    for (const Case& c :
         {Case{1.0f, 0, 80, true}, Case{0.25f, 0, 20, true}, Case{0.5f, 1, 40, false}, Case{0.0f, 0, 0, true}}) {
        SCOPED_TRACE(::testing::Message() << "fill " << c.amount << " from " << c.origin);
        bar->SetFillAmount(c.amount);
        bar->fillOrigin = c.origin;
        Draw();
        int lit = 0;
        // The bar covers x 8 to 88 and y 20 to 30, so row 25 crosses its middle. A fill of 0.25
        // lights 0.25 * 80 = 20 columns.
        for (int x = 8; x < 88; ++x) lit += Pixel(x, 25).r > 128;
        EXPECT_NEAR(lit, c.litColumns, 1);
        // Only a partial fill has one lit and one dark end. Origin 1 fills from the right: at 0.5
        // columns 48 to 87 are lit, so 86 is bright and 9 is dark.
        if (c.litColumns > 0 && c.litColumns < 80) {
            EXPECT_EQ(Pixel(c.fromLeft ? 9 : 86, 25).r > 128, true);
            EXPECT_EQ(Pixel(c.fromLeft ? 86 : 9, 25).r > 128, false);
        }
    }
}

TEST_F(UiRendererTest, SpritesShowTheirPartOfTheTextureTheRightWayUp) {
    // Bottom row: red, green; top row: blue, white.
    Texture2D* t = MakeTexture(2, 2);
    // Point filtering keeps each texel a flat block of 20 by 20 pixels in the first box, without
    // blending between colours.
    t->SetFilterMode(FilterMode::Point);
    t->SetPixel(0, 0, Color::red());
    t->SetPixel(1, 0, Color::green());
    t->SetPixel(0, 1, Color::blue());
    t->SetPixel(1, 1, Color::white());
    t->Apply();
    GameObject* canvas = MakeCanvas();
    auto* whole = Box("Whole", canvas, 0, 0, 40, 40)->AddComponent<Image>();
    sprites.push_back(Sprite::Create(t, Rect(0, 0, 2, 2)));
    whole->sprite = sprites.back().get();
    auto* part = Box("Part", canvas, 50, 0, 40, 40)->AddComponent<Image>();
    // Picks the white top right texel alone. If the rectangle were ignored, the whole texture
    // would fill the box and the sample at (60, 10) would be red.
    sprites.push_back(Sprite::Create(t, Rect(1, 1, 1, 1)));
    part->sprite = sprites.back().get();
    Draw();
    EXPECT_TRUE(Near(Pixel(10, 10), Color::red()));
    EXPECT_TRUE(Near(Pixel(30, 10), Color::green()));
    EXPECT_TRUE(Near(Pixel(10, 30), Color::blue()));
    EXPECT_TRUE(Near(Pixel(30, 30), Color::white()));
    EXPECT_TRUE(Near(Pixel(60, 10), Color::white())) << "the sprite's rectangle only";
    EXPECT_TRUE(Near(Pixel(80, 30), Color::white()));
}

TEST_F(UiRendererTest, AnImagesMaterialTextureIsDrawnThroughItsOffsetAndScale) {
    // Bottom row red, top row blue, repeating: a shifted offset swaps which half shows which.
    Texture2D* t = MakeTexture(1, 2);
    t->SetFilterMode(FilterMode::Point);
    t->SetPixel(0, 0, Color::red());
    t->SetPixel(0, 1, Color::blue());
    t->Apply();
    Material* pattern = MakeMaterial("Unlit", Color::white());
    pattern->SetMainTexture(t);
    GameObject* canvas = MakeCanvas();
    Texture2D* green = MakeTexture(1, 1);
    green->SetPixel(0, 0, Color::green());
    green->Apply();
    // Green appears nowhere in the pattern, so it shows at once whether the sprite or the
    // material's texture was drawn.
    sprites.push_back(Sprite::Create(green, Rect(0, 0, 1, 1)));
    auto* image = Box("Pattern", canvas, 0, 0, 40, 40)->AddComponent<Image>();
    image->sprite = sprites.back().get();
    image->material = pattern;
    Draw();
    EXPECT_TRUE(Near(Pixel(20, 10), Color::red())) << "the material's texture, not the sprite's";
    EXPECT_TRUE(Near(Pixel(20, 30), Color::blue()));

    // Pixel row 10 of 40 is at v 0.25, which moves to 0.75, the blue half. Row 30 goes from 0.75
    // to 1.25 and wraps to 0.25, the red half.
    pattern->SetMainTextureOffset(Vector2(0.0f, 0.5f));
    Draw();
    EXPECT_TRUE(Near(Pixel(20, 10), Color::blue())) << "the offset moves the pattern along v, wrapping";
    EXPECT_TRUE(Near(Pixel(20, 30), Color::red()));

    pattern->SetMainTextureOffset(Vector2(0.0f, 0.0f));
    // Twice the v range over 40 pixels makes bands 10 pixels high: row 25 is at about v 1.25,
    // which wraps back to red.
    pattern->SetMainTextureScale(Vector2(1.0f, 2.0f));
    Draw();
    EXPECT_TRUE(Near(Pixel(20, 5), Color::red())) << "the scale repeats it";
    EXPECT_TRUE(Near(Pixel(20, 15), Color::blue()));
    EXPECT_TRUE(Near(Pixel(20, 25), Color::red()));

    pattern->SetMainTexture(nullptr);
    Draw();
    EXPECT_TRUE(Near(Pixel(20, 20), Color::green())) << "a material without a texture leaves the sprite";
}

TEST_F(UiRendererTest, ThinStemsOfSmallTextStayDrawnAtEverySize) {
    // Glyphs made of one upright stem, at the small sizes the garage's labels take on small
    // windows: squeezed from glyphs baked too large, a stem can fall between the texels sampled
    // and vanish ("HANDLING" read "HAND_ING").
    GameObject* canvas = MakeCanvas();
    auto* c = canvas->GetComponent<Canvas>();
    GameObject* box = Box("Label", canvas, 2, 2, 40, 26);
    auto* text = box->AddComponent<Text>();
    text->fontSize = 10;
    text->color = Color::white();
    text->alignment = TextAnchor::MiddleCenter;
    // Five glyphs at twelve scales in two weights make 120 frames. The scales are mostly
    // fractional, so the stems land at varying positions between pixels.
    for (const char* glyph : {"L", "l", "I", "1", "i"})
        for (const float scale : {0.7f, 0.75f, 0.8f, 0.9f, 0.95f, 1.0f, 1.1f, 1.2f, 1.35f, 1.5f, 1.8f, 2.2f}) {
            for (const bool bold : {false, true}) {
                text->SetText(glyph);
                text->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
                // The scale multiplies the font size of 10, giving text from 7 to 22 pixels, and
                // it moves and enlarges the box as well.
                c->constantScaleFactor = scale;
                Draw();
                // Rows of the label that hold the ink of at least 0.4 of a white pixel: a thin
                // stem shows grey over two pixels, a skipped one leaves next to nothing.
                int rows = 0;
                for (int y = 0; y < HEIGHT; ++y) {
                    int ink = 0;
                    for (int x = 0; x < WIDTH; ++x) {
                        const Color32 p = Pixel(x, y);
                        ink += (p.r + p.g + p.b) / 3;
                    }
                    rows += ink >= 100 ? 1 : 0;
                }
                const float pixels = 10.0f * scale;
                // The row count grows with the text: at scale 1.5 the size is 15 pixels and at
                // least 6 rows must hold ink, at 0.7 at least 3.
                EXPECT_GE(static_cast<float>(rows), 0.4f * pixels)
                    << "\"" << glyph << "\" " << (bold ? "bold " : "") << "at " << pixels << " px: its stem shows in "
                    << rows << " rows";
            }
        }
}

TEST_F(UiRendererTest, TheCanvasScaleMapsReferenceUnitsToTheScreen) {
    // The reference resolution is twice the window: a unit is half a pixel.
    GameObject* canvas = MakeCanvas(CanvasScaleMode::ScaleWithScreenSize);
    // The box is as large in units as the window is in pixels, so at half scale it covers just the
    // lower-left quarter. Without the scaling it would also cover the second point sampled below.
    Box("Half", canvas, 0, 0, WIDTH, HEIGHT)->AddComponent<Image>()->color = Color::yellow();
    Draw();
    EXPECT_TRUE(Near(Pixel(WIDTH / 4, HEIGHT / 4), Color::yellow()));
    EXPECT_TRUE(Near(Pixel(WIDTH * 3 / 4, HEIGHT * 3 / 4), Color(0, 0, 0)));
}

TEST_F(UiRendererTest, TextDrawsInsideItsRectWhereItsAlignmentPutsIt) {
    GameObject* canvas = MakeCanvas();
    auto* text = Box("Label", canvas, 4, 4, 88, 56)->AddComponent<Text>();
    text->SetText("Hi");
    text->fontSize = 16;
    text->color = Color::white();
    struct Case {
        TextAnchor anchor;
        bool left, bottom;
    };
    // MiddleLeft has to stay last, because the check after the loop reads the frame it leaves
    // behind.
    for (const Case& c : {Case{TextAnchor::UpperLeft, true, false}, Case{TextAnchor::LowerRight, false, true},
                          Case{TextAnchor::MiddleLeft, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        text->alignment = c.anchor;
        Draw();
        // The rect covers x 4 to 92 and y 4 to 60; these are its upper left and lower right
        // quarters. MiddleLeft is counted in the upper one, by the part of its glyphs above row
        // 32.
        int upperLeft = Lit(4, 32, 48, 60), lowerRight = Lit(48, 4, 92, 32);
        EXPECT_GT(c.left && !c.bottom ? upperLeft : lowerRight, 10);
        if (c.anchor != TextAnchor::MiddleLeft) {
            EXPECT_EQ(c.left ? lowerRight : upperLeft, 0);
        }
        EXPECT_EQ(Lit(0, 0, WIDTH, 4) + Lit(0, 60, WIDTH, HEIGHT), 0) << "nothing outside the rect";
    }
    // Middle: the glyphs straddle the rect's middle row.
    EXPECT_GT(Lit(4, 28, 48, 36), 5);

    text->SetText("");
    Draw();
    EXPECT_EQ(Lit(0, 0, WIDTH, HEIGHT), 0);
}

TEST_F(UiRendererTest, BestFitShrinksTextToItsRect) {
    GameObject* canvas = MakeCanvas();
    auto* text = Box("Label", canvas, 0, 20, 40, 24)->AddComponent<Text>();
    text->SetText("WWWWWWWW");
    text->fontSize = 40;
    text->color = Color::white();
    // Overflow keeps the text on one line, so at size 40 it has to run past the right edge at x
    // 40. That shows the later check is not met by text that fitted anyway.
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    Draw();
    EXPECT_GT(Lit(40, 0, WIDTH, HEIGHT), 0) << "at its own size the text runs out of the rect";
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 4;
    text->resizeTextMaxSize = 40;
    Draw();
    // Counting starts at 41, which leaves one column for a softened glyph edge.
    EXPECT_EQ(Lit(41, 0, WIDTH, HEIGHT), 0);
    EXPECT_GT(Lit(0, 20, 40, 44), 10);
}

TEST_F(UiRendererTest, LinesBreakAtSpacesAndNewlines) {
    ImFont* font = app().ui().UiFont(false, false);
    ASSERT_NE(font, nullptr);
    Draw();  // the first UI frame builds the font atlas
    const float size = 20.0f;
    // The huge maximum width and a wrap width of 0 measure the string as one unbroken line. Limits
    // and expected widths come from the font itself, so the test holds no glyph sizes.
    auto width = [&](const char* s) { return font->CalcTextSizeA(size, 1e9f, 0.0f, s).x; };
    std::vector<UiRenderer::Line> lines;
    auto texts = [&] {
        std::vector<std::string> out;
        // A line is a pair of pointers into the string laid out, so its text has to be copied
        // before s is assigned again.
        for (const auto& l : lines) {
            std::string t(l.begin, l.end);
            out.push_back(t);
        }
        return out;
    };
    std::string s = "one two three";
    // One pixel more than "one two" lets those words fit but not the third. The space at the break
    // belongs to neither line.
    float h = UiRenderer::Layout(font, size, 1.0f, s.data(), s.data() + s.size(), true, width("one two") + 1.0f, lines);
    EXPECT_EQ(texts(), (std::vector<std::string>{"one two", "three"}));
    EXPECT_FLOAT_EQ(h, 2.0f * size);
    EXPECT_NEAR(lines[0].width, width("one two"), 0.01f);

    s = "one\ntwo three";
    // With wrapping off, the width of 1 must have no effect.
    UiRenderer::Layout(font, size, 1.5f, s.data(), s.data() + s.size(), false, 1.0f, lines);
    EXPECT_EQ(texts(), (std::vector<std::string>{"one", "two three"})) << "no wrapping: newlines only";

    // A word wider than the box is broken inside: all of it is drawn, no line overflows.
    s = "abcdefghij k";
    UiRenderer::Layout(font, size, 1.0f, s.data(), s.data() + s.size(), true, width("abc"), lines);
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    // Spaces are left out of the comparison, since a break may drop one; the eleven letters must
    // all remain, in order.
    for (const std::string& t : texts())
        for (char ch : t)
            if (ch != ' ') joined += ch;
    EXPECT_EQ(joined, "abcdefghijk") << "every letter drawn";
    for (const auto& l : lines) EXPECT_LE(l.width, width("abc") + 0.5f);

    s = "end\n";
    UiRenderer::Layout(font, size, 1.0f, s.data(), s.data() + s.size(), true, 500.0f, lines);
    // A newline at the end opens one more line, which is empty.
    EXPECT_EQ(texts(), (std::vector<std::string>{"end", ""}));
}

TEST_F(UiRendererTest, AnOpenDropDownListIsDrawnOverEverything) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = Box("Choice", canvas, 20, 40, 50, 16);
    go->AddComponent<Image>()->color = Color(0.2f, 0.2f, 0.2f);
    auto* dropdown = go->AddComponent<Dropdown>();
    dropdown->AddOptions({"A", "B"});
    dropdown->listColor = Color::green();
    // Something drawn after the drop-down, where the list will open.
    Box("Cover", canvas, 0, 0, WIDTH, 38)->AddComponent<Image>()->color = Color::red();
    Draw();
    // Before the list opens, the later sibling's red shows here, just below the drop-down's box,
    // which starts at y 40.
    EXPECT_TRUE(Near(Pixel(22, 30), Color::red()));
    dropdown->Show();
    ASSERT_TRUE(dropdown->IsExpanded());
    Draw();
    Rect list = dropdown->ListScreenRect();
    ASSERT_GT(list.height, 0.0f);
    // Samples two pixels in from the list's lower right corner. High green with low red tells its
    // background from the red cover.
    Color32 inList = Pixel(static_cast<int>(list.xMax()) - 2, static_cast<int>(list.yMin()) + 2);
    EXPECT_GT(inList.g, 150) << "the list's own colour";
    EXPECT_LT(inList.r, 100);
    dropdown->Hide();
}

}  // namespace

/*
 * Tests how Text::ContrastFor picks an outline and an adjusted fill for a text colour. Light
 * colours must get a black outline and a fill at least as light, dark ones a white outline and a
 * fill at least as dark, with alpha carried over to both.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Color.h"
#include "engine/ui/Text.h"

namespace {

using engine::Color;
using engine::Text;

// Weighs green most and blue least, so amber comes out near 0.71 and counts as light, while the
// red sign comes out near 0.33 and counts as dark.
float Luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

TEST(TextContrast, LightTextGoesLighterOnBlackAndDarkTextDarkerOnWhite) {
    struct Case {
        const char* name;
        Color color;
        bool light;
    };
    const Case cases[] = {
        {"white", Color(1.0f, 1.0f, 1.0f, 1.0f), true},
        {"amber countdown", Color(1.0f, 0.69f, 0.0f, 1.0f), true},
        {"mid grey", Color(0.55f, 0.55f, 0.55f, 1.0f), true},
        {"dark blue", Color(0.1f, 0.15f, 0.4f, 1.0f), false},
        {"black", Color(0.0f, 0.0f, 0.0f, 1.0f), false},
        {"red sign", Color(0.85f, 0.19f, 0.23f, 0.8f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Text::Contrast contrast = Text::ContrastFor(c.color);
        const Color outline = c.light ? Color(0.0f, 0.0f, 0.0f, c.color.a) : Color(1.0f, 1.0f, 1.0f, c.color.a);
        EXPECT_EQ(contrast.outline, outline);
        // Equality is allowed because white cannot get lighter nor black darker.
        if (c.light) EXPECT_GE(Luminance(contrast.fill), Luminance(c.color));
        else EXPECT_LE(Luminance(contrast.fill), Luminance(c.color));
        // Further from its outline than the colour it replaces.
        EXPECT_GE(std::abs(Luminance(contrast.fill) - Luminance(outline)),
                  std::abs(Luminance(c.color) - Luminance(outline)));
        EXPECT_EQ(contrast.fill.a, c.color.a) << "a fading text keeps fading";
    }
    const Text::Contrast grey = Text::ContrastFor(Color(0.55f, 0.55f, 0.55f, 1.0f));
    EXPECT_GT(Luminance(grey.fill), 0.8f) << "a mid tone is pushed well away from the middle";
}

}  // namespace

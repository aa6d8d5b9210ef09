// The display's icons: sprites that own a square texture, the shape in the middle, clear corners.

#include <gtest/gtest.h>

#include "engine/content/ArtRegistry.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

namespace {

using engine::ArtRegistry;
using engine::Sprite;

struct IconCase {
    const char* name;
    int centreX, centreY;  // a pixel inside the shape
};

TEST(HudIcons, EveryIconIsAShapeOnClear) {
    const IconCase cases[] = {{"ui/heart_on", 64, 64},
                              {"ui/heart_off", 64, 64},
                              {"ui/coin", 64, 64},
                              {"ui/circle", 64, 64},
                              {"ui/arrow", 40, 64}};
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* sprite = ArtRegistry::Get<Sprite>(c.name);
        ASSERT_NE(sprite, nullptr);
        engine::Texture2D* t = sprite->texture();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), t->height());
        EXPECT_FLOAT_EQ(sprite->rect.width, static_cast<float>(t->width()));
        const int last = t->width() - 1;
        for (auto [x, y] : {std::pair{0, 0}, std::pair{last, 0}, std::pair{0, last}, std::pair{last, last}})
            EXPECT_EQ(t->GetPixel32(x, y).a, 0) << "corner " << x << "," << y;
        EXPECT_GT(t->GetPixel32(c.centreX, c.centreY).a, 100);
    }
}

// Two hearts that read at a glance: the lost one is darker and fainter than the one left.
TEST(HudIcons, LostHeartIsDimmerThanALiveOne) {
    auto* on = ArtRegistry::Get<Sprite>("ui/heart_on");
    auto* off = ArtRegistry::Get<Sprite>("ui/heart_off");
    ASSERT_TRUE(on && off);
    const auto a = on->texture()->GetPixel32(64, 50), b = off->texture()->GetPixel32(64, 50);
    EXPECT_GT(a.r, b.r + 100);
    EXPECT_LT(b.a, a.a);
}

// The arrow points right: it is wide at its left and narrows to a tip at its right.
TEST(HudIcons, ArrowPointsRight) {
    auto* arrow = ArtRegistry::Get<Sprite>("ui/arrow");
    ASSERT_NE(arrow, nullptr);
    auto height = [&](int x) {
        int n = 0;
        for (int y = 0; y < arrow->texture()->height(); ++y) n += arrow->texture()->GetPixel32(x, y).a > 127;
        return n;
    };
    EXPECT_GT(height(30), height(70));
    EXPECT_GT(height(70), height(110));
}

}  // namespace

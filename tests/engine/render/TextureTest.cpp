/*
 * Checks the pixel storage of a 2D texture: single and bulk writes, reads outside the image,
 * resizing and the version counter. Pixels lie row by row from the bottom, so pixel (x, y) is
 * element y * width + x. Reads outside the image follow the wrap mode, while writes outside are
 * dropped. Pixel writes change the data at once but raise the version only through Apply.
 */
#include <gtest/gtest.h>

#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// A 4 x 3 image whose pixel (x, y) holds (x, y) in red and green, so reads show where they land.
Texture2D Marked() {
    Texture2D t(4, 3, "Marked");
    t.Fill([](int x, int y) { return Color32(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255); });
    return t;
}

TEST(Texture2DPixels, WritesReadBackAndOutsideWritesAreIgnored) {
    Texture2D t(4, 3);
    EXPECT_EQ(t.width(), 4);
    EXPECT_EQ(t.height(), 3);
    ASSERT_EQ(t.GetPixels32().size(), 12u);
    EXPECT_EQ(t.GetPixel32(2, 1), Color32(0, 0, 0, 0)) << "new pixels are transparent black";

    t.SetPixel32(2, 1, Color32(10, 20, 30, 40));
    EXPECT_EQ(t.GetPixel32(2, 1), Color32(10, 20, 30, 40));
    EXPECT_EQ(t.GetPixels32()[1 * 4 + 2], Color32(10, 20, 30, 40)) << "rows from the bottom, left to right";
    // Pixel (2, 1) is element 6, so it starts at byte 24, with four bytes in the order red, green,
    // blue, alpha.
    const uint8_t* raw = t.RawData() + (1 * 4 + 2) * 4;
    EXPECT_EQ(raw[0], 10);
    EXPECT_EQ(raw[1], 20);
    EXPECT_EQ(raw[2], 30);
    EXPECT_EQ(raw[3], 40);

    // 0.5 * 255 is 127.5 and rounds up to 128; the alpha of 2.0 is clamped to 255.
    t.SetPixel(0, 0, Color(1.0f, 0.5f, 0.0f, 2.0f));
    EXPECT_EQ(t.GetPixel32(0, 0), Color32(255, 128, 0, 255)) << "rounded and clamped";
    Color back = t.GetPixel(0, 0);
    EXPECT_NEAR(back.g, 128 / 255.0f, 1e-6f);

    auto before = t.GetPixels32();
    // Each axis needs its own check: by index alone, (4, 0) would be element 4, which is pixel (0,
    // 1). Column 4 and row 3 are the first ones outside a 4 x 3 image.
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {100, 100}}) t.SetPixel32(x, y, Color32(9, 9, 9));
    EXPECT_EQ(t.GetPixels32(), before);
}

TEST(Texture2DPixels, ReadsOutsideFollowTheWrapMode) {
    struct Case {
        TextureWrapMode mode;
        int x, y;
        int wantX, wantY;
    };
    // Repeat uses a remainder that is never negative: at width 4, x = -9 reads column 3. Clamp
    // takes the nearest edge. Mirror shows the edge pixel twice and has a period of 8 in x: 4
    // reads 3, 5 reads 2, and both -1 and 8 read 0.
    const Case cases[] = {
        {TextureWrapMode::Repeat, -1, 0, 3, 0}, {TextureWrapMode::Repeat, 4, 3, 0, 0},
        {TextureWrapMode::Repeat, -9, 7, 3, 1}, {TextureWrapMode::Clamp, -5, 1, 0, 1},
        {TextureWrapMode::Clamp, 9, 9, 3, 2},   {TextureWrapMode::Mirror, -1, 0, 0, 0},
        {TextureWrapMode::Mirror, 4, 3, 3, 2},  {TextureWrapMode::Mirror, 5, -2, 2, 1},
        {TextureWrapMode::Mirror, 8, 6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " at " << c.x << "," << c.y);
        Texture2D t = Marked();
        t.SetWrapMode(c.mode);
        Color32 p = t.GetPixel32(c.x, c.y);
        EXPECT_EQ(p.r, c.wantX);
        EXPECT_EQ(p.g, c.wantY);
    }
}

TEST(Texture2DPixels, BulkWritesNeedTheRightCount) {
    Texture2D t = Marked();
    // One pixel short of 4 x 3 = 12. The call must refuse the data as a whole and not copy a part
    // of it.
    std::vector<Color32> fewer(11, Color32(1, 1, 1));
    auto before = t.GetPixels32();
    EXPECT_FALSE(t.SetPixels32(fewer));
    EXPECT_EQ(t.GetPixels32(), before);
    std::vector<Color32> exact(12, Color32(7, 7, 7));
    EXPECT_TRUE(t.SetPixels32(exact));
    EXPECT_EQ(t.GetPixel32(3, 2), Color32(7, 7, 7));
    t.Fill(Color32(5, 6, 7, 8));
    EXPECT_EQ(t.GetPixel32(1, 1), Color32(5, 6, 7, 8));
}

TEST(Texture2DSize, NegativeSizesGiveAnEmptyImageThatReadsTransparent) {
    Texture2D t(-3, 5);
    EXPECT_EQ(t.width(), 0);
    EXPECT_EQ(t.height(), 5);
    EXPECT_TRUE(t.GetPixels32().empty());
    // With a width of 0 the read has to return before any wrapping, since a remainder by zero is
    // undefined.
    EXPECT_EQ(t.GetPixel32(0, 0), Color32());
    t.SetPixel32(0, 0, Color32(1, 2, 3));  // nothing to write to
    t.Reinitialize(2, 2);
    EXPECT_EQ(t.GetPixels32().size(), 4u);
    EXPECT_EQ(t.GetPixel32(1, 1), Color32());
}

TEST(Texture2DVersion, ApplyAndSamplingChangesBumpItButPixelWritesWaitForApply) {
    Texture2D t(2, 2);
    uint32_t v = t.version();
    t.SetPixel32(0, 0, Color32(1, 1, 1));
    EXPECT_EQ(t.version(), v) << "the desktop uploads on Apply";
    t.Apply();
    EXPECT_GT(t.version(), v);
    v = t.version();
    t.SetFilterMode(FilterMode::Point);
    EXPECT_GT(t.version(), v);
    v = t.version();
    // Setting a value that is already in place must not raise the version; Repeat is the mode a
    // new texture starts with.
    t.SetFilterMode(FilterMode::Point);
    t.SetWrapMode(TextureWrapMode::Repeat);  // already so
    EXPECT_EQ(t.version(), v);
    t.SetWrapMode(TextureWrapMode::Clamp);
    EXPECT_GT(t.version(), v);
    v = t.version();
    t.Reinitialize(8, 8);
    EXPECT_GT(t.version(), v);
}

}  // namespace

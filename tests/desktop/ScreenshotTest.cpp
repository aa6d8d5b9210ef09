#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image.h>

#include "desktop/Screenshot.h"
#include "engine/core/DateTime.h"

namespace {

std::vector<uint8_t> Rows(int width, int height) {
    // Every byte tells its row, column and channel apart.
    std::vector<uint8_t> p;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) p.push_back(static_cast<uint8_t>(y * 40 + x * 3 + c));
    return p;
}

TEST(Screenshot, FlippingPutsTheBottomRowOnTop) {
    for (int height : {1, 2, 3, 6}) {
        SCOPED_TRACE(height);
        const int width = 4;
        std::vector<uint8_t> p = Rows(width, height);
        const std::vector<uint8_t> original = p;
        desktop::Screenshot::FlipRows(p, width, height, 3);
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < width * 3; ++i)
                EXPECT_EQ(p[static_cast<size_t>(y * width * 3 + i)],
                          original[static_cast<size_t>((height - 1 - y) * width * 3 + i)]);
        desktop::Screenshot::FlipRows(p, width, height, 3);
        EXPECT_EQ(p, original) << "flipping twice gives the picture back";
    }
}

TEST(Screenshot, WritesAPngThatReadsBackPixelForPixel) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / "tr-screenshot-test.png";
    const int width = 5, height = 3;
    std::vector<uint8_t> rgb = Rows(width, height);
    std::string error;
    ASSERT_TRUE(desktop::Screenshot::WritePng(file.string(), width, height, rgb, error)) << error;
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(channels, 3) << "no alpha channel: the window's alpha is not part of the picture";
    EXPECT_EQ(std::vector<uint8_t>(data, data + rgb.size()), rgb);
    stbi_image_free(data);
    std::filesystem::remove(file);
}

TEST(Screenshot, ReportsWhatItCouldNotWrite) {
    std::string error;
    std::vector<uint8_t> rgb = Rows(2, 2);
    // /dev/full opens and then refuses every byte, as a full disk does.
    for (const char* path : {"/nonexistent-folder/x.png", "/dev/full", "/tmp"}) {
        SCOPED_TRACE(path);
        error.clear();
        EXPECT_FALSE(desktop::Screenshot::WritePng(path, 2, 2, rgb, error));
        EXPECT_NE(error.find(std::string("could not write ") + path), std::string::npos) << error;
    }
    EXPECT_FALSE(desktop::Screenshot::WritePng("/tmp/never.png", 4, 4, rgb, error)) << "too few pixels";
    EXPECT_FALSE(desktop::Screenshot::WritePng("/tmp/never.png", 0, 0, rgb, error));
}

TEST(Screenshot, TimestampedNamesComeFromTheClockAndNeverOverwrite) {
    // 2026-03-04 05:06:07 UTC.
    auto fixed = std::make_shared<engine::FixedDateTimeProvider>(1772600767);
    engine::DateTimeProvider::Install(fixed);
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "tr-screenshot-names";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);

    EXPECT_EQ(desktop::Screenshot::TimestampedName(), "traffic-racer-20260304-050607.png");
    std::FILE* f = std::fopen("traffic-racer-20260304-050607.png", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(desktop::Screenshot::TimestampedName(), "traffic-racer-20260304-050607-2.png");

    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    engine::DateTimeProvider::Install(std::make_shared<engine::SystemDateTimeProvider>());
}

}  // namespace

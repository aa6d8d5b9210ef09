/*
 * Exercises the screenshot code against the real file system: row flipping, PNG writing, failure
 * messages and the choice of a timestamped file name. A small pattern generator supplies pixels
 * for the first three tests, so a misplaced byte shows up as a mismatch. The naming test depends
 * on process-wide state, the environment and the installed time provider, which it replaces and
 * then puts back.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <stb_image.h>

#include "desktop/Screenshot.h"
#include "engine/core/DateTime.h"

namespace {

std::vector<uint8_t> Rows(int width, int height) {
    // Every byte tells its row, column and channel apart.
    std::vector<uint8_t> p;
    // Values stay distinct while a row has at most 40 bytes and the sum fits in a byte. The
    // largest picture here, 4 by 6, ends at 5 * 40 + 3 * 3 + 2 = 211.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) p.push_back(static_cast<uint8_t>(y * 40 + x * 3 + c));
    return p;
}

TEST(Screenshot, FlippingPutsTheBottomRowOnTop) {
    // Height 1 must come back unchanged, and an odd height keeps its middle row: with 3, row 1
    // maps to 3 - 1 - 1 = 1.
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
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("tr-screenshot-test-" + std::to_string(getpid()) + ".png");
    // A row is 5 * 3 = 15 bytes, not a multiple of 4, so any row padding would break the
    // comparison below.
    const int width = 5, height = 3;
    std::vector<uint8_t> rgb = Rows(width, height);
    std::string error;
    ASSERT_TRUE(desktop::Screenshot::WritePng(file.string(), width, height, rgb, error)) << error;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for three channels in the result, while channels receives the count
    // stored in the file.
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
        // Emptied each round so that a message left by the previous path can't satisfy the check.
        error.clear();
        EXPECT_FALSE(desktop::Screenshot::WritePng(path, 2, 2, rgb, error));
        EXPECT_NE(error.find(std::string("could not write ") + path), std::string::npos) << error;
    }
    // 4 by 4 needs 48 bytes and the buffer holds 12.
    EXPECT_FALSE(desktop::Screenshot::WritePng("/tmp/never.png", 4, 4, rgb, error)) << "too few pixels";
    EXPECT_FALSE(desktop::Screenshot::WritePng("/tmp/never.png", 0, 0, rgb, error));
}

// Sets an environment variable for the scope, and puts back what was there.
class ScopedEnv {
public:
    // A null value unsets the variable. Only the name's pointer is kept, so the name must outlive
    // this object.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // Copied into a string because setenv may invalidate what getenv returned. An empty
        // optional means the variable was unset, which differs from set but empty.
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(Screenshot, TimestampedNamesGoToThePicturesFolderAndNeverOverwrite) {
    // 2026-03-04 05:06:07 UTC.
    auto fixed = std::make_shared<engine::FixedDateTimeProvider>(1772600767);
    // A frozen clock gives both calls below the same second, which forces the name collision.
    engine::DateTimeProvider::Install(fixed);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tr-screenshot-names-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "home");
    struct Case {
        const char* name;
        std::optional<std::string> pictures;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        {"XDG_PICTURES_DIR", (dir / "pics").string(), dir / "pics" / "traffic-racer"},
        {"a relative XDG_PICTURES_DIR is ignored", std::string("relative"), dir / "home" / "Pictures" / "traffic-racer"},
        {"no XDG_PICTURES_DIR", std::nullopt, dir / "home" / "Pictures" / "traffic-racer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv home("HOME", (dir / "home").c_str());
        ScopedEnv pictures("XDG_PICTURES_DIR", c.pictures ? c.pictures->c_str() : nullptr);
        const std::string first = (c.folder / "traffic-racer-20260304-050607.png").string();
        EXPECT_EQ(desktop::Screenshot::TimestampedName(), first);
        EXPECT_TRUE(std::filesystem::is_directory(c.folder)) << "the folder is made";
        // An empty file is enough to make the first name count as taken, so the next call must add
        // "-2".
        std::FILE* f = std::fopen(first.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        EXPECT_EQ(desktop::Screenshot::TimestampedName(),
                  (c.folder / "traffic-racer-20260304-050607-2.png").string());
        // The last two cases share a folder; a leftover file would make the third case's first
        // name end in "-2".
        std::filesystem::remove_all(c.folder);
    }
    std::filesystem::remove_all(dir);
    // The provider is global, so later tests in this process need the system clock back.
    engine::DateTimeProvider::Install(std::make_shared<engine::SystemDateTimeProvider>());
}

}  // namespace

/*
 * Saves the window's picture as a PNG and chooses where such files go. Capture runs the steps in
 * order: read the back buffer as tightly packed RGB, turn the rows over, then encode and write.
 * Failures come back as a false result with a message in the caller's string. The folder and name
 * helpers are separate from that path, so a caller may pass Capture any path.
 */
#include "desktop/Screenshot.h"

#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stb_image_write.h>

#include "engine/core/DateTime.h"

namespace desktop {

// A zero or negative size gives an empty vector and touches no GL state. Call it before the
// buffers are swapped, since the back buffer's contents are undefined afterwards.
void Screenshot::ReadBackBuffer(int width, int height, std::vector<uint8_t>& rgb) {
    rgb.resize(static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0) * 3);
    if (rgb.empty()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding: at width 3 a row is 9 bytes, while the default alignment of
    // 4 would make it 12 and run past the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
}

// GL returns the bottom row first and PNG stores the top row first. Rows are swapped in pairs
// through one spare line; with height 5, rows 0 and 4 then 1 and 3 change places and row 2 stays.
void Screenshot::FlipRows(std::vector<uint8_t>& pixels, int width, int height, int channels) {
    if (width <= 0 || height <= 1 || channels <= 0) return;
    size_t row = static_cast<size_t>(width) * static_cast<size_t>(channels);
    if (pixels.size() < row * static_cast<size_t>(height)) return;
    std::vector<uint8_t> line(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
        uint8_t* b = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
}

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                          std::string& error) {
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = "there is no picture to write";
        return false;
    }
    // The library's own file writer ignores failed writes, so a full disk would pass as written:
    // the bytes go through our writer, and every write and the close are checked.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = fmt::format("could not write {}: {}", path, std::strerror(errno));
        return false;
    }
    struct Sink {
        std::FILE* file;
        bool failed = false;
    } sink{file};
    const auto write = [](void* context, void* data, int size) {
        auto* s = static_cast<Sink*>(context);
        // Once a write has failed the rest are skipped, so the flag stays set until the encoder
        // returns.
        if (!s->failed && std::fwrite(data, 1, static_cast<size_t>(size), s->file) != static_cast<size_t>(size))
            s->failed = true;
    };
    const bool encoded = stbi_write_png_to_func(write, &sink, width, height, 3, rgb.data(), width * 3) != 0;
    // Flushing pushes out what stdio still buffers, so that a late disk error shows here; errno is
    // copied next because fclose may change it.
    if (std::fflush(file) != 0) sink.failed = true;
    const int savedErrno = errno;
    if (std::fclose(file) != 0) sink.failed = true;
    if (!encoded || sink.failed) {
        error = fmt::format("could not write {}: {}", path, encoded ? std::strerror(savedErrno) : "the picture could not be encoded");
        std::error_code ec;
        // Only a regular file is removed, so a path naming a device is left in place. The
        // error_code overloads keep a failed removal from throwing.
        if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);  // no half a picture
        return false;
    }
    return true;
}

bool Screenshot::Capture(const std::string& path, int width, int height, std::string& error) {
    std::vector<uint8_t> rgb;
    // An empty size needs no check here: it yields no pixels, the flip does nothing and WritePng
    // reports the error.
    ReadBackBuffer(width, height, rgb);
    FlipRows(rgb, width, height, 3);
    return WritePng(path, width, height, rgb, error);
}

std::string Screenshot::PicturesFolder() {
    namespace fs = std::filesystem;
    fs::path base;
    // Only absolute paths count; an unset, empty or relative value falls through to HOME, and
    // without that either the result is empty.
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && pictures[0] == '/') {
        base = pictures;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = fs::path(home) / "Pictures";
    } else {
        return {};
    }
    const fs::path folder = base / "traffic-racer";
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories also returns false when the folder already exists, so the test is whether
    // a folder is there now.
    return fs::is_directory(folder, ec) ? folder.string() : std::string();
}

// Without a pictures folder the name is relative and lands in the working directory.
std::string Screenshot::TimestampedName() {
    engine::DateTime now = engine::DateTimeProvider::Current().NowLocal();
    const std::string folder = PicturesFolder();
    std::string stem = fmt::format("traffic-racer-{:04}{:02}{:02}-{:02}{:02}{:02}", now.year, now.month, now.day,
                                   now.hour, now.minute, now.second);
    if (!folder.empty()) stem = folder + "/" + stem;
    std::string name = stem + ".png";
    std::error_code ec;
    // Pictures taken within the same second get -2, -3 and so on up to -999. The name is only
    // looked up, not reserved.
    for (int n = 2; std::filesystem::exists(name, ec) && n < 1000; ++n) name = fmt::format("{}-{}.png", stem, n);
    return name;
}

}  // namespace desktop

/*
 * Reads a saved picture into RGB bytes and judges its colours, for tests that run the program and
 * look at its screenshot. Load must succeed before At is called; the colour tests take any pixel.
 */
#include "ProgramRun.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <stb_image.h>

namespace desktoptest {

bool Picture::Load(const std::string& path) {
    int channels = 0;
    // Asking for 3 channels gives RGB whatever the file holds, which the size of the copy below
    // relies on.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) return false;
    rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return true;
}

engine::Color32 Picture::At(int x, int y) const {
    // A point outside the picture reads the nearest edge pixel.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    return {p[0], p[1], p[2], 255};
}

bool IsCarRed(const engine::Color32& c) { return c.r > 170 && c.g < 60 && c.b < 60; }
bool IsWhite(const engine::Color32& c) { return c.r > 170 && c.g > 170 && c.b > 170; }
bool IsGrey(const engine::Color32& c) {
    // Grey means channels close together at middling brightness: (100, 110, 120) has a spread of
    // 20 and passes, (100, 110, 125) doesn't.
    int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo < 22 && hi > 55 && hi < 170;
}
// The largest difference in one channel, not a sum.
int Distance(const engine::Color32& a, const engine::Color32& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
std::string Describe(const engine::Color32& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace desktoptest

#pragma once

#include <cstdint>

#include "engine/math/Color.h"

namespace engine {

// One RGBA8 pixel, laid out as four bytes in that order (what the desktop uploads as is).
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}

    // Components are clamped to [0, 1] and rounded to the nearest step.
    static constexpr Color32 FromColor(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    constexpr bool operator==(const Color32&) const = default;

private:
    static constexpr uint8_t ToByte(float v) {
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return static_cast<uint8_t>(v * 255.0f + 0.5f);
    }
};

static_assert(sizeof(Color32) == 4, "pixels are uploaded as packed RGBA8");

}  // namespace engine

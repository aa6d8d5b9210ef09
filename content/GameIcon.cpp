/*
 * Draws the program's icons by computing a colour for points in a unit square, with no image
 * files. Render takes several sample points per pixel, asks the painter for the chosen kind for
 * each one, and averages them into RGBA bytes. The painters work back to front: each later shape
 * overwrites the colour set before it, so the order of their tests matters.
 */
#include "content/GameIcon.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

// Channels run from 0 to 1 and colour is not multiplied by alpha; Render does that while summing.
struct Rgba {
    float r, g, b, a;
};


// Measures the distance to the nearest point of an inner square inset by radius, so only corners
// are cut. With 0.18, (0.02, 0.02) is outside but (0.5, 0.01) inside. radius must not exceed 0.5,
// or clamp gets reversed bounds.
bool InRoundedSquare(float x, float y, float radius) {
    const float cx = std::clamp(x, radius, 1.0f - radius);
    const float cy = std::clamp(y, radius, 1.0f - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// x and y in 0..1, y down.
Rgba GamePixel(float x, float y) {
    if (!InRoundedSquare(x, y, 0.18f)) return {0, 0, 0, 0};
    // Dusk sky over a green verge.
    Rgba c = y < 0.42f ? Rgba{0.16f + 0.5f * y, 0.32f + 0.6f * y, 0.62f + 0.3f * y, 1} : Rgba{0.18f, 0.46f, 0.24f, 1};
    // The road narrows towards the horizon at y = 0.42.
    if (y >= 0.42f) {
        // Runs from 0 at the horizon to 1 at the bottom edge; the half-width grows with it from
        // 0.04 to 0.48.
        const float t = (y - 0.42f) / 0.58f;
        const float half = 0.04f + 0.44f * t;
        if (std::fabs(x - 0.5f) <= half) {
            c = {0.2f, 0.21f, 0.24f, 1};
            const bool edge = std::fabs(std::fabs(x - 0.5f) - half) < 0.015f + 0.02f * t;
            // The square root makes dashes longer towards the viewer: periods begin at t = 0,
            // 0.03, 0.11, 0.25, 0.44 and 0.69.
            const float dash = std::fmod(std::pow(t, 0.5f) * 6.0f, 1.0f);
            const bool centre = std::fabs(x - 0.5f) < 0.006f + 0.018f * t && dash < 0.55f;
            if (edge || centre) c = {0.95f, 0.95f, 0.92f, 1};
        }
    }
    // The player's car from behind: orange body, dark window, red lights.
    const float carTop = 0.64f, carBottom = 0.88f, carHalf = 0.17f;
    if (y >= carTop && y <= carBottom && std::fabs(x - 0.5f) <= carHalf) {
        c = {1.0f, 0.62f, 0.0f, 1};
        if (y < carTop + 0.09f && std::fabs(x - 0.5f) < carHalf - 0.04f) c = {0.12f, 0.16f, 0.24f, 1};
        if (y > carBottom - 0.08f && y < carBottom - 0.03f && std::fabs(x - 0.5f) > carHalf - 0.07f)
            c = {0.92f, 0.1f, 0.1f, 1};
    }
    return c;
}

Rgba AlarmPixel(float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.54f;
    const float r = std::sqrt(dx * dx + dy * dy);
    Rgba c{0, 0, 0, 0};
    // Two bells on top.
    for (float side : {-1.0f, 1.0f}) {
        const float bx = x - (0.5f + side * 0.27f), by = y - 0.2f;
        if (bx * bx + by * by < 0.012f) c = {1.0f, 0.62f, 0.0f, 1};
    }
    if (r < 0.4f) c = {1.0f, 0.62f, 0.0f, 1};
    if (r < 0.33f) c = {0.97f, 0.97f, 0.95f, 1};
    // Hands at ten past ten.
    auto hand = [&](float angle, float length, float width) {
        const float ax = std::sin(angle), ay = -std::cos(angle);
        const float along = dx * ax + dy * ay;
        const float across = std::fabs(dx * ay - dy * ax);
        return along >= 0.0f && along <= length && across <= width;
    };
    if (r < 0.33f && (hand(-1.0f, 0.2f, 0.025f) || hand(0.35f, 0.27f, 0.018f))) c = {0.12f, 0.16f, 0.24f, 1};
    if (r < 0.035f) c = {0.12f, 0.16f, 0.24f, 1};
    return c;
}

}  // namespace

std::vector<uint8_t> GameIcon::Render(Kind kind, int size) {
    constexpr int SAMPLES = 4;  // per axis, for smooth edges
    std::vector<uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / SAMPLES) / static_cast<float>(size);
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / SAMPLES) / static_cast<float>(size);
                    const Rgba c = kind == Kind::Game ? GamePixel(x, y) : AlarmPixel(x, y);
                    // Weighting by alpha keeps transparent samples from darkening the edge: 8
                    // orange and 8 empty samples give full orange at alpha 128.
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            }
            const float n = SAMPLES * SAMPLES;
            const float a = sum.a / n;
            auto channel = [&](float premultiplied) {
                // Dividing by the alpha sum undoes the weighting; the test avoids 0 / 0 in empty
                // pixels.
                return static_cast<uint8_t>(std::lround(std::clamp(a > 0 ? premultiplied / sum.a : 0.0f, 0.0f, 1.0f) * 255));
            };
            uint8_t* out = &pixels[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)) * 4];
            out[0] = channel(sum.r);
            out[1] = channel(sum.g);
            out[2] = channel(sum.b);
            out[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    }
    return pixels;
}

}  // namespace content

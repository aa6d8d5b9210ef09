// Icons of the in-race display, as sprites that own their 128 x 128 textures (transparent around
// the shape, edges smoothed by sampling each pixel 4 x 4 times):
//
//   ui/heart_on    a red heart: a life left
//   ui/heart_off   the same heart dim grey: a life lost
//   ui/coin        a gold coin with a star, the coin counter's icon
//   ui/circle      a white disc, for round buttons (tinted by the image's colour)
//   ui/arrow       a white triangle pointing right; the other directions are the same sprite turned

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/vehicles/HudIcons.h"
#include "engine/content/ArtRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/render/Color32.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

namespace content::hud {

namespace {

using engine::Color;
using engine::Color32;

constexpr int SIZE = 128;
constexpr int SAMPLES = 4;

}  // namespace

std::unique_ptr<engine::Object> Icon(const std::string& name, const Shader& shade) {
    auto texture = std::make_unique<engine::Texture2D>(SIZE, SIZE, name);
    texture->Fill([&](int px, int py) {
        float r = 0, g = 0, b = 0, a = 0;
        for (int sy = 0; sy < SAMPLES; ++sy)
            for (int sx = 0; sx < SAMPLES; ++sx) {
                const float x =
                    (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / SAMPLES) / SIZE * 2.0f - 1.0f;
                const float y =
                    (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / SAMPLES) / SIZE * 2.0f - 1.0f;
                const Color c = shade(x, y);
                r += c.r * c.a;
                g += c.g * c.a;
                b += c.b * c.a;
                a += c.a;
            }
        // Colour averaged over the covered samples only, so that edges do not darken.
        const float n = SAMPLES * SAMPLES;
        if (a <= 0.0f) return Color32(0, 0, 0, 0);
        return Color32::FromColor(Color(r / a, g / a, b / a, a / n));
    });
    texture->Apply();
    return engine::Sprite::Create(std::move(texture), name);
}

bool InStar(float x, float y, float outer) {
    // Crossing test against the ten corners of a five-pointed star.
    const float inner = outer * 0.42f;
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
        const float ri = i % 2 ? inner : outer, rj = j % 2 ? inner : outer;
        const float ai = engine::Mathf::PI * static_cast<float>(i) / 5.0f;
        const float aj = engine::Mathf::PI * static_cast<float>(j) / 5.0f;
        const float xi = std::sin(ai) * ri, yi = std::cos(ai) * ri, xj = std::sin(aj) * rj, yj = std::cos(aj) * rj;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

namespace {

bool InHeart(float x, float y) {
    // (x² + y² - 1)³ - x² y³ <= 0, scaled to fill the square with a small margin.
    const float u = x * 1.28f, v = y * 1.36f + 0.12f;
    const float q = u * u + v * v - 1.0f;
    return q * q * q - u * u * v * v * v <= 0.0f;
}

Color Heart(float x, float y, const Color& fill, const Color& shine) {
    if (!InHeart(x, y)) return Color::clear();
    // A soft highlight on the left lobe.
    const float dx = x + 0.38f, dy = y - 0.38f;
    return dx * dx * 2.2f + dy * dy * 5.0f < 0.05f ? shine : fill;
}

}  // namespace

TR_REGISTER_ART(HeartOn, "ui/heart_on") {
    return Icon("ui/heart_on",
                [](float x, float y) { return Heart(x, y, Color(0.9f, 0.1f, 0.16f), Color(1.0f, 0.62f, 0.66f)); });
}

TR_REGISTER_ART(HeartOff, "ui/heart_off") {
    return Icon("ui/heart_off", [](float x, float y) {
        return Heart(x, y, Color(0.3f, 0.3f, 0.33f, 0.6f), Color(0.42f, 0.42f, 0.45f, 0.6f));
    });
}

TR_REGISTER_ART(CoinIcon, "ui/coin") {
    return Icon("ui/coin", [](float x, float y) {
        const float d = std::sqrt(x * x + y * y);
        if (d > 0.94f) return Color::clear();
        if (d > 0.78f) return Color(0.86f, 0.58f, 0.08f);
        return InStar(x, y, 0.55f) ? Color(1.0f, 0.94f, 0.6f) : Color(1.0f, 0.78f, 0.2f);
    });
}

TR_REGISTER_ART(Circle, "ui/circle") {
    return Icon("ui/circle",
                [](float x, float y) { return x * x + y * y <= 0.94f * 0.94f ? Color::white() : Color::clear(); });
}

TR_REGISTER_ART(Arrow, "ui/arrow") {
    return Icon("ui/arrow", [](float x, float y) {
        // Tip at the right, base at the left: |y| shrinks to 0 as x goes from -0.7 to 0.85.
        const float t = (x + 0.7f) / 1.55f;
        return t >= 0.0f && t <= 1.0f && std::fabs(y) <= 0.8f * (1.0f - t) ? Color::white() : Color::clear();
    });
}

}  // namespace content::hud

// Pictures of the bet race's match screen, as sprites that own their 128 x 128 textures:
//
//   dummyAvatar/avatar00 .. avatar15   racers' portraits for generated opponents: a helmeted or
//                                      bare head and shoulders on a round tinted badge; each one
//                                      differs in badge colour, skin, suit and headwear
//   ui/globe                           a blue globe with green land and a rim of light, turned
//                                      while an opponent is searched for
//   ui/badge_win                       a gold cup badge for the winner
//   ui/bg_win, ui/bg_lose              the panels' backgrounds after a race: a gold glow rising
//                                      from the bottom for the winner, a dim red one for the loser

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/content/ArtRegistry.h"
#include "engine/math/Color.h"
#include "engine/render/Color32.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

namespace content::avatars {

namespace {

using engine::Color;
using engine::Color32;

constexpr int SIZE = 128;
constexpr int SAMPLES = 3;
constexpr int AVATAR_COUNT = 16;

template <typename Shade>
std::unique_ptr<engine::Object> Picture(const std::string& name, Shade shade) {
    auto texture = std::make_unique<engine::Texture2D>(SIZE, SIZE, name);
    texture->Fill([&](int px, int py) {
        float r = 0, g = 0, b = 0, a = 0;
        for (int sy = 0; sy < SAMPLES; ++sy)
            for (int sx = 0; sx < SAMPLES; ++sx) {
                const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / SAMPLES) / SIZE * 2.0f - 1.0f;
                const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / SAMPLES) / SIZE * 2.0f - 1.0f;
                const Color c = shade(x, y);
                r += c.r * c.a;
                g += c.g * c.a;
                b += c.b * c.a;
                a += c.a;
            }
        if (a <= 0.0f) return Color32(0, 0, 0, 0);
        return Color32::FromColor(Color(r / a, g / a, b / a, a / (SAMPLES * SAMPLES)));
    });
    texture->Apply();
    return engine::Sprite::Create(std::move(texture), name);
}

Color Hue(float h, float s, float v) {
    const float i = std::floor(h * 6.0f);
    const float f = h * 6.0f - i;
    const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (static_cast<int>(i) % 6) {
        case 0: return Color(v, t, p);
        case 1: return Color(q, v, p);
        case 2: return Color(p, v, t);
        case 3: return Color(p, q, v);
        case 4: return Color(t, p, v);
        default: return Color(v, p, q);
    }
}

Color Mix(const Color& a, const Color& b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

struct Look {
    Color badge;
    Color skin;
    Color suit;
    Color headwear;  // helmet shell, cap or hair
    int style;       // 0 helmet with visor, 1 cap, 2 short hair, 3 long hair
};

Look LookOf(int index) {
    static const std::array<Color, 5> skins{Color(0.98f, 0.83f, 0.70f), Color(0.87f, 0.66f, 0.49f),
                                            Color(0.67f, 0.46f, 0.32f), Color(0.45f, 0.30f, 0.20f),
                                            Color(0.93f, 0.75f, 0.60f)};
    static const std::array<Color, 4> hair{Color(0.12f, 0.09f, 0.07f), Color(0.45f, 0.28f, 0.12f),
                                           Color(0.85f, 0.68f, 0.30f), Color(0.55f, 0.12f, 0.08f)};
    Look look;
    const float h = static_cast<float>(index) / AVATAR_COUNT;
    look.badge = Hue(h, 0.55f, 0.85f);
    look.skin = skins[static_cast<size_t>((index * 3) % skins.size())];
    look.suit = Hue(std::fmod(h + 0.5f, 1.0f), 0.75f, 0.65f);
    look.style = index % 4;
    look.headwear = look.style < 2 ? Hue(std::fmod(h + 0.33f, 1.0f), 0.8f, 0.9f)
                                   : hair[static_cast<size_t>((index / 4 + index) % hair.size())];
    return look;
}

Color Avatar(const Look& look, float x, float y) {
    const float d = std::sqrt(x * x + y * y);
    if (d > 0.97f) return Color::clear();
    if (d > 0.9f) return Color(1.0f, 1.0f, 1.0f, 0.95f);  // white rim
    // Shoulders: an ellipse cut by the badge.
    const float sx = x / 0.78f, sy = (y + 1.05f) / 0.62f;
    const bool shoulders = sx * sx + sy * sy <= 1.0f;
    // Head.
    const float hx = x / 0.34f, hy = (y - 0.08f) / 0.40f;
    const bool head = hx * hx + hy * hy <= 1.0f;
    const bool neck = std::fabs(x) < 0.13f && y < -0.2f && y > -0.5f;

    if (look.style == 0) {
        // Helmet: a larger dome over the head with a dark visor band.
        const float mx = x / 0.44f, my = (y - 0.12f) / 0.48f;
        if (mx * mx + my * my <= 1.0f) {
            if (y > -0.02f && y < 0.2f && std::fabs(x) < 0.36f) return Color(0.08f, 0.1f, 0.16f);
            const bool stripe = std::fabs(x) < 0.07f && y > 0.2f;
            return stripe ? Color::white() : look.headwear;
        }
    } else if (look.style == 1) {
        // Cap: crown above the brow, peak to one side.
        const float cx = x / 0.37f, cy = (y - 0.3f) / 0.26f;
        if ((cx * cx + cy * cy <= 1.0f && y > 0.24f) || (y > 0.2f && y < 0.28f && x > -0.36f && x < 0.55f))
            return look.headwear;
    } else {
        const float top = look.style == 2 ? 0.22f : 0.1f;
        const float gx = x / 0.38f, gy = (y - 0.14f) / 0.44f;
        const bool hairShape = gx * gx + gy * gy <= 1.0f && (y > top || (look.style == 3 && std::fabs(x) > 0.24f));
        if (hairShape && !(head && y < top && std::fabs(x) <= 0.24f)) return look.headwear;
    }
    if (head) {
        // Eyes and a small smile.
        const float ex = std::fabs(x) - 0.13f, ey = y - 0.12f;
        if (ex * ex + ey * ey < 0.0028f) return Color(0.1f, 0.08f, 0.08f);
        const float my = y + 0.08f;
        if (std::fabs(x) < 0.12f && my < 0.0f && my > -0.035f && x * x * 2.0f + my > -0.03f)
            return Color(0.55f, 0.2f, 0.18f);
        return look.skin;
    }
    if (neck) return Mix(look.skin, Color::black(), 0.15f);
    if (shoulders) {
        const bool collar = std::fabs(x) < 0.22f && y > -0.62f;
        return collar ? Mix(look.suit, Color::white(), 0.6f) : look.suit;
    }
    return Mix(look.badge, Color::white(), (y + 1.0f) * 0.12f);
}

[[maybe_unused]] const bool avatarsRegistered = [] {
    for (int i = 0; i < AVATAR_COUNT; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "dummyAvatar/avatar%02d", i);
        const std::string key = name;
        engine::ArtRegistry::Register(key, [key, i] {
            const Look look = LookOf(i);
            return Picture(key, [&look](float x, float y) { return Avatar(look, x, y); });
        });
    }
    return true;
}();

// A cheap value noise for the land masses, fixed so the globe always looks the same.
float Noise(float x, float y) {
    const float v = std::sin(x * 3.1f + 1.3f) * std::cos(y * 2.7f - 0.4f) + 0.6f * std::sin(x * 6.3f - y * 4.1f) +
                    0.35f * std::cos(x * 11.0f + y * 9.0f);
    return v;
}

}  // namespace

TR_REGISTER_ART(Globe, "ui/globe") {
    return Picture("ui/globe", [](float x, float y) {
        const float d2 = x * x + y * y;
        if (d2 > 0.94f * 0.94f) {
            const float d = std::sqrt(d2);
            return d < 1.0f ? Color(0.55f, 0.8f, 1.0f, (1.0f - d) / 0.06f * 0.6f) : Color::clear();
        }
        // Sphere coordinates, so that land bends towards the edge.
        const float z = std::sqrt(1.0f - d2 / (0.94f * 0.94f));
        const float lon = std::atan2(x, z), lat = std::asin(std::fmax(-1.0f, std::fmin(1.0f, y / 0.94f)));
        const float light = 0.55f + 0.45f * (0.5f * x * -0.6f + 0.5f * y * 0.6f + z * 0.8f);
        const bool land = Noise(lon * 1.6f, lat * 2.0f) > 0.55f;
        const Color base = land ? Color(0.25f, 0.68f, 0.3f) : Color(0.12f, 0.42f, 0.85f);
        return Color(base.r * light, base.g * light, base.b * light);
    });
}

TR_REGISTER_ART(WinBadge, "ui/badge_win") {
    return Picture("ui/badge_win", [](float x, float y) {
        const float d = std::sqrt(x * x + y * y);
        if (d > 0.96f) return Color::clear();
        if (d > 0.84f) return Color(0.86f, 0.58f, 0.08f);
        // A cup: bowl, stem and foot, in pale gold on gold.
        const float bx = x / 0.42f, by = (y - 0.2f) / 0.38f;
        const bool bowl = bx * bx + by * by <= 1.0f && y < 0.46f && y > 0.0f;
        const bool rimTop = y >= 0.4f && y < 0.48f && std::fabs(x) < 0.42f;
        const bool stem = std::fabs(x) < 0.07f && y <= 0.0f && y > -0.3f;
        const bool foot = std::fabs(x) < 0.26f && y <= -0.3f && y > -0.42f;
        const float hx = std::fabs(x) - 0.45f, hy = y - 0.26f;
        const bool handle = hx * hx + hy * hy < 0.02f && hx * hx + hy * hy > 0.006f;
        if (bowl || rimTop || stem || foot || handle) return Color(1.0f, 0.94f, 0.62f);
        return Color(1.0f, 0.76f, 0.18f);
    });
}

namespace {

Color Glow(float y, const Color& low, const Color& high) {
    const float t = (y + 1.0f) * 0.5f;  // 0 at the bottom
    Color c = Mix(low, high, t);
    c.a = 0.85f - 0.45f * t;
    return c;
}

}  // namespace

TR_REGISTER_ART(WinBackground, "ui/bg_win") {
    return Picture("ui/bg_win", [](float, float y) { return Glow(y, Color(0.95f, 0.66f, 0.1f), Color(0.2f, 0.16f, 0.08f)); });
}

TR_REGISTER_ART(LoseBackground, "ui/bg_lose") {
    return Picture("ui/bg_lose", [](float, float y) { return Glow(y, Color(0.45f, 0.1f, 0.12f), Color(0.1f, 0.08f, 0.12f)); });
}

}  // namespace content::avatars

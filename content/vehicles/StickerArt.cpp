// The garage's sticker pictures, all in one texture so that every sticker shares one material:
//
//   sticker/atlas             1024 x 1536: the pictures below, transparent around them
//   mat/sticker               "Legacy Shaders/Transparent/Diffuse" on the atlas: lit, see-through
//   sticker/<n>/left          design n (1 .. 8) for the car's left flank, 512 x 128
//   sticker/<n>/right         the same for the right flank, drawn so that it runs rear to front too
//   sticker/<n>/top           design n for the bonnet, roof and boot, 128 x 512
//
// A picture is drawn in the car's terms: s runs 0 at the tail to 1 at the nose, t 0 low to 1
// high on a flank, or 0 on the left to 1 on the right on the top. A flank sticker's picture runs
// forward on the right side and backward on the left, so the left cell is drawn mirrored.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/content/ArtRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

namespace content::vehicles {

namespace {

using engine::Color;
using engine::Color32;

constexpr int DESIGNS = 8;
constexpr int SIDE_W = 512, SIDE_H = 128;
constexpr int TOP_W = 128, TOP_H = 512;
constexpr int ATLAS_W = 2 * SIDE_W, ATLAS_H = DESIGNS * SIDE_H + TOP_H;
// The flank sticker covers about 3.9 m by 0.5 m, the top one 1.5 m by 4.4 m: distances in the
// pictures are measured in those proportions so that round things stay round.
constexpr float SIDE_ASPECT = 7.8f;
constexpr float TOP_ASPECT = 2.9f;
constexpr float PI = 3.14159265f;

constexpr Color NONE{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Color WHITE{0.96f, 0.96f, 0.96f, 1.0f};
constexpr Color BLACK{0.05f, 0.05f, 0.06f, 1.0f};
constexpr Color RED{0.86f, 0.08f, 0.08f, 1.0f};
constexpr Color BLUE{0.08f, 0.22f, 0.78f, 1.0f};
constexpr Color GOLD{1.0f, 0.78f, 0.1f, 1.0f};
constexpr Color FLAME_RED{0.9f, 0.15f, 0.04f, 1.0f};
constexpr Color FLAME_YELLOW{1.0f, 0.88f, 0.25f, 1.0f};

Color Mix(const Color& a, const Color& b, float k) {
    k = std::clamp(k, 0.0f, 1.0f);
    return Color(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k);
}

// A five-pointed star of outer radius r around the origin, point up.
bool InStar(float x, float y, float r) {
    const float angle = std::atan2(x, y);
    const float sector = 2.0f * PI / 5.0f;
    const float a = std::fabs(std::fmod(angle + PI * 2.0f + sector * 0.5f, sector) - sector * 0.5f);
    const float d = std::sqrt(x * x + y * y);
    // In the folded sector the edge runs from the point (0, r) to the inner corner.
    const float inner = 0.4f * r;
    const float cornerX = inner * std::sin(sector * 0.5f), cornerY = inner * std::cos(sector * 0.5f);
    const float lx = d * std::sin(a), ly = d * std::cos(a);
    return cornerX * (ly - r) - (cornerY - r) * lx <= 0.0f;
}

// Seven-segment digit of height 1 and width 0.55 with its lower-left corner at the origin.
bool InDigit(int digit, float x, float y) {
    static constexpr uint8_t SEGMENTS[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const float w = 0.55f, th = 0.13f;
    const uint8_t on = SEGMENTS[digit % 10];
    auto horizontal = [&](float cy) { return x > th * 0.5f && x < w - th * 0.5f && std::fabs(y - cy) < th * 0.5f; };
    auto vertical = [&](float cx, float y0, float y1) { return std::fabs(x - cx) < th * 0.5f && y > y0 && y < y1; };
    const float l = th * 0.5f, r = w - th * 0.5f;
    return ((on & 0x01) && horizontal(1.0f - th * 0.5f)) || ((on & 0x02) && vertical(r, 0.5f, 1.0f - th * 0.5f)) ||
           ((on & 0x04) && vertical(r, th * 0.5f, 0.5f)) || ((on & 0x08) && horizontal(th * 0.5f)) ||
           ((on & 0x10) && vertical(l, th * 0.5f, 0.5f)) || ((on & 0x20) && vertical(l, 0.5f, 1.0f - th * 0.5f)) ||
           ((on & 0x40) && horizontal(0.5f));
}

// ---- the flanks ----

Color SideStripe(float s, float t) {
    // A bold band along the shoulder with a thin pin line below, both sweeping up at the nose.
    const float rise = std::max(0.0f, s - 0.75f) * 0.8f;
    if (s < 0.04f || s > 0.97f) return NONE;
    if (std::fabs(t - (0.66f + rise)) < 0.09f) return BLACK;
    if (std::fabs(t - (0.5f + rise)) < 0.025f) return RED;
    return NONE;
}

Color RaceNumber(float s, float t) {
    // A white roundel on the door with a black 7, as the garage's button names it.
    const float x = (s - 0.52f) * SIDE_ASPECT, y = t - 0.5f;
    const float d = std::sqrt(x * x + y * y);
    if (d > 0.46f) return NONE;
    if (d > 0.42f) return BLACK;
    const float dx = x + 0.165f, dy = y + 0.3f;  // the digit's box, 0.6 high
    if (InDigit(7, dx / 0.6f, dy / 0.6f)) return BLACK;
    return WHITE;
}

// Tongues of flame licking back from the front wheel.
Color Flames(float s, float across, float tongues, float from) {
    if (s < from || s > 0.95f) return NONE;
    const float edge = from + 0.16f * std::pow(std::fabs(std::sin(across * PI * tongues)), 0.6f);
    if (s < edge || s > 0.95f) return NONE;
    const float heat = (s - edge) / (0.8f - from);
    return heat < 0.15f ? FLAME_RED : Mix(Mix(FLAME_RED, GOLD, (heat - 0.15f) * 3.0f), FLAME_YELLOW, heat - 0.5f);
}

Color Stars(float s, float t) {
    for (int i = 0; i < 3; ++i) {
        const float cx = 0.35f + 0.14f * static_cast<float>(i);
        const float r = 0.34f - 0.07f * static_cast<float>(i);
        const float x = (s - cx) * SIDE_ASPECT, y = t - 0.5f;
        if (x * x + y * y > (r + 0.05f) * (r + 0.05f)) continue;
        if (InStar(x, y, r + 0.05f)) return InStar(x, y, r) ? WHITE : BLUE;
    }
    return NONE;
}

Color Chequers(float s, float t, float cellsAcross) {
    // A chequered band that breaks up toward the front.
    if (s < 0.06f || s > 0.94f) return NONE;
    const float cell = 1.0f / cellsAcross;
    const int i = static_cast<int>(std::floor(t / cell));
    const int j = static_cast<int>(std::floor(s * SIDE_ASPECT / cell));
    if (i < 0 || i >= static_cast<int>(cellsAcross)) return NONE;
    const float fade = (s - 0.6f) * 3.0f;
    if (fade > 0.0f && std::fmod(static_cast<float>(j * 7 + i * 3) * 0.37f, 1.0f) < fade) return NONE;
    return (i + j) % 2 == 0 ? BLACK : WHITE;
}

Color Bolt(float s, float t) {
    // A zigzag lightning bolt along the flank, gold edged in black, pointing forward.
    if (s < 0.1f || s > 0.9f) return NONE;
    const float phase = std::fmod((s - 0.1f) * 4.0f, 1.0f);
    const float zig = phase < 0.5f ? phase * 2.0f : 2.0f - phase * 2.0f;
    const float centre = 0.3f + 0.4f * zig;
    const float half = 0.05f + 0.08f * (s - 0.1f) / 0.8f;
    const float d = std::fabs(t - centre);
    if (d < half) return GOLD;
    if (d < half + 0.035f) return BLACK;
    return NONE;
}

Color TricolourSide(float s, float t) {
    // Three slanted bands behind the front wheel.
    const float u = (s - 0.55f) * SIDE_ASPECT * 0.5f + t * 0.6f;
    if (t < 0.12f || t > 0.88f || u < 0.0f || u > 0.9f) return NONE;
    return u < 0.3f ? BLUE : u < 0.6f ? WHITE : RED;
}

// ---- the top ----

Color RacingStripes(float s, float across) {
    if (s < 0.01f || s > 0.99f) return NONE;
    const float d = std::fabs(across - 0.5f) * TOP_ASPECT;
    if (d > 0.1f && d < 0.32f) return WHITE;
    if (d > 0.06f && d < 0.36f) return BLACK;
    return NONE;
}

Color TopStar(float s, float across) {
    const float x = (across - 0.5f) * TOP_ASPECT, y = (s - 0.45f) * 1.0f * 4.4f / 1.5f;
    if (x * x + y * y > 0.55f * 0.55f) return NONE;
    if (InStar(x, y, 0.55f)) return InStar(x, y, 0.48f) ? WHITE : BLUE;
    return NONE;
}

Color TopChequers(float s, float across) {
    const float d = (across - 0.5f) * TOP_ASPECT;
    if (std::fabs(d) > 0.3f || s < 0.02f || s > 0.98f) return NONE;
    const int i = static_cast<int>(std::floor((d + 0.3f) / 0.2f));
    const int j = static_cast<int>(std::floor(s * 4.4f / 0.2f));
    return (i + j) % 2 == 0 ? BLACK : WHITE;
}

Color TopTricolour(float s, float across) {
    const float d = (across - 0.5f) * TOP_ASPECT;
    if (s < 0.01f || s > 0.99f || std::fabs(d) > 0.45f) return NONE;
    return d < -0.15f ? BLUE : d < 0.15f ? WHITE : RED;
}

Color SideDesign(int design, float s, float t) {
    switch (design) {
        case 2: return SideStripe(s, t);
        case 3: return RaceNumber(s, t);
        case 4: return Flames(s, t, 3.0f, 0.5f);
        case 5: return Stars(s, t);
        case 6: return Chequers(s, t, 4.0f);
        case 7: return Bolt(s, t);
        case 8: return TricolourSide(s, t);
        default: return NONE;
    }
}

Color TopDesign(int design, float s, float across) {
    switch (design) {
        case 1: return RacingStripes(s, across);
        case 4: return Flames(s, across, 5.0f, 0.64f);  // the bonnet only
        case 5: return TopStar(s, across);
        case 6: return TopChequers(s, across);
        case 8: return TopTricolour(s, across);
        default: return NONE;
    }
}

// The pixel's picture from 2 x 2 samples; where they differ (an edge) from 4 x 4, so that edges
// stay smooth without paying for it in the flat areas.
bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

template <typename Fn>
Color32 Sample(const Fn& shade, float u0, float v0, float du, float dv) {
    auto average = [&](int n) {
        float r = 0, g = 0, b = 0, a = 0;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float fi = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
                const float fj = (static_cast<float>(j) + 0.5f) / static_cast<float>(n);
                const Color c = shade(u0 + du * fi, v0 + dv * fj);
                r += c.r * c.a;
                g += c.g * c.a;
                b += c.b * c.a;
                a += c.a;
            }
        return Color(r, g, b, a / static_cast<float>(n * n));
    };
    const Color c00 = shade(u0 + du * 0.25f, v0 + dv * 0.25f), c10 = shade(u0 + du * 0.75f, v0 + dv * 0.25f);
    const Color c01 = shade(u0 + du * 0.25f, v0 + dv * 0.75f), c11 = shade(u0 + du * 0.75f, v0 + dv * 0.75f);
    if (Same(c00, c10) && Same(c00, c01) && Same(c00, c11)) {
        if (c00.a <= 0.0f) return Color32(255, 255, 255, 0);
        return Color32::FromColor(c00);
    }
    const Color sum = average(4);
    // Transparent pixels stay white, and covered ones keep their colour undarkened by the gaps.
    if (sum.a <= 0.0f) return Color32(255, 255, 255, 0);
    const float covered = sum.a * 16.0f;
    return Color32::FromColor(Color(sum.r / covered, sum.g / covered, sum.b / covered, sum.a));
}

engine::Rect SideCell(int design, bool left) {
    return engine::Rect(left ? 0.0f : static_cast<float>(SIDE_W), static_cast<float>((design - 1) * SIDE_H),
                        static_cast<float>(SIDE_W), static_cast<float>(SIDE_H));
}

engine::Rect TopCell(int design) {
    return engine::Rect(static_cast<float>((design - 1) * TOP_W), static_cast<float>(DESIGNS * SIDE_H),
                        static_cast<float>(TOP_W), static_cast<float>(TOP_H));
}

std::unique_ptr<engine::Object> DrawAtlas() {
    auto atlas = std::make_unique<engine::Texture2D>(ATLAS_W, ATLAS_H, "sticker/atlas");
    atlas->Fill([](int px, int py) {
        if (py < DESIGNS * SIDE_H) {
            const int design = py / SIDE_H + 1;
            const bool left = px < SIDE_W;
            const float u = static_cast<float>(px % SIDE_W) / SIDE_W, v = static_cast<float>(py % SIDE_H) / SIDE_H;
            const float du = 1.0f / SIDE_W;
            // Left: the picture's x runs from the nose back.
            const auto shade = [design, left](float s, float t) { return SideDesign(design, left ? 1.0f - s : s, t); };
            return Sample(shade, u, v, du, 1.0f / SIDE_H);
        }
        const int design = px / TOP_W + 1;
        const float across = static_cast<float>(px % TOP_W) / TOP_W;
        const float s = static_cast<float>(py - DESIGNS * SIDE_H) / TOP_H;
        // The top picture's y runs to the nose, its x across the car.
        const auto shade = [design](float a, float v) { return TopDesign(design, v, a); };
        return Sample(shade, across, s, 1.0f / TOP_W, 1.0f / TOP_H);
    });
    atlas->Apply();
    return atlas;
}

engine::Texture2D* Atlas() { return engine::ArtRegistry::Get<engine::Texture2D>("sticker/atlas"); }

const bool STICKERS_REGISTERED = [] {
    engine::ArtRegistrar("sticker/atlas", &DrawAtlas);
    engine::ArtRegistrar("mat/sticker", []() -> std::unique_ptr<engine::Object> {
        auto m = std::make_unique<engine::Material>("Sticker", "Legacy Shaders/Transparent/Diffuse");
        m->SetMainTexture(Atlas());
        return m;
    });
    for (int design = 1; design <= DESIGNS; ++design) {
        const std::string base = "sticker/" + std::to_string(design);
        for (const bool left : {true, false}) {
            const std::string name = base + (left ? "/left" : "/right");
            engine::ArtRegistrar(name.c_str(), [design, left, name]() -> std::unique_ptr<engine::Object> {
                auto sprite = engine::Sprite::Create(Atlas(), SideCell(design, left));
                sprite->SetName(name);
                return sprite;
            });
        }
        const std::string top = base + "/top";
        engine::ArtRegistrar(top.c_str(), [design, top]() -> std::unique_ptr<engine::Object> {
            auto sprite = engine::Sprite::Create(Atlas(), TopCell(design));
            sprite->SetName(top);
            return sprite;
        });
    }
    return true;
}();

}  // namespace

}  // namespace content::vehicles

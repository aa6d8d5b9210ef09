// Sprites of the prize reel and the daily bonus, 128 x 128 like the display's icons:
//
//   ui/ticket             an orange admission ticket with notched ends and a star: a reel ticket
//   ui/reel_pointer       a gold arrowhead pointing down onto the reel
//   ui/reel_pointer_hit   the same arrowhead glowing white-red, while it touches a tile
//   ui/day_tile           a rounded dark-blue card: a day of the daily bonus
//   ui/day_tile_current   the same card in gold with a bright rim: today
//   ui/coin_stack         three gold coins stacked: the bigger day prizes

#include <cmath>

#include "content/vehicles/HudIcons.h"
#include "engine/content/ArtRegistry.h"

namespace content::rewards {

namespace {

using engine::Color;

// Signed distance to a rounded box centred at the origin (negative inside).
float RoundBox(float x, float y, float halfW, float halfH, float radius) {
    const float qx = std::fabs(x) - halfW + radius, qy = std::fabs(y) - halfH + radius;
    const float ox = std::fmax(qx, 0.0f), oy = std::fmax(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::fmin(std::fmax(qx, qy), 0.0f) - radius;
}

Color Ticket(float x, float y) {
    if (RoundBox(x, y, 0.92f, 0.56f, 0.12f) > 0.0f) return Color::clear();
    // Half-round notches cut into both short ends.
    for (float end : {-0.92f, 0.92f})
        if ((x - end) * (x - end) + y * y < 0.18f * 0.18f) return Color::clear();
    if (std::fabs(std::fabs(x) - 0.5f) < 0.025f && std::fmod(std::fabs(y) + 1.0f, 0.16f) < 0.09f)
        return Color(1.0f, 0.86f, 0.55f);  // perforation
    if (std::fabs(x) < 0.46f && content::hud::InStar(x, y, 0.36f)) return Color(1.0f, 0.95f, 0.75f);
    return RoundBox(x, y, 0.92f, 0.56f, 0.12f) > -0.07f ? Color(0.86f, 0.36f, 0.05f) : Color(1.0f, 0.55f, 0.1f);
}

Color Pointer(float x, float y, const Color& fill, const Color& rim) {
    // Tip at the bottom; |x| allowed grows from 0 at the tip to 0.8 at the top.
    const float t = (y + 0.9f) / 1.7f;
    if (t < 0.0f || t > 1.0f) return Color::clear();
    const float half = 0.8f * t;
    if (std::fabs(x) > half) return Color::clear();
    return half - std::fabs(x) < 0.1f || t > 0.93f ? rim : fill;
}

Color DayTile(float x, float y, const Color& fill, const Color& rim) {
    const float d = RoundBox(x, y, 0.94f, 0.94f, 0.2f);
    if (d > 0.0f) return Color::clear();
    if (d > -0.06f) return rim;
    // A little lighter towards the top.
    const float k = 1.0f + 0.12f * y;
    return Color(fill.r * k, fill.g * k, fill.b * k, fill.a);
}

Color CoinStack(float x, float y) {
    // Three coins seen slightly from above, drawn from the top one down.
    const float centres[] = {0.34f, 0.0f, -0.34f};
    for (float cy : centres) {
        const float dx = x / 0.78f, dy = (y - cy) / 0.3f;
        const float d = dx * dx + dy * dy;
        if (d <= 1.0f) return d > 0.62f ? Color(0.86f, 0.58f, 0.08f) : Color(1.0f, 0.8f, 0.22f);
        // The coin's edge below its face.
        if (std::fabs(x) <= 0.78f && y < cy && y > cy - 0.14f &&
            (x / 0.78f) * (x / 0.78f) + ((y + 0.14f - cy) / 0.3f) * ((y + 0.14f - cy) / 0.3f) <= 1.0f)
            return Color(0.72f, 0.46f, 0.05f);
    }
    return Color::clear();
}

}  // namespace

TR_REGISTER_ART(TicketIcon, "ui/ticket") { return content::hud::Icon("ui/ticket", Ticket); }

TR_REGISTER_ART(ReelPointer, "ui/reel_pointer") {
    return content::hud::Icon("ui/reel_pointer", [](float x, float y) {
        return Pointer(x, y, Color(1.0f, 0.8f, 0.16f), Color(0.7f, 0.45f, 0.02f));
    });
}

TR_REGISTER_ART(ReelPointerHit, "ui/reel_pointer_hit") {
    return content::hud::Icon("ui/reel_pointer_hit", [](float x, float y) {
        return Pointer(x, y, Color(1.0f, 0.97f, 0.88f), Color(0.95f, 0.2f, 0.12f));
    });
}

TR_REGISTER_ART(DayTileIcon, "ui/day_tile") {
    return content::hud::Icon("ui/day_tile", [](float x, float y) {
        return DayTile(x, y, Color(0.13f, 0.2f, 0.32f), Color(0.3f, 0.4f, 0.55f));
    });
}

TR_REGISTER_ART(DayTileCurrentIcon, "ui/day_tile_current") {
    return content::hud::Icon("ui/day_tile_current", [](float x, float y) {
        return DayTile(x, y, Color(0.85f, 0.55f, 0.08f), Color(1.0f, 0.93f, 0.55f));
    });
}

TR_REGISTER_ART(CoinStackIcon, "ui/coin_stack") { return content::hud::Icon("ui/coin_stack", CoinStack); }

}  // namespace content::rewards

#include "content/Looks.h"

#include <iterator>

namespace content {

namespace {

constexpr Color NONE(0.0f, 0.0f, 0.0f, 0.0f);
constexpr Color WHITE_PAINT(0.93f, 0.93f, 0.9f);

// clang-format off
const LookStyle STYLES[] = {
    // City: dark asphalt between concrete barriers, pavements and paved ground.
    {"city", {0.2f, 0.2f, 0.22f}, WHITE_PAINT, WHITE_PAINT, {0.52f, 0.52f, 0.5f}, {0.6f, 0.6f, 0.58f},
     {0.36f, 0.38f, 0.35f}, BarrierKind::Jersey, {0.74f, 0.73f, 0.7f}, {0.6f, 0.6f, 0.6f}, NONE, false, NONE},
    // Forest: guard rails on wooden posts, gravel shoulder, grass.
    {"forest", {0.23f, 0.23f, 0.24f}, WHITE_PAINT, WHITE_PAINT, {0.45f, 0.43f, 0.38f}, {0.33f, 0.52f, 0.22f},
     {0.26f, 0.42f, 0.18f}, BarrierKind::GuardRail, {0.72f, 0.74f, 0.76f}, {0.42f, 0.3f, 0.2f}, NONE, false, NONE},
    // Desert: sun-bleached asphalt, yellow edge lines, sand.
    {"desert", {0.34f, 0.32f, 0.3f}, {0.95f, 0.93f, 0.88f}, {0.95f, 0.78f, 0.2f}, {0.7f, 0.6f, 0.45f},
     {0.86f, 0.72f, 0.5f}, {0.82f, 0.66f, 0.44f}, BarrierKind::GuardRail, {0.7f, 0.7f, 0.68f},
     {0.55f, 0.55f, 0.52f}, NONE, false, NONE},
    // Snow: grey asphalt, white shoulders and fields, snow on the rails.
    {"snow", {0.27f, 0.28f, 0.3f}, WHITE_PAINT, WHITE_PAINT, {0.85f, 0.88f, 0.92f}, {0.9f, 0.92f, 0.96f},
     {0.93f, 0.95f, 0.98f}, BarrierKind::GuardRail, {0.62f, 0.64f, 0.68f}, {0.3f, 0.24f, 0.2f},
     {0.96f, 0.97f, 1.0f}, false, NONE},
    // Night city: wet-dark asphalt, dark barriers with glowing reflectors, snowy pavements.
    {"night", {0.16f, 0.16f, 0.19f}, {0.8f, 0.8f, 0.78f}, {0.8f, 0.8f, 0.78f}, {0.3f, 0.31f, 0.34f},
     {0.55f, 0.58f, 0.64f}, {0.42f, 0.45f, 0.52f}, BarrierKind::Jersey, {0.32f, 0.33f, 0.36f},
     {0.3f, 0.3f, 0.3f}, NONE, false, {1.0f, 0.55f, 0.15f}},
    // Coast: white sea wall on the right, beach and sea beyond it.
    {"coast", {0.25f, 0.25f, 0.27f}, WHITE_PAINT, WHITE_PAINT, {0.78f, 0.72f, 0.6f}, {0.9f, 0.82f, 0.62f},
     {0.46f, 0.6f, 0.3f}, BarrierKind::Jersey, {0.92f, 0.92f, 0.9f}, {0.8f, 0.8f, 0.8f}, NONE, true, NONE},
};
// clang-format on

}  // namespace

const LookStyle& StyleOf(Look look) {
    const auto i = static_cast<int32_t>(look);
    return STYLES[i >= 0 && i < static_cast<int32_t>(std::size(STYLES)) ? i : 0];
}

}  // namespace content

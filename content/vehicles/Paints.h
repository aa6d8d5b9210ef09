#pragma once

#include <cstddef>

#include "engine/math/Color.h"

namespace content::vehicles {

// The garage's paint palette, in the order of its colour buttons; every paint is also a material
// "mat/paint/<name>" that traffic uses as it is.
struct Paint {
    const char* name;
    engine::Color color;
};

inline constexpr Paint PAINTS[] = {
    {"white", {0.9f, 0.9f, 0.88f}},   {"silver", {0.66f, 0.68f, 0.7f}},  {"graphite", {0.26f, 0.27f, 0.29f}},
    {"black", {0.05f, 0.05f, 0.06f}}, {"red", {0.78f, 0.06f, 0.05f}},    {"crimson", {0.48f, 0.03f, 0.07f}},
    {"orange", {0.95f, 0.4f, 0.05f}}, {"yellow", {0.97f, 0.76f, 0.08f}}, {"lime", {0.5f, 0.82f, 0.1f}},
    {"green", {0.07f, 0.42f, 0.18f}}, {"teal", {0.04f, 0.52f, 0.55f}},   {"sky", {0.28f, 0.6f, 0.92f}},
    {"blue", {0.07f, 0.22f, 0.68f}},  {"navy", {0.05f, 0.08f, 0.26f}},   {"purple", {0.4f, 0.11f, 0.6f}},
};
inline constexpr size_t PAINT_COUNT = sizeof(PAINTS) / sizeof(PAINTS[0]);

}  // namespace content::vehicles

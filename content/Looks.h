#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Color.h"

namespace content {

using engine::Color;

// The roadside looks of the ambients. Each has its road surface, barriers and ground, and its
// own scenery generators.
enum class Look : int32_t { City = 0, Forest = 1, Desert = 2, Snow = 3, Night = 4, Coast = 5 };

enum class BarrierKind : int32_t { Jersey = 0, GuardRail = 1 };

struct LookStyle {
    const char* name;  // art names use it: "road/<name>_<length>"
    Color asphalt;
    Color laneLine;
    Color edgeLine;
    Color shoulder;
    Color verge;   // ground next to the road
    Color ground;  // ground out to the fog
    BarrierKind barrier;
    Color barrierColor;
    Color postColor;
    Color barrierCap;  // alpha 0: none (snow lies on the rails of the snow look)
    bool seaOnRight;   // the coast: beach and sea instead of ground on the right
    Color reflector;   // alpha 0: none; glowing reflectors on the barriers at night
};

const LookStyle& StyleOf(Look look);
inline std::string LookName(Look look) { return StyleOf(look).name; }

// Block lengths in metres: whole numbers of 20 m tokens and of lane-dash periods.
constexpr float PIECE_LENGTHS[] = {60.0f, 80.0f, 100.0f, 120.0f};

// "60", "80", ...: the length part of art names.
inline std::string LengthName(float length) { return std::to_string(static_cast<int>(length)); }

}  // namespace content

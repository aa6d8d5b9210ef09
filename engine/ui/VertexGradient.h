#pragma once

#include <algorithm>

#include "engine/math/Color.h"

namespace engine {

// A colour ramp a mesh effect lays over a graphic's drawn vertices, replacing their colour (the
// graphic's alpha still applies). Coordinates are the vertices' own, y up.
struct VertexGradient {
    enum class Direction : int32_t { Vertical = 0, Horizontal = 1 };

    bool enabled = false;
    Direction direction = Direction::Vertical;
    float offset = 0.0f;  // shifts the ramp: 0.2 makes the lowest fifth all end colour
    Color start = Color::white();  // at the largest coordinate
    Color end = Color::black();    // at the smallest

    // The colour of a vertex at `coordinate` between the smallest and largest of the mesh. A mesh
    // with no extent (one row of vertices) takes the ramp's low end, shifted by the offset.
    Color At(float coordinate, float smallest, float largest) const {
        const float extent = largest - smallest;
        const float t = (extent > 0.0f ? (coordinate - smallest) / extent : 0.0f) - offset;
        return Color::Lerp(end, start, std::clamp(t, 0.0f, 1.0f));
    }
};

}  // namespace engine

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace content::hud {

// The colour of a point of the icon (x and y from -1 to 1, y up); alpha 0 outside the shape.
using Shader = std::function<engine::Color(float x, float y)>;

// A sprite owning its 128 x 128 texture, each pixel sampled 4 x 4 times.
std::unique_ptr<engine::Object> Icon(const std::string& name, const Shader& shade);

// Inside a five-pointed star of that outer radius, centred at the origin, point up.
bool InStar(float x, float y, float outer);

}  // namespace content::hud

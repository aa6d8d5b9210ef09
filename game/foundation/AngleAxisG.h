/*
 * Holds an angle in degrees with an axis, both kept as given: nothing here normalises the axis or
 * wraps the angle.
 */
#pragma once

#include <string>

#include "game/foundation/MathC.h"
#include "game/foundation/Vector3G.h"

namespace game {

struct AngleAxisG {
    float angle = 0.0f;  // degrees
    Vector3G axis;

    constexpr AngleAxisG() = default;
    constexpr AngleAxisG(float angle_, float ax, float ay, float az) : angle(angle_), axis(ax, ay, az) {}
    constexpr AngleAxisG(float angle_, const Vector3G& axis_) : angle(angle_), axis(axis_) {}
    constexpr bool operator==(const AngleAxisG&) const = default;

    // The angle comes last here, while the constructors take it first.
    std::string ToString() const {
        return "(" + MathC::FormatFloat(axis.x) + ", " + MathC::FormatFloat(axis.y) + ", " +
               MathC::FormatFloat(axis.z) + ", " + MathC::FormatFloat(angle) + ")";
    }
};

}  // namespace game

#pragma once

#include <string>

#include "engine/math/Bounds.h"
#include "game/foundation/MathC.h"
#include "game/foundation/Vector3G.h"

namespace game {

// Axis-aligned box by its corners. Containment is strict on the min side and inclusive on the max side.
struct BoundsG {
    Vector3G min;
    Vector3G max;

    constexpr BoundsG() = default;
    constexpr BoundsG(const Vector3G& center_, const Vector3G& size_)
        : min(center_ - size_ * 0.5f), max(center_ + size_ * 0.5f) {}
    constexpr BoundsG(const engine::Bounds& b) : BoundsG(b.center, b.size()) {}
    constexpr operator engine::Bounds() const { return {center(), size()}; }
    constexpr bool operator==(const BoundsG&) const = default;

    constexpr Vector3G center() const { return (min + max) * 0.5f; }
    constexpr Vector3G size() const { return max - min; }
    constexpr Vector3G extents() const { return (max - min) * 0.5f; }

    // Empty: min above max on every axis, so it contains and meets nothing.
    void Reset();

    constexpr bool Contains(const BoundsG& other) const {
        return Vector3G::LessAll(min, other.min) && Vector3G::GreaterEqualAll(max, other.max);
    }
    // Boxes that touch at a face, edge or corner intersect.
    constexpr bool Intersect(const BoundsG& other) const {
        return !Vector3G::LessAny(max, other.min) && !Vector3G::GreaterAny(min, other.max);
    }

    std::string ToString() const;
};

// Inline: the quad-tree query runs it for every cell and object it meets.
inline MathC::ClipStatus MathC::GetClipStatus(const BoundsG& a, const BoundsG& b) {
    if (a.Contains(b)) return ClipStatus::Inside;
    return a.Intersect(b) ? ClipStatus::Overlapping : ClipStatus::Outside;
}

}  // namespace game

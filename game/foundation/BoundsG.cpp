/*
 * Supplies the box's empty state, with its corners inverted to the float limits, and its text
 * form.
 */
#include "game/foundation/BoundsG.h"

#include <limits>

namespace game {

void BoundsG::Reset() {
    constexpr float LARGEST = std::numeric_limits<float>::max();
    min = {LARGEST, LARGEST, LARGEST};
    max = {-LARGEST, -LARGEST, -LARGEST};
}

std::string BoundsG::ToString() const { return "min: " + min.ToString() + ", max: " + max.ToString(); }

}  // namespace game

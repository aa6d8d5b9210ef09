/*
 * Out-of-line plane operations: rescaling to a unit normal and text output.
 */
#include "game/foundation/PlaneG.h"

#include "game/foundation/MathC.h"

namespace game {

void PlaneG::Normalize() {
    float length = normal.Normalize();
    // Dividing both by one length keeps the same points on the plane.
    if (length >= MathC::Epsilon) distance /= length;
}

std::string PlaneG::ToString() const {
    return "( " + MathC::FormatFloat(normal.x) + ", " + MathC::FormatFloat(normal.y) + ", " +
           MathC::FormatFloat(normal.z) + ", " + MathC::FormatFloat(distance) + ")";
}

}  // namespace game

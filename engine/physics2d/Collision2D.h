#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class Collider2D;

// Handed to OnCollisionEnter2D / OnCollisionExit2D; valid only during the callback.
struct Collision2D {
    Collider2D* collider = nullptr;       // the receiver's own collider
    Collider2D* otherCollider = nullptr;  // the one it touched
    Vector2 normal;                       // from the receiver towards the other, at the start; zero at the end
};

}  // namespace engine

#pragma once

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Pointers are valid until objects are next destroyed; keep a Handle to hold on to them longer.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;  // m from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, if any
    Transform* transform = nullptr;  // the body's transform, else the collider's
};

}  // namespace engine

#pragma once

#include <span>

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;           // unit, from the other collider towards this one
    float separation = 0.0f;  // m, negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter, Stay and Exit receive, seen from the receiving collider: everything names
// the other side. Valid only during the callback.
class Collision {
public:
    Collider* collider() const { return _collider; }
    Rigidbody* rigidbody() const { return _rigidbody; }
    GameObject* gameObject() const { return _gameObject; }
    // The other side's body transform if it has a body, else its collider's.
    Transform* transform() const { return _transform; }
    // Velocity of this side minus the other side's, m/s, at the start of the step.
    Vector3 relativeVelocity() const { return _relativeVelocity; }
    // Total impulse the contacts applied to this side during the step, N*s.
    Vector3 impulse() const { return _impulse; }
    // Contacts of the step's last sub-step that touched; none on exit.
    std::span<const ContactPoint> contacts() const { return _contacts; }
    int contactCount() const { return static_cast<int>(_contacts.size()); }
    const ContactPoint& GetContact(int index) const { return _contacts[static_cast<size_t>(index)]; }

private:
    friend class PhysicsWorld;
    Collider* _collider = nullptr;
    Rigidbody* _rigidbody = nullptr;
    GameObject* _gameObject = nullptr;
    Transform* _transform = nullptr;
    Vector3 _relativeVelocity;
    Vector3 _impulse;
    std::span<const ContactPoint> _contacts;
};

}  // namespace engine

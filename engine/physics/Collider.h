#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderState;

// What a collider's shape is made of; the physics world rebuilds the shape when it changes.
struct ColliderShapeKey {
    enum class Kind : int32_t { None = 0, Box = 1, Mesh = 2 };
    Kind kind = Kind::None;
    Vector3 center;
    Vector3 size;
    int64_t meshId = 0;
    uint32_t meshVersion = 0;
    bool convex = false;
    bool operator==(const ColliderShapeKey&) const = default;
};

// A shape that takes part in physics. On an object with a Rigidbody, or below one, it belongs to
// the nearest such body and moves with it; without one it is static and follows its transform
// each physics step. A trigger reports overlaps and pushes nothing.
class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);
    // Surface material. Friction is multiplied with the other surface's; bounciness 0..1.
    // A body made of several colliders takes both from its first collider.
    float friction() const { return _friction; }
    void SetFriction(float value);
    float bounciness() const { return _bounciness; }
    void SetBounciness(float value);

    // World-space box around the collider as its transform places it.
    Bounds bounds() const;
    // The body this collider belongs to (the nearest Rigidbody on its object or above), or none.
    Rigidbody* attachedRigidbody() const;

    virtual ColliderShapeKey ShapeKey() const = 0;
    // The shape's box in the collider's own (unscaled) space.
    virtual Bounds LocalBounds() const = 0;

protected:
    void OnHierarchyActiveChanged(bool active) override;
    void OnEnabledChanged() override;
    // Subclasses call this from setters that change the shape.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend struct ColliderReflection;

    bool _isTrigger = false;
    float _friction = 0.6f;
    float _bounciness = 0.0f;
    std::unique_ptr<ColliderState> _state;
};

}  // namespace engine

#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box in the object's local space: centre and size in local units, scaled by the transform.
class BoxCollider final : public Collider {
public:
    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& value);
    Vector3 size() const { return _size; }
    void SetSize(const Vector3& value);

    ColliderShapeKey ShapeKey() const override;
    Bounds LocalBounds() const override { return Bounds(_center, _size); }

private:
    friend struct BoxColliderReflection;
    Vector3 _center;
    Vector3 _size = Vector3::one();
};

}  // namespace engine

/*
 * Stores a box's centre and size, passes changes on through ShapeChanged, and describes the box as
 * a comparable key.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Reflect.h"

namespace engine {

void BoxCollider::SetCenter(const Vector3& value) {
    _center = value;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& value) {
    _size = value;
    ShapeChanged();
}

// The mesh fields keep their defaults, so two box keys are equal exactly when centre and size
// match.
ColliderShapeKey BoxCollider::ShapeKey() const {
    ColliderShapeKey key;
    key.kind = ColliderShapeKey::Kind::Box;
    key.center = _center;
    key.size = _size;
    return key;
}

struct BoxColliderReflection {
    using Self = BoxCollider;
    static void Describe(TypeBuilder<BoxCollider>& t) {
        // Kept private behind setters; content names them without the underscore.
        t.Field("center", &Self::_center);
        t.Field("size", &Self::_size);
    }
};

TR_REGISTER_TYPE(BoxCollider, Collider) { BoxColliderReflection::Describe(t); }

}  // namespace engine

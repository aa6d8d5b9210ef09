/*
 * Reduces a mesh reference and a convex flag to the shape key and local box that describe the
 * collider's geometry. Both setters store the new value before they call ShapeChanged, so a key
 * read from then on already reflects it.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Reflect.h"

namespace engine {

void MeshCollider::SetSharedMesh(Mesh* mesh) {
    _sharedMesh = mesh;
    ShapeChanged();
}

void MeshCollider::SetConvex(bool value) {
    _convex = value;
    ShapeChanged();
}

ColliderShapeKey MeshCollider::ShapeKey() const {
    ColliderShapeKey key;
    key.kind = ColliderShapeKey::Kind::Mesh;
    if (Mesh* mesh = _sharedMesh.Get()) {
        key.meshId = mesh->GetInstanceID();
        // The version sits beside the id because a mesh can change its content and stay the same
        // object; the id alone would then give an equal key.
        key.meshVersion = mesh->version();
    }
    key.convex = _convex;
    return key;
}

Bounds MeshCollider::LocalBounds() const {
    Mesh* mesh = _sharedMesh.Get();
    return mesh ? mesh->bounds() : Bounds();
}

struct MeshColliderReflection {
    using Self = MeshCollider;
    static void Describe(TypeBuilder<MeshCollider>& t) {
        // Kept private behind setters; content names them without the underscore.
        t.Field("sharedMesh", &Self::_sharedMesh);
        t.Field("convex", &Self::_convex);
    }
};

TR_REGISTER_TYPE(MeshCollider, Collider) { MeshColliderReflection::Describe(t); }

}  // namespace engine

#include "engine/physics2d/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace engine {

Collider2D::~Collider2D() {
    if (_world) _world->Forget(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject() ? GetComponent<Rigidbody2D>() : nullptr; }

void Collider2D::OnHierarchyActiveChanged(bool active) {
    // Joining is enough: the world checks every step whether a collider is still active and enabled.
    if (!active || _world) return;
    if (PhysicsWorld2D* world = PhysicsWorld2D::Current()) world->Register(*this);
}

// Kept private behind setters; content names them without the underscore.
struct Collider2DReflection {
    using Self = Collider2D;
    static void Describe(TypeBuilder<Collider2D>& t) {
        t.Field("isTrigger", &Self::_isTrigger);
        t.Field("offset", &Self::_offset);
        t.Field("density", &Self::_density);
        t.Field("friction", &Self::_friction);
    }
};

TR_REGISTER_TYPE(Collider2D, Behaviour) { Collider2DReflection::Describe(t); }

}  // namespace engine

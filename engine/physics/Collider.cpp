/*
 * Ties a collider component to a physics world. Becoming active registers it, becoming inactive
 * unregisters it, and destruction makes the world forget it. Property changes only mark the
 * collider pending there; without a world they simply stay in the fields. The world, mode and body
 * used here are read from ColliderState.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() : _state(std::make_unique<ColliderState>(this)) {}

Collider::~Collider() {
    if (_state->world) _state->world->ForgetCollider(*this);
}

void Collider::SetIsTrigger(bool value) {
    if (_isTrigger == value) return;
    _isTrigger = value;
    ShapeChanged();
}

void Collider::SetFriction(float value) {
    _friction = value < 0.0f ? 0.0f : value;
    ShapeChanged();
}

void Collider::SetBounciness(float value) {
    _bounciness = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    ShapeChanged();
}

// Transforms all eight corners, because a rotated box's extremes can come from any of them.
Bounds Collider::bounds() const {
    Transform* t = transform();
    if (!t) return {};
    const Matrix4x4& m = t->localToWorldMatrix();
    Bounds local = LocalBounds();
    Vector3 mn = local.min();
    Vector3 mx = local.max();
    // Starting from a real corner keeps the box from including a point that is not part of the
    // shape.
    Bounds out(m.MultiplyPoint3x4(mn), Vector3());
    for (int i = 1; i < 8; ++i) {
        // The bits of i pick the maximum on x, y and z: i = 5 takes maximum x, minimum y and
        // maximum z.
        Vector3 corner((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        out.Encapsulate(m.MultiplyPoint3x4(corner));
    }
    return out;
}

// The recorded mode decides the answer; only with mode None does it search the hierarchy.
Rigidbody* Collider::attachedRigidbody() const {
    switch (_state->mode) {
        case ColliderMode::CompoundChild:
        case ColliderMode::Satellite:
            return _state->body;
        case ColliderMode::Static:
            return nullptr;
        case ColliderMode::None:
            break;
    }
    return gameObject() ? GetComponentInParent<Rigidbody>() : nullptr;
}

void Collider::OnHierarchyActiveChanged(bool active) {
    if (active) {
        // A world already recorded takes precedence over the current one, so reactivating does not
        // switch worlds.
        PhysicsWorld* world = _state->world ? _state->world : PhysicsWorld::Current();
        if (world) world->RegisterCollider(*this);
    } else if (_state->world) {
        _state->world->UnregisterCollider(*this);
    }
}

void Collider::OnEnabledChanged() { ShapeChanged(); }

void Collider::ShapeChanged() {
    if (_state->world) _state->world->MarkPending(*this);
}

struct ColliderReflection {
    using Self = Collider;
    static void Describe(TypeBuilder<Collider>& t) {
        // Kept private behind setters; content names them without the underscore.
        t.Field("isTrigger", &Self::_isTrigger);
        t.Field("friction", &Self::_friction);
        t.Field("bounciness", &Self::_bounciness);
    }
};

TR_REGISTER_TYPE(Collider, Behaviour) { ColliderReflection::Describe(t); }

}  // namespace engine

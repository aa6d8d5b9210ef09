/*
 * Puts a game-side rigid body on top of a Bullet one and settles, call by call, which of the two
 * poses counts. While the body is in a world, its pose is read from Bullet and changed through the
 * world; outside it the Transform answers, or a neutral value if there is none. Forces and move
 * targets are only gathered in BodyState, while velocities go straight to the Bullet body. Changes
 * of kind, constraints or mass centre are stored here and flagged to the world the body belongs
 * to.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// The Bullet body and the compound both keep raw pointers into this object, so a BodyState has to
// stay at one address for as long as they are in use.
BodyState::BodyState(Rigidbody* rb) {
    owner.body = rb;
    owner.bodyState = this;
    compound.setUserPointer(&owner);
    // Pooled bodies join and leave the world all race long; their lists keep this room.
    colliders.reserve(8);
    childColliders.reserve(8);
    childOwners.reserve(8);
    // Placeholder mass properties: a solid 1 kg cube with 1 m sides has inertia 1 * (1 + 1) / 12 =
    // 1/6 about each axis. The null motion state means Bullet neither reads nor writes a Transform
    // by itself.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &compound, btVector3(1.0f, 1.0f, 1.0f) / 6.0f);
    info.m_linearDamping = 0.0f;  // drag is ours: see Rigidbody
    info.m_angularDamping = 0.0f;
    info.m_friction = 0.6f;
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&owner);
    // Gravity is added with the step's forces, so that each body's useGravity is a plain switch.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // The flag above keeps this zero in place when the body is added to a world, which would
    // otherwise give it the world's gravity.
    body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
}

Rigidbody::Rigidbody() : _state(std::make_unique<BodyState>(this)) {}

// Runs while _state still exists, so the world can let go of the body before its Bullet objects
// are destroyed.
Rigidbody::~Rigidbody() {
    if (_state->world) _state->world->ForgetBody(*this);
}

void Rigidbody::OnHierarchyActiveChanged(bool active) {
    if (active) {
        // A body that already has a world goes back to that one, even if another is current by
        // now.
        PhysicsWorld* world = _state->world ? _state->world : PhysicsWorld::Current();
        if (world) world->RegisterBody(*this);
    } else if (_state->world) {
        _state->world->UnregisterBody(*this);
    }
}

// The floor keeps the mass above zero, so that dividing by it stays finite.
void Rigidbody::SetMass(float kg) { _mass = kg < 1e-7f ? 1e-7f : kg; }
void Rigidbody::SetDrag(float value) { _drag = value < 0.0f ? 0.0f : value; }
void Rigidbody::SetAngularDrag(float value) { _angularDrag = value < 0.0f ? 0.0f : value; }

void Rigidbody::SetIsKinematic(bool value) {
    _isKinematic = value;
    if (_state->world) _state->world->MarkPending(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    // Bits outside FreezeAll are dropped.
    _constraints = value & RigidbodyConstraints::FreezeAll;
    if (_state->world) _state->world->MarkPending(*this);
}

void Rigidbody::SetFreezeRotation(bool value) {
    SetConstraints(value ? (_constraints | RigidbodyConstraints::FreezeRotation)
                         : (_constraints & ~RigidbodyConstraints::FreezeRotation));
}

Vector3 Rigidbody::velocity() const { return bt::ToVector3(_state->body->getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vector3& value) {
    _state->body->setLinearVelocity(bt::ToBt(value));
    // Only a non-zero velocity wakes the body, so zeroing a sleeping one leaves it asleep.
    if (_state->inWorld && !_isKinematic && !(value == Vector3())) _state->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return bt::ToVector3(_state->body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    _state->body->setAngularVelocity(bt::ToBt(value));
    if (_state->inWorld && !_isKinematic && !(value == Vector3())) _state->body->activate(true);
}

// Bullet's origin is the centre of mass, so the turned offset is taken off to get back to the
// Transform's origin. With an offset of (0, 0.5, 0) and Bullet at (0, 2, 0), an unturned body is
// at (0, 1.5, 0); turned 90 degrees about z it is at (0.5, 2, 0).
Vector3 Rigidbody::position() const {
    if (!_state->inWorld) return transform() ? transform()->position() : Vector3();
    const btTransform& t = _state->body->getWorldTransform();
    return bt::ToVector3(t.getOrigin() - t.getBasis() * bt::ToBt(_state->comOffset));
}

Quaternion Rigidbody::rotation() const {
    if (!_state->inWorld) return transform() ? transform()->rotation() : Quaternion::identity();
    return bt::RotationOf(_state->body->getWorldTransform());
}

void Rigidbody::SetPosition(const Vector3& value) {
    if (_state->inWorld)
        _state->world->TeleportBody(*this, value, rotation(), true);
    else if (transform())
        transform()->SetPosition(value);
}

void Rigidbody::SetRotation(const Quaternion& value) {
    if (_state->inWorld)
        _state->world->TeleportBody(*this, position(), value, true);
    else if (transform())
        transform()->SetRotation(value);
}

// In a world this only notes a target, and a second call before it is used replaces the first.
// Outside one it sets the position at once.
void Rigidbody::MovePosition(const Vector3& value) {
    if (!_state->inWorld) {
        SetPosition(value);
        return;
    }
    _state->hasMovePosition = true;
    _state->movePosition = value;
}

void Rigidbody::MoveRotation(const Quaternion& value) {
    if (!_state->inWorld) {
        SetRotation(value);
        return;
    }
    _state->hasMoveRotation = true;
    _state->moveRotation = value;
}

// Each mode has its own sum, because they differ in whether mass and step length count. Calls add
// up, and nothing here touches or wakes the Bullet body.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    BodyState& s = *_state;
    switch (mode) {
        case ForceMode::Force:
            s.force += force;
            break;
        case ForceMode::Acceleration:
            s.acceleration += force;
            break;
        case ForceMode::Impulse:
            s.impulse += force;
            break;
        case ForceMode::VelocityChange:
            s.velocityChange += force;
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    BodyState& s = *_state;
    switch (mode) {
        case ForceMode::Force:
            s.torque += torque;
            break;
        case ForceMode::Acceleration:
            s.angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            s.angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            s.angularVelocityChange += torque;
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    AddForce(force, mode);
    // The lever arm runs from the centre of mass: a force of (0, 0, 10) applied 2 m along x from
    // it gives a torque of (0, -20, 0).
    AddTorque(Vector3::Cross(position - worldCenterOfMass(), force), mode);
}

Vector3 Rigidbody::centerOfMass() const {
    if (_customCenterOfMass) return _centerOfMass;
    Vector3 s = transform() ? transform()->lossyScale() : Vector3::one();
    const Vector3& c = _state->comOffset;
    // comOffset is in world lengths, so the scale is divided out: an offset of 1 at scale 2 reads
    // as 0.5. An axis scaled to zero gives 0 instead of a division by zero.
    return {s.x != 0.0f ? c.x / s.x : 0.0f, s.y != 0.0f ? c.y / s.y : 0.0f, s.z != 0.0f ? c.z / s.z : 0.0f};
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    _customCenterOfMass = true;
    _centerOfMass = local;
    // comOffset is left as it was here, so position() stays consistent with where Bullet has the
    // body.
    if (_state->world) _state->world->MarkCompoundDirty(*this);
}

void Rigidbody::ResetCenterOfMass() {
    _customCenterOfMass = false;
    if (_state->world) _state->world->MarkCompoundDirty(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (_state->inWorld) return bt::ToVector3(_state->body->getWorldTransform().getOrigin());
    // TransformPoint applies the scale again that centerOfMass() divided out.
    return transform() ? transform()->TransformPoint(centerOfMass()) : Vector3();
}

void Rigidbody::Sleep() {
    if (!_state->inWorld || _isKinematic) return;
    // Speeds are cleared first, so a body woken later starts from rest and doesn't resume its old
    // motion.
    _state->body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    _state->body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    _state->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (_state->inWorld && !_isKinematic) _state->body->activate(true);
}

bool Rigidbody::IsSleeping() const { return _state->inWorld && _state->body->getActivationState() == ISLAND_SLEEPING; }

struct RigidbodyReflection {
    using Self = Rigidbody;
    // The strings are the names content uses, so changing one breaks the match with existing
    // content, while the members can be renamed freely.
    static void Describe(TypeBuilder<Rigidbody>& t) {
        // Kept private behind setters; content names them without the underscore.
        t.Field("mass", &Self::_mass);
        t.Field("drag", &Self::_drag);
        t.Field("angularDrag", &Self::_angularDrag);
        t.Field("useGravity", &Self::_useGravity);
        t.Field("isKinematic", &Self::_isKinematic);
        t.Field("constraints", &Self::_constraints);
        t.Field("interpolation", &Self::_interpolation);
        t.Field("collisionDetectionMode", &Self::_collisionDetectionMode);
    }
};

TR_REGISTER_TYPE(Rigidbody, Component) { RigidbodyReflection::Describe(t); }

}  // namespace engine

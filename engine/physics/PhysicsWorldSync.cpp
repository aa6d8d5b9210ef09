// Bringing Bullet in line with the components: the components only record what they want; the
// world applies it at fixed points (before a step, before a query, after callbacks), so that
// nothing changes under Bullet's feet or under a callback loop.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// As a mask, -1 has every bit set, so Bullet's own group and mask test lets each pair through.
constexpr int ALL_FILTER = -1;  // filtering is ours: the pair filter and the near callback

// Condenses the chain of parents, without t itself, into one number. SyncCollider compares it with
// the stored one to see whether the collider was moved to another parent. It is made of addresses,
// so it means something only within one run and must not enter a state hash.
uint64_t AncestryHash(const Transform* t) {
    uint64_t h = 1469598103934665603ull;
    for (const Transform* p = t->parent(); p; p = p->parent()) {
        h ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
        h *= 1099511628211ull;
    }
    return h;
}

// The nearest body wins, beginning with the collider's own object; null makes the collider static.
Rigidbody* FindBody(const Collider& c) {
    for (Transform* t = c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Local matrices from the collider's transform up to (not including) the body's: independent of
// where the body is, so it changes only when the hierarchy below the body does.
Matrix4x4 ChainToBody(const Transform* from, const Transform* body, Quaternion* rotation) {
    Matrix4x4 m;
    Quaternion r = Quaternion::identity();
    // Parents multiply from the left: for a collider under A under the body, the result is TRS(A)
    // * TRS(collider). When the collider sits on the body's own object the loop does not run. The
    // body's own scale is left out, and ComputeRelativePose applies it.
    for (const Transform* t = from; t && t != body; t = t->parent()) {
        m = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale()) * m;
        r = t->localRotation() * r;
    }
    if (rotation) *rotation = r;
    return m;
}

// Makes the Bullet object for a collider that is not part of a compound. Mass is zero and there is
// no motion state, so it moves only when the world sets its pose. The shape must have been built
// before.
void MakeObject(ColliderState& s) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, s.shape.get(), btVector3(0.0f, 0.0f, 0.0f));
    s.object = std::make_unique<btRigidBody>(info);
    s.object->setUserPointer(&s.owner);
}

// Empty when the collider's mesh can make a shape.
std::string MeshProblem(Collider& c, Mesh*& mesh) {
    // The mesh is handed back through the reference, null if there is none. The text is worded to
    // complete the sentence that BuildShape logs.
    auto* meshCollider = dynamic_cast<MeshCollider*>(&c);
    mesh = meshCollider ? meshCollider->sharedMesh() : nullptr;
    std::string problem;
    if (!mesh)
        problem = "has no mesh";
    else if (!mesh->isReadable)
        problem = fmt::format("mesh '{}' is not readable", mesh->name());
    else if (mesh->vertexCount() < 3 || mesh->triangleCount() < 1)
        problem = fmt::format("mesh '{}' is empty", mesh->name());
    else if (!mesh->IsValid(&problem))
        problem = fmt::format("mesh '{}' is invalid: {}", mesh->name(), problem);
    return problem;
}

// Only a box has an offset of its own; a mesh carries its offset in its vertices.
Vector3 ShapeCenter(const ColliderState& s) {
    return s.key.kind == ColliderShapeKey::Kind::Box ? s.key.center : Vector3();
}

}  // namespace

void PhysicsWorld::Prepare(GameObject& root) {
    _scratchBodies.clear();
    root.GetComponentsInChildren(_scratchBodies, true);
    for (Rigidbody* rb : _scratchBodies)
        if (!rb->_state->world) Know(*rb);
    _scratchColliders.clear();
    root.GetComponentsInChildren(_scratchColliders, true);
    for (Collider* c : _scratchColliders) {
        // A collider that belongs to another world is left alone.
        if (c->_state->world && c->_state->world != this) continue;
        Know(*c);
        PrepareCollider(*c);
    }
    // Counts the colliders whose nearest body is this one, so those under a nested body are
    // reserved for that body instead. With the room set aside, Attach and RebuildCompound need not
    // grow these lists.
    for (Rigidbody* rb : _scratchBodies) {
        size_t below = 0;
        for (Collider* c : _scratchColliders) below += FindBody(*c) == rb ? 1 : 0;
        BodyState& b = *rb->_state;
        b.colliders.reserve(below);
        b.childColliders.reserve(below);
        b.childOwners.reserve(below);
    }
    // Room for all of them at once on the lists that activations and compounds fill.
    _pendingColliders.reserve(_colliders.size());
    _pendingBodies.reserve(_bodies.size());
    _dirtyCompounds.reserve(_bodies.size());
}

// What SyncCollider would build on the collider's first activation where it stands now.
void PhysicsWorld::PrepareCollider(Collider& c) {
    ColliderState& s = *c._state;
    // A collider in the simulation already has its shape, and rebuilding it here would free what
    // Bullet is using.
    if (s.mode != ColliderMode::None) return;
    ColliderShapeKey key = c.ShapeKey();
    if (key.kind == ColliderShapeKey::Kind::None) return;
    // A mesh may still come with the object's first activation; it warns then, if ever.
    Mesh* mesh = nullptr;
    if (key.kind == ColliderShapeKey::Kind::Mesh && !MeshProblem(c, mesh).empty()) return;
    Rigidbody* body = FindBody(c);
    // Must be decided as in SyncCollider; if the two differed, the first activation would throw
    // this shape away and build another.
    bool forDynamic = (body && !body->_isKinematic) || c._isTrigger;
    Vector3 scale = c.transform()->lossyScale();
    if (!s.shape || !(key == s.key) || !(scale == s.scale) || forDynamic != s.builtForDynamic)
        if (!BuildShape(c, key, scale, forDynamic)) return;
    // Static colliders and satellites have a Bullet object of their own; a compound child lives
    // inside its body's.
    bool ownObject = !body || c._isTrigger || s.concave;
    if (ownObject && !s.object) MakeObject(s);
}

// Does nothing during callbacks, so a query made in one sees the simulation as the step left it.
void PhysicsWorld::SyncTransforms() {
    if (_delivering) return;
    SyncAll();
}

// The order matters: queued changes first, then bodies, since a collider's sync asks whether its
// body is in the world, then colliders. Compounds come last, because both loops may mark them and
// each is then rebuilt once.
void PhysicsWorld::SyncAll() {
    _lastSyncReads = 0;
    Flush();
    for (size_t i = 0; i < _bodies.size(); ++i) {
        Rigidbody* rb = _bodies[i];
        if (rb->_state->registered && rb->_state->inWorld) SyncBody(*rb, false);
    }
    for (size_t i = 0; i < _colliders.size(); ++i) {
        Collider* c = _colliders[i];
        // A collider that is no longer registered but still attached is visited too, so that it
        // gets detached.
        if (c->_state->registered || c->_state->mode != ColliderMode::None) SyncCollider(*c, false);
    }
    RebuildDirtyCompounds();
}

// Applies the queued registrations and removals. Bodies come before colliders because SyncBody
// marks the colliders it gains or releases, and these are then handled in the same flush.
// _flushing keeps a nested call from walking the lists a second time.
void PhysicsWorld::Flush() {
    if (_delivering || _flushing) return;
    _flushing = true;
    for (size_t i = 0; i < _pendingBodies.size(); ++i) {
        if (Rigidbody* rb = _pendingBodies[i].Get()) {
            // Cleared before the sync, so that the body can be queued again from then on. A handle
            // whose body was destroyed yields null and is skipped.
            rb->_state->pending = false;
            if (rb->_state->world == this) SyncBody(*rb, true);
        }
    }
    _pendingBodies.clear();
    for (size_t i = 0; i < _pendingColliders.size(); ++i) {
        if (Collider* c = _pendingColliders[i].Get()) {
            c->_state->pending = false;
            if (c->_state->world == this) SyncCollider(*c, true);
        }
    }
    _pendingColliders.clear();
    RebuildDirtyCompounds();
    _flushing = false;
}

// ---- bodies ----

void PhysicsWorld::SyncBody(Rigidbody& rb, bool full) {
    // Three cases: a body no longer registered leaves and releases its colliders, one not yet in
    // Bullet joins, and one already there is compared with the values last applied.
    BodyState& b = *rb._state;
    if (!b.registered) {
        if (b.inWorld) RemoveBodyFromBullet(rb);
        // The colliders are released by hand because Detach would erase from this same list while
        // it is being walked.
        for (Collider* c : b.colliders) {
            ColliderState& s = *c->_state;
            if (s.mode == ColliderMode::CompoundChild) {
                // The body goes back to the compound first, so that it does not keep using the
                // shape of a collider it has lost.
                if (b.directShape == s.shape.get()) SetBodyShape(rb, nullptr);
                b.compound.removeChildShape(s.shape.get());
            } else if (s.mode == ColliderMode::Satellite)
                _bullet->world.removeRigidBody(s.object.get());
            s.mode = ColliderMode::None;
            s.body = nullptr;
            s.owner.body = nullptr;
            // Forces a new search for the body, after which the collider may end up elsewhere or
            // static.
            s.ancestryKnown = false;
            MarkPending(*c);
        }
        b.colliders.clear();
        b.childColliders.clear();
        b.childOwners.clear();
        return;
    }
    if (!b.inWorld) {
        // Has to come before the colliders are looked at, as SyncCollider makes them wait until
        // inWorld is set.
        AddBodyToBullet(rb);
        // Colliders below that were static, or waiting for this body, join it.
        _scratchColliders.clear();
        rb.gameObject()->GetComponentsInChildren(_scratchColliders, false);
        for (Collider* c : _scratchColliders) {
            if (c->_state->world != this || !c->_state->registered) continue;
            c->_state->ancestryKnown = false;
            MarkPending(*c);
        }
        // Needed even without colliders, since the rebuild is what computes the inertia and
        // applies the detection mode.
        MarkCompoundDirty(rb);
        return;
    }
    (void)full;
    // The body is taken out and added again so that mass, collision flags and activation state
    // change together.
    if (rb._isKinematic != b.appliedKinematic) {
        RemoveBodyFromBullet(rb);
        AddBodyToBullet(rb);
        MarkCompoundDirty(rb);
    }
    // Mass and detection mode both take effect in RebuildCompound: the one feeds the inertia, the
    // other decides whether the body is swept.
    if (rb._mass != b.appliedMass || static_cast<int32_t>(rb._collisionDetectionMode) != b.appliedDetection)
        MarkCompoundDirty(rb);
    // Constraints do not depend on the shapes, so they are applied right away.
    if (static_cast<int32_t>(rb._constraints) != b.appliedConstraints) ApplyFactors(rb);
    // Game code moved the transform: the body follows, as a teleport.
    Transform* t = rb.transform();
    // The stamp also changes when an ancestor is touched, so a changed stamp only means that the
    // pose must be read; the comparison below decides whether the body really moved.
    if (!t->ChangedSince(b.transformStamp)) return;
    ++_lastSyncReads;
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    if (!(p == b.syncedPosition) || !(q == b.syncedRotation)) TeleportBody(rb, p, q, false);
    // Taken after the reading, so that the changes just seen do not count again next time.
    b.transformStamp = Transform::ChangeClock();
}

// A factor of 0 cancels motion along an axis and 1 leaves it free: with only FreezePositionY set,
// the linear factor is (1, 0, 1).
void PhysicsWorld::ApplyFactors(Rigidbody& rb) {
    BodyState& b = *rb._state;
    int32_t c = static_cast<int32_t>(rb._constraints);
    auto free = [c](RigidbodyConstraints flag) { return (c & static_cast<int32_t>(flag)) ? 0.0f : 1.0f; };
    b.body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                      free(RigidbodyConstraints::FreezePositionY),
                                      free(RigidbodyConstraints::FreezePositionZ)));
    b.body->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                       free(RigidbodyConstraints::FreezeRotationY),
                                       free(RigidbodyConstraints::FreezeRotationZ)));
    // A body that cannot turn never spins, and the gyroscopic term of no spin is exactly zero:
    // leave it out, as every traffic car would pay for it each step.
    const int32_t allRotations = static_cast<int32_t>(RigidbodyConstraints::FreezeRotation);
    int flags = b.body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    if ((c & allRotations) != allRotations) flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    b.body->setFlags(flags);
    b.appliedConstraints = c;
}

// Sets mass, flags and pose before the body is added, so that it enters Bullet in the right place,
// and gravity and activation afterwards. Called both for a body that joins and for one switching
// between kinematic and dynamic.
void PhysicsWorld::AddBodyToBullet(Rigidbody& rb) {
    BodyState& b = *rb._state;
    btRigidBody* body = b.body.get();
    bool kinematic = rb._isKinematic;
    if (kinematic)
        body->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    else
        body->setMassProps(rb._mass, bt::ToBt(b.inertia));
    // setMassProps(0) marks a body static; a kinematic body must not be, or Bullet never moves it.
    int flags =
        body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->updateInertiaTensor();
    Transform* t = rb.transform();
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    // Bullet's frame sits at the centre of mass, not at the object's origin. An unrotated object
    // at (10, 0, 0) with an offset of (0, 0.5, 0) is placed at (10, 0.5, 0).
    body->setCenterOfMassTransform(bt::ToBt(p + q * b.comOffset, q));
    b.substepStart = body->getWorldTransform();
    _bullet->world.addRigidBody(body, ALL_FILTER, ALL_FILTER);
    // Adding a dynamic body gives it the world's gravity, so the reset to zero only works after
    // the add.
    body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    // Forced, because the plain setter does not leave DISABLE_DEACTIVATION, which a formerly
    // kinematic body still has.
    body->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body->setDeactivationTime(0.0f);
    b.inWorld = true;
    b.appliedKinematic = kinematic;
    ApplyFactors(rb);
    // Previous and current pose start out equal, so interpolation does not draw the body gliding
    // in from an old place.
    b.prevPosition = b.currPosition = p;
    b.prevRotation = b.currRotation = q;
    b.syncedPosition = p;
    b.syncedRotation = q;
    b.transformStamp = Transform::ChangeClock();
}

// Colliders, compound and inertia are kept, so the body can be added again straight away.
void PhysicsWorld::RemoveBodyFromBullet(Rigidbody& rb) {
    _bullet->world.removeRigidBody(rb._state->body.get());
    rb._state->inWorld = false;
}

// Null selects the body's compound. An unchanged shape returns early and keeps its cached pairs.
void PhysicsWorld::SetBodyShape(Rigidbody& rb, btCollisionShape* direct) {
    BodyState& b = *rb._state;
    if (b.directShape == direct) return;
    b.directShape = direct;
    btRigidBody* body = b.body.get();
    body->setCollisionShape(direct ? direct : static_cast<btCollisionShape*>(&b.compound));
    // Cached pair algorithms belong to the old shape's type.
    if (body->getBroadphaseHandle())
        _bullet->world.getPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(), &_bullet->dispatcher);
}

void PhysicsWorld::RebuildDirtyCompounds() {
    for (size_t i = 0; i < _dirtyCompounds.size(); ++i) {
        Rigidbody* rb = _dirtyCompounds[i].Get();
        // The flag makes a body listed twice rebuild once. A body outside the simulation loses its
        // mark here without a rebuild, which is fine because SyncBody marks it again when it
        // joins.
        if (!rb || !rb->_state->compoundDirty) continue;
        rb->_state->compoundDirty = false;
        if (rb->_state->world == this && rb->_state->inWorld) RebuildCompound(*rb);
    }
    _dirtyCompounds.clear();
}

// Works in two passes over the colliders: the first places them relative to the object and finds
// the centre of mass, the second adds them to the compound relative to that centre. Mass,
// friction, layers and sweeping follow from the result. The body must be in Bullet, as its bounds
// are refreshed at the end.
void PhysicsWorld::RebuildCompound(Rigidbody& rb) {
    BodyState& b = *rb._state;
    btRigidBody* body = b.body.get();
    btCompoundShape& compound = b.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    b.childColliders.clear();
    b.childOwners.clear();

    // Where each collider sits in the body object's frame; the centre of mass follows the volume.
    float totalVolume = 0.0f;
    Vector3 weighted;
    int children = 0;
    Vector3 single;
    uint32_t layers = 0;
    Collider* first = nullptr;
    for (Collider* c : b.colliders) {
        ColliderState& s = *c->_state;
        // Done for satellites as well, since the second pass needs their pose even though they add
        // neither volume nor mass.
        ComputeRelativePose(*c, rb);
        if (s.mode != ColliderMode::CompoundChild) continue;
        // The list is sorted by id, so the collider with the lowest id supplies the body's
        // friction and restitution.
        if (!first) first = c;
        layers |= s.owner.layerBits;
        btVector3 mn, mx;
        s.shape->getAabb(bt::ToBt(s.relativePosition, s.relativeRotation), mn, mx);
        btVector3 extent = mx - mn;
        // The volume is that of the axis-aligned box around the turned shape. The lower limit
        // keeps flat shapes from making the total zero, by which the code below divides.
        float volume = std::max(extent.x() * extent.y() * extent.z(), 1e-9f);
        Vector3 center = bt::ToVector3((mn + mx) * 0.5f);
        totalVolume += volume;
        weighted += center * volume;
        // With a single child its own position becomes the centre of mass, so its offset below
        // comes out as exactly zero. With more children the volumes weigh in: volumes 2 and 6 at x
        // = 0 and x = 4 give x = 24 / 8 = 3.
        single = s.relativePosition;
        ++children;
    }
    Vector3 com;
    if (rb._customCenterOfMass)
        com = Vector3::Scale(rb._centerOfMass, rb.transform()->lossyScale());
    else if (children == 1)
        com = single;
    else if (children > 1)
        com = weighted / totalVolume;

    Vector3 objectPosition;
    Quaternion objectRotation;
    // Asked before comOffset changes, while Bullet's frame and the stored offset still belong
    // together.
    ObjectPose(rb, objectPosition, objectRotation);
    bool comMoved = !(com == b.comOffset);
    b.comOffset = com;

    // Inertia: each child as the box around it, its share of the mass by volume, moved to the
    // centre of mass by the parallel-axis rule.
    Vector3 inertia;
    for (Collider* c : b.colliders) {
        ColliderState& s = *c->_state;
        btTransform local = bt::ToBt(s.relativePosition - com, s.relativeRotation);
        if (s.mode == ColliderMode::Satellite) {
            s.relativeToBody = local;
            continue;
        }
        if (s.mode != ColliderMode::CompoundChild) continue;
        // The shape and both lists are filled together, so that a child index reported by Bullet
        // finds the matching collider.
        compound.addChildShape(local, s.shape.get());
        b.childColliders.push_back(c);
        b.childOwners.push_back(&s.owner);
        btVector3 mn, mx;
        s.shape->getAabb(local, mn, mx);
        btVector3 he = (mx - mn) * 0.5f;
        btVector3 ctr = (mn + mx) * 0.5f;
        // The volume is computed and limited as in the first pass, so the shares add up to the
        // body's mass. For a lone centred box of 2 x 1 x 4 m and 12 kg the half extents are 1, 0.5
        // and 2, and the x inertia is 12 * (0.25 + 4) / 3 = 17.
        float share = rb._mass * std::max(8.0f * he.x() * he.y() * he.z(), 1e-9f) / totalVolume;
        inertia.x += share * ((he.y() * he.y() + he.z() * he.z()) / 3.0f + ctr.y() * ctr.y() + ctr.z() * ctr.z());
        inertia.y += share * ((he.x() * he.x() + he.z() * he.z()) / 3.0f + ctr.x() * ctr.x() + ctr.z() * ctr.z());
        inertia.z += share * ((he.x() * he.x() + he.y() * he.y()) / 3.0f + ctr.x() * ctr.x() + ctr.y() * ctr.y());
    }
    // Without children the body turns like a solid cube with 1 m edges, whose inertia is mass / 6
    // about each axis.
    if (children == 0) inertia = Vector3::one() * (rb._mass / 6.0f);
    btCollisionShape* direct = nullptr;
    // A single child that sits exactly on the centre of mass, unturned, can stand in for the
    // compound. Only then can the body be swept; a custom centre of mass that shifts the child, or
    // a turned child, keeps the compound.
    if (children == 1) {
        const btTransform& t = compound.getChildTransform(0);
        if (t.getOrigin().isZero() && t.getRotation() == btQuaternion::getIdentity())
            direct = compound.getChildShape(0);
    }
    SetBodyShape(rb, direct);
    // Kept so that AddBodyToBullet can restore it without another rebuild.
    b.inertia = inertia;
    if (rb._isKinematic) {
        body->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        body->setMassProps(rb._mass, bt::ToBt(inertia));
    }
    body->updateInertiaTensor();
    b.appliedMass = rb._mass;
    if (first) {
        body->setFriction(first->_friction);
        body->setRestitution(first->_bounciness);
    }
    // The union of the children's layers; one collider changing its layer therefore needs a
    // rebuild.
    b.owner.layerBits = layers;

    b.appliedDetection = static_cast<int32_t>(rb._collisionDetectionMode);
    // Bullet sweeps convex shapes only, so a body of several colliders relies on sub-steps.
    b.swept = rb._collisionDetectionMode != CollisionDetectionMode::Discrete && direct && direct->isConvex();
    if (b.swept) {
        btVector3 mn, mx;
        direct->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = (mx - mn) * 0.5f;
        // The smallest half extent serves as both threshold and sphere radius. For a box of 2 x 1
        // x 4 m it is 0.5, so Bullet sweeps once a sub-step moves the body more than 0.5 m.
        float radius = std::min(e.x(), std::min(e.y(), e.z()));
        body->setCcdMotionThreshold(radius);
        body->setCcdSweptSphereRadius(radius);
    } else {
        // A threshold of zero switches the sweep off, which matters for a body that was swept
        // before.
        body->setCcdMotionThreshold(0.0f);
        body->setCcdSweptSphereRadius(0.0f);
    }

    if (comMoved) {
        // The object stays put; the body's frame moves to the new centre of mass.
        btTransform frame = bt::ToBt(objectPosition + objectRotation * com, objectRotation);
        // For a kinematic body setCenterOfMassTransform would keep the old pose as the
        // interpolation pose, and the shift of the frame would look like motion. Setting both
        // poses avoids that.
        if (rb._isKinematic) {
            body->setWorldTransform(frame);
            body->setInterpolationWorldTransform(frame);
        } else {
            body->setCenterOfMassTransform(frame);
        }
    }
    _bullet->world.updateSingleAabb(body);
    // Satellites are placed relative to the centre of mass, so they are moved along with the new
    // frame.
    UpdateSatellites(rb, true);
}

// ---- colliders ----

void PhysicsWorld::SyncCollider(Collider& c, bool full) {
    // Works out what the collider should be now, compares it with what it is, and changes Bullet
    // only where they differ. full skips the shortcut for untouched transforms and looks up the
    // body again.
    ColliderState& s = *c._state;
    Transform* t = c.transform();
    bool want = s.registered && c.enabled();
    Rigidbody* body = nullptr;
    bool waiting = false;
    ColliderShapeKey key;
    Vector3 scale;
    // Simulated as of the last look, and no transform up the chain touched since: its scale,
    // parents and pose are as they were then.
    bool untouched =
        !full && s.mode != ColliderMode::None && s.ancestryKnown && !t->ChangedSince(s.transformStamp);
    if (!untouched) ++_lastSyncReads;
    if (want) {
        key = c.ShapeKey();
        scale = untouched ? s.scale : t->lossyScale();
        uint64_t ancestry = untouched ? s.ancestry : AncestryHash(t);
        // The walk up to the body is repeated only when the parents have changed; otherwise the
        // stored result serves.
        if (full || !s.ancestryKnown || ancestry != s.ancestry) {
            s.ancestry = ancestry;
            s.ancestryKnown = true;
            s.resolvedBody = FindBody(c);
        }
        body = s.resolvedBody;
        // A body that has not joined yet takes its colliders when it does.
        if (body && !(body->_state->world == this && body->_state->inWorld)) waiting = true;
    }
    bool trigger = c._isTrigger;
    bool forDynamic = (body && !body->_isKinematic) || trigger;
    // A change between dynamic and not also rebuilds, since a non-convex mesh is a triangle shape
    // in one case and a hull in the other.
    bool rebuild =
        want && !waiting && (!s.shape || !(key == s.key) || !(scale == s.scale) || forDynamic != s.builtForDynamic);
    if (rebuild) {
        // Detaching comes first because BuildShape frees the old shape, which Bullet may still
        // hold. If the build fails, s.shape stays empty and later syncs try again.
        Detach(c);
        if (!BuildShape(c, key, scale, forDynamic)) want = false;
    }
    ColliderMode mode = ColliderMode::None;
    if (want && !waiting && s.shape) {
        // A satellite is a separate kinematic object that goes along with its body. Triggers need
        // one because the body's own object has contact response, and triangle meshes are kept out
        // of the compound. Everything else becomes part of the body's shape.
        if (!body)
            mode = ColliderMode::Static;
        else if (trigger || s.concave)
            mode = ColliderMode::Satellite;
        else
            mode = ColliderMode::CompoundChild;
    }
    Rigidbody* attachTo = mode == ColliderMode::Static ? nullptr : body;
    // After a rebuild the mode is None, so the comparison fails and the collider is attached again
    // with its new shape.
    if (mode != s.mode || attachTo != s.body || trigger != s.trigger) {
        Detach(c);
        if (mode != ColliderMode::None) Attach(c, mode, attachTo);
    } else if (mode != ColliderMode::None && !untouched) {
        if (mode == ColliderMode::Static) {
            if (!(t->localToWorldMatrix() == s.syncedWorld)) PlaceStatic(c, true);
        } else {
            // The chain is relative to the body, so driving the body around leaves it equal. Only
            // a move below the body, or a new scale of the body, costs a rebuild.
            Matrix4x4 chain = ChainToBody(t, s.body->transform(), nullptr);
            if (!(chain == s.chain) || !(s.body->transform()->lossyScale() == s.chainBodyScale))
                MarkCompoundDirty(*s.body);
        }
    }
    if (mode == ColliderMode::None) {
        // An unregistered collider keeps no pointer to a body that may go away before it returns.
        if (!s.registered) s.resolvedBody = nullptr;
        return;
    }
    s.transformStamp = Transform::ChangeClock();
    // Layer and material, which game code may change at any time.
    uint32_t bits = 1u << c.gameObject()->layer();
    if (bits != s.owner.layerBits) {
        s.owner.layerBits = bits;
        if (mode == ColliderMode::CompoundChild) MarkCompoundDirty(*s.body);
    }
    if (c._friction != s.appliedFriction || c._bounciness != s.appliedBounciness) {
        s.appliedFriction = c._friction;
        s.appliedBounciness = c._bounciness;
        // Static colliders and satellites have their own friction and restitution. A compound has
        // one value of each for all its children, so the body's rebuild has to choose again.
        if (s.object && mode != ColliderMode::CompoundChild) {
            s.object->setFriction(c._friction);
            s.object->setRestitution(c._bounciness);
        } else if (mode == ColliderMode::CompoundChild) {
            MarkCompoundDirty(*s.body);
        }
    }
}

// Takes the collider out of Bullet and off its body's list but keeps shape and object for the next
// Attach. Calling it on a detached collider does nothing.
void PhysicsWorld::Detach(Collider& c) {
    ColliderState& s = *c._state;
    switch (s.mode) {
        case ColliderMode::None:
            return;
        case ColliderMode::Static:
            _bullet->world.removeRigidBody(s.object.get());
            break;
        case ColliderMode::Satellite:
        case ColliderMode::CompoundChild: {
            BodyState& b = *s.body->_state;
            if (s.mode == ColliderMode::Satellite) {
                _bullet->world.removeRigidBody(s.object.get());
            } else {
                // The body must stop using the child's shape directly before that shape leaves the
                // compound, as the caller may free it next.
                if (b.directShape == s.shape.get()) SetBodyShape(*s.body, nullptr);
                b.compound.removeChildShape(s.shape.get());
                // Until the rebuild, nothing may find this collider by its old child index.
                for (size_t i = 0; i < b.childColliders.size(); ++i)
                    if (b.childColliders[i] == &c) {
                        b.childColliders[i] = nullptr;
                        b.childOwners[i] = nullptr;
                    }
            }
            b.colliders.erase(std::remove(b.colliders.begin(), b.colliders.end(), &c), b.colliders.end());
            MarkCompoundDirty(*s.body);
            break;
        }
    }
    s.mode = ColliderMode::None;
    s.body = nullptr;
    s.owner.body = nullptr;
}

// Puts a detached collider with a finished shape into the simulation in the given mode; body is
// null for Static.
void PhysicsWorld::Attach(Collider& c, ColliderMode mode, Rigidbody* body) {
    ColliderState& s = *c._state;
    s.mode = mode;
    s.body = body;
    s.owner.body = body;
    s.trigger = c._isTrigger;
    s.owner.trigger = s.trigger;
    s.owner.layerBits = 1u << c.gameObject()->layer();
    // Each attachment gets a new serial, by which BuildEvents tells a collider that has stayed
    // from one that left and came back.
    ++s.serial;
    s.appliedFriction = c._friction;
    s.appliedBounciness = c._bounciness;
    if (mode == ColliderMode::CompoundChild || mode == ColliderMode::Satellite) {
        // Inserted by id, so the order of the children, and with it the order of the sums in
        // RebuildCompound, does not depend on who was attached first: 4 goes between 2 and 5.
        auto& list = body->_state->colliders;
        list.insert(
            std::upper_bound(list.begin(), list.end(), &c,
                             [](const Collider* a, const Collider* b) { return a->_state->id < b->_state->id; }),
            &c);
        ComputeRelativePose(c, *body);
        MarkCompoundDirty(*body);
    }
    // A compound child has no object of its own; the rebuild just requested adds its shape to the
    // body.
    if (mode == ColliderMode::CompoundChild) return;

    // An object made earlier, by Prepare or a previous attachment, is used again, but its shape
    // may have been replaced since.
    if (!s.object)
        MakeObject(s);
    else
        s.object->setCollisionShape(s.shape.get());
    btRigidBody* o = s.object.get();
    int flags =
        mode == ColliderMode::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    // Bullet still finds contacts for such an object but does not push anything apart.
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setFriction(c._friction);
    o->setRestitution(c._bounciness);
    if (mode == ColliderMode::Static) {
        // The object is not in the world yet, so there are no bounds to refresh; adding it below
        // computes them.
        PlaceStatic(c, false);
    } else {
        const BodyState& b = *body->_state;
        // Uses the centre of mass as last computed. The body was marked above, so the rebuild
        // corrects the pose if the centre moves.
        s.relativeToBody = bt::ToBt(s.relativePosition - b.comOffset, s.relativeRotation);
        btTransform pose = b.body->getWorldTransform() * s.relativeToBody;
        o->setWorldTransform(pose);
        o->setInterpolationWorldTransform(pose);
    }
    _bullet->world.addRigidBody(o, ALL_FILTER, ALL_FILTER);
    // A static object rests from the start, while a satellite must stay awake to follow its body.
    o->forceActivationState(mode == ColliderMode::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
}

void PhysicsWorld::PlaceStatic(Collider& c, bool inWorld) {
    ColliderState& s = *c._state;
    Transform* t = c.transform();
    const Matrix4x4& m = t->localToWorldMatrix();
    s.syncedWorld = m;
    // The full matrix moves the shape's centre, scale included, but the pose takes only position
    // and rotation because the scale is already in the shape.
    btTransform pose = bt::ToBt(m.MultiplyPoint3x4(ShapeCenter(s)), t->rotation());
    s.object->setWorldTransform(pose);
    s.object->setInterpolationWorldTransform(pose);
    if (inWorld) _bullet->world.updateSingleAabb(s.object.get());
}

// Places the collider in the body object's frame, measured from the object's origin; callers
// subtract the centre of mass. chain and chainBodyScale are stored so that SyncCollider can later
// tell whether the pose is out of date.
void PhysicsWorld::ComputeRelativePose(Collider& c, Rigidbody& body) {
    ColliderState& s = *c._state;
    Transform* bodyTransform = body.transform();
    Quaternion rotation;
    s.chain = ChainToBody(c.transform(), bodyTransform, &rotation);
    s.chainBodyScale = bodyTransform->lossyScale();
    // The body's scale is applied last, since Bullet's frames have none: a box centre at (1, 0, 0)
    // on a body scaled by 2 ends up at (2, 0, 0).
    s.relativePosition = Vector3::Scale(s.chain.MultiplyPoint3x4(ShapeCenter(s)), s.chainBodyScale);
    s.relativeRotation = rotation;
}

// Replaces the collider's shape, so the collider must be detached. Key, scale and use are stored
// even if the build fails; false means that there is no shape.
bool PhysicsWorld::BuildShape(Collider& c, const ColliderShapeKey& key, const Vector3& scale, bool forDynamic) {
    ColliderState& s = *c._state;
    // The shape goes before the mesh data because a triangle shape reads its vertices and indices
    // from there.
    s.shape.reset();
    s.mesh.reset();
    s.concave = false;
    s.key = key;
    s.scale = scale;
    s.builtForDynamic = forDynamic;
    // A mirrored scale builds the same shape as the positive one.
    Vector3 absScale = Abs(scale);
    switch (key.kind) {
        case ColliderShapeKey::Kind::None:
            return false;
        case ColliderShapeKey::Kind::Box: {
            // Bullet takes half extents: a size of (2, 1, 4) under a scale of (1, -2, 1) gives (1,
            // 1, 2). The next line keeps a flat box at least 1 mm thick.
            Vector3 he = Vector3::Scale(Abs(key.size), absScale) * 0.5f;
            he = Vector3::Max(he, Vector3(0.0005f, 0.0005f, 0.0005f));
            auto box = std::make_unique<btBoxShape>(bt::ToBt(he));
            // Bullet's box keeps its margin inside the box; a thin box needs a thinner one.
            box->setMargin(std::min(0.04f, 0.5f * std::min(he.x, std::min(he.y, he.z))));
            s.shape = std::move(box);
            break;
        }
        case ColliderShapeKey::Kind::Mesh: {
            Mesh* mesh = nullptr;
            std::string problem = MeshProblem(c, mesh);
            if (!problem.empty()) {
                // Logged once per problem period: syncs keep retrying, and the flag is cleared
                // when the mesh becomes usable.
                if (!s.warned) Log::Warningf("MeshCollider on '{}' {}; it does not collide", c.name(), problem);
                s.warned = true;
                return false;
            }
            s.warned = false;
            // Exact triangles are used only for a non-convex mesh that is neither a trigger nor on
            // a dynamic body.
            if (!key.convex && !forDynamic) {
                auto data = std::make_unique<MeshShapeData>();
                data->vertices.reserve(mesh->vertices.size() * 3);
                for (const Vector3& v : mesh->vertices) {
                    Vector3 p = Vector3::Scale(v, absScale);
                    data->vertices.push_back(p.x);
                    data->vertices.push_back(p.y);
                    data->vertices.push_back(p.z);
                }
                data->indices.assign(mesh->triangles.begin(), mesh->triangles.end());
                // The array only points into the two vectors, so they must not change or go away
                // while the shape lives. Moving the owning pointer into s.mesh leaves them where
                // they are.
                data->array = std::make_unique<btTriangleIndexVertexArray>(
                    mesh->triangleCount(), data->indices.data(), static_cast<int>(3 * sizeof(int)), mesh->vertexCount(),
                    data->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
                s.shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true, true);
                s.mesh = std::move(data);
                s.concave = true;
            } else {
                if (!key.convex)
                    Log::Warningf(
                        "MeshCollider on '{}': a non-convex mesh on a moving body or a trigger collides "
                        "as its convex hull",
                        c.name());
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds, which are then computed once for all points
                // instead of once per point.
                for (const Vector3& v : mesh->vertices) hull->addPoint(bt::ToBt(v), false);
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                // The points stay unscaled and Bullet applies the scale; the bounds are computed
                // again afterwards because they include the margin as well.
                hull->setLocalScaling(bt::ToBt(absScale));
                hull->setMargin(0.01f);
                hull->recalcLocalAabb();
                s.shape = std::move(hull);
            }
            break;
        }
    }
    // Leads from the shape back to the collider's owner record.
    s.shape->setUserPointer(&s.owner);
    return true;
}

}  // namespace engine

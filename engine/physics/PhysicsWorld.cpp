/*
 * Steps a Bullet world at a fixed rate and keeps it in agreement with the game's transforms.
 * Registering or unregistering a component just queues it, while forgetting one detaches it at
 * once. FixedStep syncs first, turns queued moves and forces into poses and velocities, runs the
 * sub-steps while collecting contacts and trigger sweeps, then writes poses back before it
 * delivers events. LateFrame moves interpolated bodies again between steps. Bullet places a body
 * at its centre of mass, so poses are shifted by comOffset on the way in and back on the way out.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Non-owning list of the live worlds: the constructor adds each one, the destructor takes it out,
// and Current searches it.
std::vector<PhysicsWorld*>& Worlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

// Per child shape of a compound: colliders of one body may sit on different layers.
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    PhysicsOwner* oa = OwnerOf(a);
    PhysicsOwner* ob = OwnerOf(b);
    // A shape that names no collider is let through; layers can be compared only when both sides
    // are known.
    if (!oa || !ob || !oa->collider || !ob->collider) return true;
    return Physics::LayersCollide(oa->layerBits, ob->layerBits);
}

// Runs for every broadphase pair each sub-step, so that layers and the layer matrix may change at
// any time. A pair that may not touch loses its contact cache, or its old contacts would still push.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    PhysicsOwner* w0 = OwnerOf(o0);
    PhysicsOwner* w1 = OwnerOf(o1);
    if (w0 && w1 && !Physics::LayersCollide(w0->layerBits, w1->layerBits)) {
        if (pair.m_algorithm) {
            // The algorithm lives in memory the dispatcher hands out, so it is destroyed by hand
            // before that memory is returned. The pointer must then be null: the default callback
            // creates a new algorithm only when it finds none, which is how the pair recovers once
            // its layers may touch again.
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    auto* o0 = static_cast<btCollisionObject*>(proxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(proxy1->m_clientObject);
    PhysicsOwner* w0 = OwnerOf(o0);
    PhysicsOwner* w1 = OwnerOf(o1);
    if (!w0 || !w1) return true;
    // The null test matters: two owners without a body both hold null and must not count as parts
    // of one body. This check comes before the trigger check, so a body's own trigger does not
    // pair with its own solids.
    if (w0->body && w0->body == w1->body) return false;
    if (w0->trigger || w1->trigger) return true;
    return !o0->isStaticOrKinematicObject() || !o1->isStaticOrKinematicObject();
}

// The world receives pointers to the dispatcher, broadphase, solver and configuration, so those
// members have to be declared, and thereby constructed, before it.
PhysicsWorld::Bullet::Bullet(PhysicsWorld& owner) : world(owner, &dispatcher, &broadphase, &solver, &config) {
    // ApplyForces adds gravity itself, according to each body's setting; gravity in Bullet as well
    // would count twice.
    world.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    // Static colliders refresh their boxes themselves when they move.
    world.setForceUpdateAllAabbs(false);
    // Sorted pairs, no random constraint order and a fixed seed make the solver's order repeatable
    // from run to run.
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    solver.setRandSeed(0);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Pairs are found once per step from the trees instead of at every box update: the race
    // moves every car each step, and finding them as they move cost a tenth of the frame.
    broadphase.m_deferedcollide = true;
    dispatcher.setNearCallback(&NearCallback);
}

PhysicsWorld::PhysicsWorld(Runtime& runtime) : _runtime(runtime), _bullet(std::make_unique<Bullet>(*this)) {
    // These two hooks are Bullet globals shared by all worlds in the process. The function they
    // get depends on nothing but the two shapes and the process-wide settings, so another world
    // setting them again changes nothing.
    gCompoundChildShapePairCallback = &ChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
    _current.reserve(64);
    _previous.reserve(64);
    _events.reserve(128);
    _slots.resize(256);
    Worlds().push_back(this);
    _runtime.AddSystem(this);
    // Components that became active before this world existed are picked up here, and the flush
    // then applies what the scan queued.
    ScanScenes();
    Flush();
}

// Bodies and colliders can outlive the world, so their state is returned to unregistered here.
// Know ignores a component whose world is still set, so without this reset no later world could
// take it over.
PhysicsWorld::~PhysicsWorld() {
    _runtime.RemoveSystem(this);
    btDiscreteDynamicsWorld& w = _bullet->world;
    // Runs backwards because each removal shrinks the array being walked.
    for (int i = w.getNumCollisionObjects() - 1; i >= 0; --i) w.removeCollisionObject(w.getCollisionObjectArray()[i]);
    for (Rigidbody* rb : _bodies) {
        BodyState& b = *rb->_state;
        while (b.compound.getNumChildShapes() > 0)
            b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
        // The direct shape belongs to a collider. The body goes back to its own compound so that
        // it does not keep a pointer to a shape with another lifetime.
        b.body->setCollisionShape(&b.compound);
        b.directShape = nullptr;
        b.colliders.clear();
        b.childColliders.clear();
        b.childOwners.clear();
        b.world = nullptr;
        b.id = 0;
        b.registered = b.pending = b.inWorld = b.compoundDirty = false;
    }
    for (Collider* c : _colliders) {
        ColliderState& s = *c->_state;
        s.world = nullptr;
        s.id = 0;
        // A pending flag left set would make MarkPending return early in the next world, and the
        // collider would never be queued there.
        s.registered = s.pending = false;
        s.mode = ColliderMode::None;
        s.body = s.resolvedBody = nullptr;
        s.owner.body = nullptr;
        s.ancestryKnown = false;
    }
    auto& worlds = Worlds();
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
}

// If several worlds share the current runtime, the one built first is returned.
PhysicsWorld* PhysicsWorld::Current() {
    if (!Runtime::Exists()) return nullptr;
    Runtime* rt = &Runtime::Current();
    for (PhysicsWorld* w : Worlds())
        if (&w->_runtime == rt) return w;
    return nullptr;
}

int PhysicsWorld::SimulatedObjectCount() const { return _bullet->world.getNumCollisionObjects(); }

// Registering something twice is harmless: Know keeps the first id, and the pending flag prevents
// a second queue entry.
void PhysicsWorld::ScanScenes() {
    for (const auto& scene : _runtime.Scenes()) {
        if (scene->isLibrary()) continue;
        for (size_t i = 0; i < scene->ObjectCount(); ++i) {
            GameObject* go = scene->ObjectAt(i);
            if (!go->activeInHierarchy()) continue;
            for (const auto& comp : go->Components()) {
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                    RegisterBody(*rb);
                else if (auto* c = dynamic_cast<Collider*>(comp.get()))
                    RegisterCollider(*c);
            }
        }
    }
}

// ---- registration ----

void PhysicsWorld::Know(Collider& c) {
    ColliderState& s = *c._state;
    if (s.world) return;
    s.world = this;
    // Bodies and colliders draw ids from the same counter. An id survives unregistering and
    // registering again, but a component that was forgotten gets a new one.
    s.id = _nextId++;
    _colliders.push_back(&c);
}

void PhysicsWorld::Know(Rigidbody& rb) {
    BodyState& b = *rb._state;
    if (b.world) return;
    b.world = this;
    b.id = _nextId++;
    _bodies.push_back(&rb);
}

void PhysicsWorld::RegisterCollider(Collider& c) {
    ColliderState& s = *c._state;
    // A component held by another world is left alone; it has to be released there first.
    if (s.world && s.world != this) return;
    Know(c);
    s.registered = true;
    // The parent chain may have changed while the collider was inactive, so the cached result is
    // not reused.
    s.ancestryKnown = false;
    MarkPending(c);
}

// The collider keeps its world, id and place in the list; just the flag drops, and the queued sync
// acts on it.
void PhysicsWorld::UnregisterCollider(Collider& c) {
    c._state->registered = false;
    MarkPending(c);
}

void PhysicsWorld::ForgetCollider(Collider& c) {
    Detach(c);
    ColliderState& s = *c._state;
    _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), &c), _colliders.end());
    s.world = nullptr;
    s.registered = false;
}

void PhysicsWorld::RegisterBody(Rigidbody& rb) {
    BodyState& b = *rb._state;
    if (b.world && b.world != this) return;
    Know(rb);
    b.registered = true;
    MarkPending(rb);
}

void PhysicsWorld::UnregisterBody(Rigidbody& rb) {
    rb._state->registered = false;
    MarkPending(rb);
}

void PhysicsWorld::ForgetBody(Rigidbody& rb) {
    BodyState& b = *rb._state;
    b.registered = false;
    SyncBody(rb, true);  // out of Bullet, colliders let go
    // Covers colliders that merely resolved to this body as well as those attached to it. Each
    // would otherwise keep a pointer to a body that is going away, so it is queued to look for its
    // body again.
    for (Collider* c : _colliders) {
        ColliderState& s = *c->_state;
        if (s.resolvedBody == &rb) {
            s.resolvedBody = nullptr;
            s.ancestryKnown = false;
            MarkPending(*c);
        }
    }
    _bodies.erase(std::remove(_bodies.begin(), _bodies.end(), &rb), _bodies.end());
    b.world = nullptr;
}

void PhysicsWorld::MarkPending(Collider& c) {
    ColliderState& s = *c._state;
    // However often a collider is marked between two syncs, it is queued once. The body and
    // compound queues follow the same scheme.
    if (s.pending) return;
    s.pending = true;
    _pendingColliders.emplace_back(&c);
}

void PhysicsWorld::MarkPending(Rigidbody& rb) {
    BodyState& b = *rb._state;
    if (b.pending) return;
    b.pending = true;
    _pendingBodies.emplace_back(&rb);
}

void PhysicsWorld::MarkCompoundDirty(Rigidbody& rb) {
    BodyState& b = *rb._state;
    if (b.compoundDirty) return;
    b.compoundDirty = true;
    _dirtyCompounds.emplace_back(&rb);
}

// ---- the step ----

void PhysicsWorld::FixedStep(float dt) {
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    if (!(dt > 0.0f)) return;
    ++_stepCount;
    SyncAll();

    btDiscreteDynamicsWorld& w = _bullet->world;
    for (Rigidbody* rb : _bodies) {
        BodyState& b = *rb->_state;
        if (!b.inWorld) continue;
        // The start pose is read from Bullet, because the transform of an interpolated body may
        // lag behind the simulation.
        ObjectPose(*rb, b.prevPosition, b.prevRotation);
        btRigidBody* body = b.body.get();
        b.kinematicMoving = false;
        bool moved = b.hasMovePosition || b.hasMoveRotation;
        // A request for one half keeps the other: moving the position alone leaves the rotation as
        // it was. The flags are cleared below, so a request lasts for one step.
        Vector3 target = b.hasMovePosition ? b.movePosition : b.prevPosition;
        Quaternion targetRotation = b.hasMoveRotation ? b.moveRotation : b.prevRotation;
        b.hasMovePosition = b.hasMoveRotation = false;
        if (rb->_isKinematic) {
            // Forces queued on a kinematic body are dropped, not saved up for a time when it
            // becomes dynamic.
            ClearQueued(*rb);
            b.stepVelocity = Vector3();
            if (moved) {
                b.kinematicMoving = true;
                b.stepStart = body->getWorldTransform();
                // The target names the object's origin, while Bullet wants the centre of mass.
                // With target (10, 0, 0), no rotation and comOffset (0, 0.5, 0), the body goes to
                // (10, 0.5, 0).
                b.stepTarget = bt::ToBt(target + targetRotation * b.comOffset, targetRotation);
                b.stepVelocity =
                    (bt::ToVector3(b.stepTarget.getOrigin()) - bt::ToVector3(b.stepStart.getOrigin())) / dt;
            }
        } else {
            if (moved) {
                // Keeps the interpolation's start: a body steered by MovePosition still looks smooth.
                body->setCenterOfMassTransform(bt::ToBt(target + targetRotation * b.comOffset, targetRotation));
                // A sleeping body would otherwise stay asleep at its new place, perhaps in
                // mid-air. Awake, it also receives gravity from ApplyForces below.
                body->activate(true);
                w.updateSingleAabb(body);
            }
            ApplyForces(*rb, dt);
        }
    }

    int substeps = ComputeSubsteps(dt);
    _lastSubsteps = substeps;
    float h = dt / static_cast<float>(substeps);
    _current.clear();
    // After the counter wraps, stamps left by much older steps could match again. Setting the
    // slots to 0 and resuming at 1 rules that out.
    if (++_stamp == 0) {
        for (PairSlot& slot : _slots) slot.stamp = 0;
        _stamp = 1;
    }
    for (int k = 0; k < substeps; ++k) {
        for (Rigidbody* rb : _bodies) {
            BodyState& b = *rb->_state;
            if (!b.inWorld) continue;
            // Taken before the kinematic move below, so it holds the pose the sub-step really
            // starts from.
            b.substepStart = b.body->getWorldTransform();
            if (b.kinematicMoving) {
                btTransform t = b.stepTarget;
                // Four sub-steps use the fractions 0.25, 0.5 and 0.75; the last one takes the
                // target itself, so that interpolation rounding cannot leave the body slightly
                // off.
                if (k + 1 < substeps) {
                    float f = static_cast<float>(k + 1) / static_cast<float>(substeps);
                    t.setOrigin(b.stepStart.getOrigin().lerp(b.stepTarget.getOrigin(), f));
                    t.setRotation(b.stepStart.getRotation().slerp(b.stepTarget.getRotation(), f));
                }
                b.body->setWorldTransform(t);
            }
            if (!b.colliders.empty()) UpdateSatellites(*rb, false);
        }
        // A maximum of zero sub-steps makes Bullet advance by exactly h in one piece, without its
        // own time accumulator. Contacts are gathered straight afterwards, because the next
        // sub-step updates the same manifolds.
        w.stepSimulation(h, 0, h);
        GatherContacts(k);
        SweepTriggers(k);
    }
    // The last sub-step moved the bodies after their satellites were placed, so the satellites
    // catch up here and get fresh boxes for whatever queries follow.
    for (Rigidbody* rb : _bodies)
        if (rb->_state->inWorld && !rb->_state->colliders.empty()) UpdateSatellites(*rb, true);

    // Poses are written before events go out, so that callbacks see transforms from after the
    // step.
    WritePoses(true);
    BuildEvents();
    Deliver();
}

void PhysicsWorld::LateFrame() { WritePoses(false); }

// Integrates velocity alone; Bullet then moves the body by it during the sub-steps. It runs once
// per step and therefore uses the whole dt, however many sub-steps follow.
void PhysicsWorld::ApplyForces(Rigidbody& rb, float dt) {
    BodyState& b = *rb._state;
    btRigidBody* body = b.body.get();
    const Vector3 zero;
    bool queued = !(b.force == zero) || !(b.acceleration == zero) || !(b.impulse == zero) ||
                  !(b.velocityChange == zero) || !(b.torque == zero) || !(b.angularAcceleration == zero) ||
                  !(b.angularImpulse == zero) || !(b.angularVelocityChange == zero);
    if (!body->isActive()) {
        // A sleeping body stays asleep under gravity alone.
        b.stepVelocity = Vector3();
        // This early return leaves a stepVelocity of zero, so a sleeper does not report a gravity
        // push it never received.
        if (!queued) return;
        body->activate(true);
    }
    float invMass = 1.0f / rb._mass;
    Vector3 g = rb._useGravity ? Physics::gravity() : zero;
    Vector3 v = bt::ToVector3(body->getLinearVelocity());
    // Forces and accelerations act over dt, impulses and velocity changes at once. With mass 2 and
    // dt 0.02, a force of 10 adds 0.1 m/s and an impulse of 10 adds 5 m/s.
    v = v + (b.force * invMass + b.acceleration + g) * dt + b.impulse * invMass + b.velocityChange;
    btVector3 av = body->getAngularVelocity();
    const btMatrix3x3& invInertia = body->getInvInertiaTensorWorld();
    av += (invInertia * bt::ToBt(b.torque) + bt::ToBt(b.angularAcceleration)) * dt +
          invInertia * bt::ToBt(b.angularImpulse) + bt::ToBt(b.angularVelocityChange);
    // The factors scale velocity per axis, so an axis with factor 0 gains no speed from what was
    // queued.
    btVector3 lv = bt::ToBt(v) * body->getLinearFactor();
    av *= body->getAngularFactor();
    // Dividing, unlike subtracting a share, cannot reverse the motion however large a positive
    // drag is. Drag 5 with dt 0.02 divides by 1.1, turning 10 m/s into about 9.09.
    lv /= 1.0f + rb._drag * dt;
    av /= 1.0f + rb._angularDrag * dt;
    body->setLinearVelocity(lv);
    body->setAngularVelocity(av);
    b.stepVelocity = bt::ToVector3(lv);
    ClearQueued(rb);
}

void PhysicsWorld::ClearQueued(Rigidbody& rb) {
    BodyState& b = *rb._state;
    b.force = b.acceleration = b.impulse = b.velocityChange = Vector3();
    b.torque = b.angularAcceleration = b.angularImpulse = b.angularVelocityChange = Vector3();
}

bool PhysicsWorld::CarriesSolids(const Rigidbody& rb) const {
    for (const Collider* c : rb._state->colliders) {
        const ColliderState& s = *c->_state;
        if (s.mode == ColliderMode::CompoundChild || (s.mode == ColliderMode::Satellite && !s.trigger)) return true;
    }
    return false;
}

// The fastest body that needs cutting decides for the whole world. With a travel limit of 0.5 m, a
// body covering 1.1 m needs ceil(2.2) = 3 sub-steps. Rotation is not counted, and the result is at
// least 1 unless _maxSubsteps is lower.
int PhysicsWorld::ComputeSubsteps(float dt) const {
    float needed = 1.0f;
    for (Rigidbody* rb : _bodies) {
        const BodyState& b = *rb->_state;
        // Bullet sweeps the contacts of a swept body, and triggers are swept for everyone: only
        // the solid colliders of the other moving bodies are cut into sub-steps.
        if (!b.inWorld || b.swept || !CarriesSolids(*rb)) continue;
        float travel = 0.0f;
        if (b.kinematicMoving)
            travel = (b.stepTarget.getOrigin() - b.stepStart.getOrigin()).length();
        else if (!rb->_isKinematic && b.body->isActive())
            travel = b.body->getLinearVelocity().length() * dt;
        // std::max keeps its first argument when the second is NaN, so a broken velocity does not
        // spoil the count.
        needed = std::max(needed, std::ceil(travel / _maxSubstepTravel));
    }
    // Compared as floats before the cast, because converting a huge or infinite value to int is
    // undefined.
    return needed >= static_cast<float>(_maxSubsteps) ? _maxSubsteps : static_cast<int>(needed);
}

// ---- poses ----

void PhysicsWorld::ObjectPose(const Rigidbody& rb, Vector3& position, Quaternion& rotation) const {
    const BodyState& b = *rb._state;
    const btTransform& t = b.body->getWorldTransform();
    rotation = bt::RotationOf(t);
    // The inverse of the shift used when a pose is handed to Bullet: the rotated offset is taken
    // off the centre of mass to get the object's origin.
    position = bt::ToVector3(t.getOrigin() - t.getBasis() * bt::ToBt(b.comOffset));
}

void PhysicsWorld::WriteTransform(Rigidbody& rb, const Vector3& position, const Quaternion& rotation) {
    BodyState& b = *rb._state;
    Transform* t = rb.transform();
    // Our own write is nothing to sync back; a change that came before it still is.
    bool untouched = !t->ChangedSince(b.transformStamp);
    // Writing the body's transform also moves colliders beneath it, so whether each had changed
    // must be recorded before the write.
    for (Collider* c : b.colliders)
        c->_state->untouchedBeforeWrite = !c->transform()->ChangedSince(c->_state->transformStamp);
    t->SetPositionAndRotation(position, rotation);
    // Read back instead of copied from the arguments: conversion through a parent can alter the
    // last digits, and WritePoses compares these values exactly.
    b.syncedPosition = t->position();
    b.syncedRotation = t->rotation();
    const uint64_t now = Transform::ChangeClock();
    // If something else had changed the transform first, the old stamp stays, so the next sync
    // still notices that change.
    if (untouched) b.transformStamp = now;
    for (Collider* c : b.colliders)
        if (c->_state->untouchedBeforeWrite) c->_state->transformStamp = now;
}

void PhysicsWorld::TeleportBody(Rigidbody& rb, const Vector3& position, const Quaternion& rotation,
                                bool writeTransform) {
    BodyState& b = *rb._state;
    btRigidBody* body = b.body.get();
    btTransform frame = bt::ToBt(position + rotation * b.comOffset, rotation);
    if (rb._isKinematic) {
        body->setWorldTransform(frame);
        // Bullet derives a kinematic body's velocity from the difference between these two poses.
        // Setting both keeps the jump from looking like a burst of speed.
        body->setInterpolationWorldTransform(frame);
    } else {
        body->setCenterOfMassTransform(frame);
        body->activate(true);
    }
    b.substepStart = frame;  // a teleport sweeps nothing
    _bullet->world.updateSingleAabb(body);
    ObjectPose(rb, b.currPosition, b.currRotation);
    // With equal start and end poses, interpolation shows the jump at once and does not glide
    // across the gap.
    b.prevPosition = b.currPosition;
    b.prevRotation = b.currRotation;
    UpdateSatellites(rb, true);
    if (writeTransform) {
        WriteTransform(rb, position, rotation);
    } else {
        // Nothing is written, so the transform's present pose and clock are recorded as already in
        // step; otherwise the next check would find the same change again.
        b.syncedPosition = rb.transform()->position();
        b.syncedRotation = rb.transform()->rotation();
        b.transformStamp = Transform::ChangeClock();
    }
}

void PhysicsWorld::UpdateSatellites(Rigidbody& rb, bool refreshBounds) {
    BodyState& b = *rb._state;
    const btTransform& frame = b.body->getWorldTransform();
    for (Collider* c : b.colliders) {
        ColliderState& s = *c->_state;
        if (s.mode != ColliderMode::Satellite) continue;
        // The body's world frame comes first and the satellite's pose within it second; swapped,
        // the offset would not turn with the body. Compound children need no such step, as they
        // move with the compound.
        s.object->setWorldTransform(frame * s.relativeToBody);
        if (refreshBounds) _bullet->world.updateSingleAabb(s.object.get());
    }
}

void PhysicsWorld::WritePoses(bool afterStep) {
    float alpha = _runtime.FixedStepAlpha();
    for (Rigidbody* rb : _bodies) {
        BodyState& b = *rb->_state;
        if (!b.inWorld) continue;
        bool interpolate = rb->_interpolation == RigidbodyInterpolation::Interpolate;
        if (afterStep) {
            ObjectPose(*rb, b.currPosition, b.currRotation);
        } else {
            if (!interpolate) continue;
            // Game code moved it since the step: leave that to the next step, which teleports.
            Transform* t = rb->transform();
            // A newer stamp is not enough: the pose must differ too, so a transform that was
            // touched but left in place goes on being interpolated.
            if (t->ChangedSince(b.transformStamp) &&
                (!(t->position() == b.syncedPosition) || !(t->rotation() == b.syncedRotation)))
                continue;
        }
        Vector3 p = b.currPosition;
        Quaternion q = b.currRotation;
        if (interpolate) {
            // Shows a point between the last two steps, up to one step behind the simulation: from
            // 2 to 4 with alpha 0.25 gives 2.5.
            p = Vector3::LerpUnclamped(b.prevPosition, b.currPosition, alpha);
            if (!(b.prevRotation == b.currRotation)) q = Quaternion::Slerp(b.prevRotation, b.currRotation, alpha);
        }
        // Skipping an equal pose spares resting bodies a transform write, and with it a change
        // that later checks would have to look into.
        if (p == b.syncedPosition && q == b.syncedRotation) continue;
        WriteTransform(*rb, p, q);
    }
}

}  // namespace engine

// Swept triggers: Bullet's narrowphase sees where things are as a sub-step begins, so a coin or a
// gate smaller than a step's travel could slip between two sub-steps. After each sub-step, every
// trigger pair the broadphase offers is also tested along its motion over the sub-step: the
// other shape's box, seen from the trigger, moves from where it started to where it ended, and
// touching the trigger anywhere on the way counts as touching it in that sub-step. Exact for boxes
// that keep their alignment to each other (cars and pickups), a little generous for turned ones.
// Triggers therefore never need sub-steps of their own.
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Whether `other`, moving from o0 to o1, touches `trigger`, moving from t0 to t1, at any point of
// the way (both moving evenly over the same time).
bool SweptOverlap(const btCollisionShape& trigger, const btTransform& t0, const btTransform& t1,
                  const btCollisionShape& other, const btTransform& o0, const btTransform& o1, float tolerance) {
    btVector3 lo, hi;
    trigger.getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 min0, max0, min1, max1;
    other.getAabb(t0.inverseTimes(o0), min0, max0);
    other.getAabb(t1.inverseTimes(o1), min1, max1);
    btVector3 from = (min0 + max0) * 0.5f;
    btVector3 to = (min1 + max1) * 0.5f;
    btVector3 half = ((max0 - min0) * 0.5f).absolute();
    half.setMax(((max1 - min1) * 0.5f).absolute());
    btVector3 reach(tolerance, tolerance, tolerance);
    lo -= half + reach;
    hi += half + reach;
    // The centre's path against the trigger grown by the other's half size.
    float enter = 0.0f;
    float leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        float start = from[axis];
        float travel = to[axis] - start;
        if (travel == 0.0f) {
            if (start < lo[axis] || start > hi[axis]) return false;
            continue;
        }
        float a = (lo[axis] - start) / travel;
        float b = (hi[axis] - start) / travel;
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

// Also leaves alone the box of a body that has no shape of its own (a pickup whose only collider
// is a trigger): an empty compound touches nothing wherever it is, so moving its box in the
// broadphase every step would only cost.
void PhysicsWorld::Bullet::World::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!(m_forceUpdateAllAabbs || o->isActive())) continue;
        const PhysicsOwner* w = OwnerOf(o);
        if (w && w->bodyState && !w->bodyState->directShape && w->bodyState->compound.getNumChildShapes() == 0)
            continue;
        if (!owner.SweptTriggerBounds(*o)) updateSingleAabb(o);
    }
}

bool PhysicsWorld::SweptTriggerBounds(btCollisionObject& object) {
    const PhysicsOwner* w = OwnerOf(&object);
    if (!w || !w->trigger || !w->body || !w->colliderState) return false;
    const ColliderState& s = *w->colliderState;
    if (s.mode != ColliderMode::Satellite) return false;
    const BodyState& b = *w->body->_state;
    const btRigidBody& body = *b.body;
    // By now Bullet has predicted where a moving body ends the sub-step; a kinematic one is there.
    const btTransform& end =
        body.isStaticOrKinematicObject() ? body.getWorldTransform() : body.getInterpolationWorldTransform();
    btVector3 lo, hi, endLo, endHi;
    s.shape->getAabb(b.substepStart * s.relativeToBody, lo, hi);
    s.shape->getAabb(end * s.relativeToBody, endLo, endHi);
    lo.setMin(endLo);
    hi.setMax(endHi);
    btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    _bullet->broadphase.setAabb(object.getBroadphaseHandle(), lo - threshold, hi + threshold, &_bullet->dispatcher);
    return true;
}

void PhysicsWorld::MotionOf(const btCollisionObject& object, btTransform& start, btTransform& end) const {
    const PhysicsOwner* w = OwnerOf(&object);
    end = object.getWorldTransform();
    start = end;
    if (!w) return;
    if (w->bodyState) {
        start = w->bodyState->substepStart;
    } else if (w->body && w->colliderState && w->colliderState->mode == ColliderMode::Satellite) {
        const BodyState& b = *w->body->_state;
        const btTransform& relative = w->colliderState->relativeToBody;
        start = b.substepStart * relative;
        end = b.body->getWorldTransform() * relative;
    }
}

void PhysicsWorld::SweepTriggers(int substep) {
    btBroadphasePairArray& pairs = _bullet->world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        const PhysicsOwner* w0 = OwnerOf(o0);
        const PhysicsOwner* w1 = OwnerOf(o1);
        if (!w0 || !w1) continue;
        if (w0->trigger)
            SweepPair(*o0, *o1, substep);
        else if (w1->trigger)
            SweepPair(*o1, *o0, substep);
    }
}

void PhysicsWorld::SweepPair(btCollisionObject& trigger, btCollisionObject& other, int substep) {
    PhysicsOwner& wt = *OwnerOf(&trigger);
    PhysicsOwner& wo = *OwnerOf(&other);
    if (!wt.colliderState || !Physics::LayersCollide(wt.layerBits, wo.layerBits)) return;
    btTransform t0, t1, o0, o1;
    MotionOf(trigger, t0, t1);
    MotionOf(other, o0, o1);
    // Neither moved: the narrowphase has seen all there was to see.
    if (t0 == t1 && o0 == o1) return;
    ColliderState& st = *wt.colliderState;
    const btCollisionShape& triggerShape = *trigger.getCollisionShape();
    auto test = [&](PhysicsOwner* part, const btCollisionShape& shape, const btTransform& local) {
        if (!part || !part->colliderState || part->colliderState == &st) return;
        if (!Physics::LayersCollide(wt.layerBits, part->layerBits)) return;
        ColliderState& sp = *part->colliderState;
        const PairData* known = FindPair(PairKey(st, sp));
        if (known && known->lastSubstep == substep) return;
        if (!SweptOverlap(triggerShape, t0, t1, shape, o0 * local, o1 * local, TOUCH_DISTANCE)) return;
        bool swapped = false;
        OpenPair(st, sp, true, substep, swapped);
    };
    if (!wo.bodyState) {
        test(&wo, *other.getCollisionShape(), btTransform::getIdentity());
        return;
    }
    BodyState& b = *wo.bodyState;
    if (b.directShape) {
        if (!b.childOwners.empty()) test(b.childOwners[0], *b.directShape, btTransform::getIdentity());
        return;
    }
    int children = b.compound.getNumChildShapes();
    for (int i = 0; i < children && static_cast<size_t>(i) < b.childOwners.size(); ++i)
        test(b.childOwners[static_cast<size_t>(i)], *b.compound.getChildShape(i), b.compound.getChildTransform(i));
}

}  // namespace engine

// The bodies' simulated state for the whole-state hash: what Bullet carries from one step to the
// next (pose, velocities, sleeping), in the world's body order.
#include "engine/core/StateHasher.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

void HashVector(const btVector3& v, StateHasher& h) {
    h.F32(static_cast<float>(v.x())), h.F32(static_cast<float>(v.y())), h.F32(static_cast<float>(v.z()));
}

}  // namespace

void PhysicsWorld::HashState(StateHasher& h) const {
    h.I64(_stepCount);
    h.U32(static_cast<uint32_t>(_bodies.size()));
    for (const Rigidbody* rb : _bodies) {
        const BodyState& b = *rb->_state;
        h.U32(b.id);
        h.Bool(b.inWorld);
        const btRigidBody* body = b.body.get();
        if (!body) continue;
        const btTransform& t = body->getWorldTransform();
        HashVector(t.getOrigin(), h);
        const btQuaternion q = t.getRotation();
        h.F32(static_cast<float>(q.x())), h.F32(static_cast<float>(q.y())), h.F32(static_cast<float>(q.z())),
            h.F32(static_cast<float>(q.w()));
        HashVector(body->getLinearVelocity(), h);
        HashVector(body->getAngularVelocity(), h);
        h.I32(body->getActivationState());
    }
}

}  // namespace engine

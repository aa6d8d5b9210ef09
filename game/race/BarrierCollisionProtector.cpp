/*
 * Each contact from a collider tagged Player edits the velocities of the body set in playerRigid,
 * not those of whichever body touched the trigger.
 */
#include "game/race/BarrierCollisionProtector.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(BarrierCollisionProtector, MonoBehaviour) {
    TR_FIELD(collisionSide);
    TR_FIELD(playerRigid);
}

void BarrierCollisionProtector::OnTriggerStay(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    Rigidbody* body = playerRigid.Get();
    if (!body) return;
    Vector3 velocity = body->velocity();
    velocity.x = 0.0f;
    // The y and z parts pass through unchanged, so falling and forward speed are kept.
    body->SetVelocity(velocity);
    body->SetAngularVelocity(Vector3(body->angularVelocity().x, 0.0f, 0.0f));
}

}  // namespace game

/*
 * Player and rival each have their own latch, set before the passage is reported, so a car with
 * several colliders counts once. Enabling the gate again clears both.
 */
#include "game/race/Checkpoint.h"

#include "engine/core/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/frontend/UIManager.h"
#include "game/multi/RivalCar.h"

namespace game {

TR_REGISTER_TYPE(Checkpoint, MonoBehaviour) {
    TR_STATE(entered);
    TR_STATE(rivalEntered);
}

namespace {

// A car's collider may sit on a child of the tagged car object.
bool FromTagged(Collider* other, std::string_view tag) {
    if (other->CompareTag(tag)) return true;
    Rigidbody* body = other->attachedRigidbody();
    return body && body->CompareTag(tag);
}

}  // namespace

void Checkpoint::OnEnable() {
    entered = false;
    rivalEntered = false;
}

void Checkpoint::OnTriggerEnter(Collider* other) {
    if (!other) return;
    if (!entered && FromTagged(other, "Player")) {
        entered = true;
        if (UIManager* ui = UIManager::Instance()) ui->OnCheckpointEnter();
    } else if (!rivalEntered && FromTagged(other, "RivalCar")) {
        // The latch closes even when no RivalCar is found above the collider, so the parent search
        // runs at most once per activation.
        rivalEntered = true;
        if (RivalCar* rival = other->GetComponentInParent<RivalCar>()) rival->reached = true;
    }
}

}  // namespace game

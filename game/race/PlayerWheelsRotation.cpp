/*
 * Turns a wheel on each physics step by the angle it would cover rolling at the car body's current
 * speed.
 */
#include "game/race/PlayerWheelsRotation.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "game/race/PlayerMovement.h"

namespace game {

TR_REGISTER_TYPE(PlayerWheelsRotation, MonoBehaviour) {
    TR_FIELD(playerRef);
    TR_FIELD(wheelRadius);
}

namespace {
constexpr float RAD_TO_DEG = 57.29578f;
}

void PlayerWheelsRotation::Start() {
    if (!playerRef) playerRef = GetComponentInParent<PlayerMovement>(true);
}

void PlayerWheelsRotation::FixedUpdate() {
    PlayerMovement* car = playerRef.Get();
    engine::Rigidbody* body = car ? car->PlayerRigidbody() : nullptr;
    if (!body || wheelRadius <= 0.0f) return;
    // Distance over radius gives radians: 20 m/s for 0.02 s on a 0.5 m wheel is 0.8 rad, about
    // 45.8 degrees.
    const float degrees = engine::Time::fixedDeltaTime() * body->velocity().magnitude() / wheelRadius * RAD_TO_DEG;
    transform()->Rotate(engine::Vector3(degrees, 0.0f, 0.0f), true);
}

}  // namespace game

/*
 * Adds a fixed angle per frame, whatever the frame's length: 0.1 at 60 frames per second makes 6
 * degrees a second.
 */
#include "game/frontend/RotatingUI.h"

#include "engine/core/Reflect.h"

namespace game {

TR_REGISTER_TYPE(RotatingUI, MonoBehaviour) { TR_FIELD(rotationSpeed); }

void RotatingUI::Update() {
    Transform* t = gameObject()->transform();
    t->SetLocalRotation(t->localRotation() * Quaternion::Euler(Vector3(0.0f, 0.0f, rotationSpeed)));
}

}  // namespace game

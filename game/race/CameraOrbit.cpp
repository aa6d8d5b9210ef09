/*
 * Turns touch drags into yaw and pitch velocities that Update applies, limits and then damps, so
 * the view coasts after the finger lifts. The rotation is settled first and the position is
 * derived from it, distance units behind the target, which keeps the target centred.
 */
#include "game/race/CameraOrbit.h"

#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventSystem.h"

namespace game {

TR_REGISTER_TYPE(CameraOrbit, MonoBehaviour) {
    TR_FIELD(distance);
    TR_FIELD(targetDistance);
    TR_FIELD(minDistance);
    TR_FIELD(maxDistance);
    TR_FIELD(yMinLimit);
    TR_FIELD(yMaxLimit);
    TR_FIELD(yLimitOffset);
    TR_FIELD(dampeningX);
    TR_FIELD(dampeningY);
    TR_FIELD(smoothingZoom);
    TR_FIELD(target);
    TR_STATE(xVelocity);
    TR_STATE(yVelocity);
    TR_STATE(zoomVelocity);
    TR_STATE(y);
    TR_STATE(position);
}

void CameraOrbit::OnEnable() { Init(); }

void CameraOrbit::Init() {
    // Pitch is counted from 0 whatever rotation the transform has, so the limits are relative to
    // the pose at enabling.
    y = 0.0f;
    xVelocity = 0.0f;
    yVelocity = 0.0f;
    zoomVelocity = 0.0f;
    targetDistance = distance;
}

void CameraOrbit::Update() {
    EventSystem* events = EventSystem::current();
    // Over a UI element new drags are ignored, but motion already gathered keeps coasting.
    if (!(events && events->IsPointerOverGameObject())) {
        const int32_t count = Input::touchCount();
        for (int32_t i = 0; i < count; ++i) {
            const Touch touch = Input::GetTouch(i);
            if (touch.phase != TouchPhase::Moved) continue;
            xVelocity += touch.deltaPosition.x * TOUCH_SENSITIVITY;
            yVelocity += touch.deltaPosition.y * -TOUCH_SENSITIVITY;
        }
    }

    Transform* self = transform();
    self->Rotate(Vector3(0.0f, xVelocity, 0.0f), false);

    const float lowPitch = yMinLimit + yLimitOffset;
    const float highPitch = yMaxLimit + yLimitOffset;
    // The velocity is trimmed, not the angle, so the rotation applied below matches y: at y = 55
    // with velocity 8 and a limit of 60, it becomes 5.
    if (y + yVelocity > highPitch) yVelocity = highPitch - y;
    if (y + yVelocity < lowPitch) yVelocity = lowPitch - y;
    y += yVelocity;
    self->Rotate(Vector3(yVelocity, 0.0f, 0.0f), true);

    if (targetDistance + zoomVelocity > maxDistance) zoomVelocity = maxDistance - targetDistance;
    if (targetDistance + zoomVelocity < minDistance) zoomVelocity = minDistance - targetDistance;
    targetDistance += zoomVelocity;
    // A smoothingZoom of 0 holds the distance still, and 1 takes the target distance at once.
    distance = Mathf::Lerp(distance, targetDistance, smoothingZoom);

    if (Transform* around = target.Get()) {
        position = around->position() + self->rotation() * Vector3(0.0f, 0.0f, -distance);
        self->SetPosition(position);
    }

    zoomVelocity = 0.0f;
    // Damping is applied per frame: a factor of 0.9 leaves about 35% of the velocity after ten
    // frames.
    xVelocity *= dampeningX;
    yVelocity *= dampeningY;
}

}  // namespace game

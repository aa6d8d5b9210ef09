/*
 * Keeps a camera circling a target by storing goal angles and a goal distance, then easing the
 * real pose towards them every LateUpdate. Drag messages switch isDragging, which decides whether
 * mouse movement changes the angles and how fast the rotation catches up. SetPos writes the same
 * goals over several frames, so it steers the camera through LateUpdate and does not touch the
 * transform itself. Init must run before the first LateUpdate, as it takes the goals from the
 * current pose.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/CameraRotate.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"

namespace game {

TR_REGISTER_TYPE(CameraRotate, MonoBehaviour) {
    TR_FIELD(targetObject);
    TR_FIELD(targetOffset);
    TR_FIELD(averageDistance);
    TR_FIELD(maxDistance);
    TR_FIELD(minDistance);
    TR_FIELD(xSpeed);
    TR_FIELD(ySpeed);
    TR_FIELD(yMinLimit);
    TR_FIELD(yMaxLimit);
    TR_FIELD(zoomSpeed);
    TR_FIELD(panSpeed);
    TR_FIELD(zoomDampening);
    TR_FIELD(rotateOnOff);
    TR_STATE(xDeg);
    TR_STATE(yDeg);
    TR_STATE(currentDistance);
    TR_STATE(desiredDistance);
    TR_STATE(currentRotation);
    TR_STATE(desiredRotation);
    TR_STATE(rotation);
    TR_STATE(position);
    TR_STATE(idleSmooth);
    TR_STATE(isDragging);
    t.Handler<&CameraRotate::OnBeginDrag>(msg::OnBeginDrag);
    t.Handler<&CameraRotate::OnEndrag>(msg::OnEndrag);
}

namespace {

// Euler angles come back in [0, 360); the drag works around 0.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

}  // namespace

void CameraRotate::Awake() {
    instance = this;
    Init();
}

void CameraRotate::OnEnable() { Init(); }

void CameraRotate::Init() {
    Transform* self = transform();
    // A target is made once; later calls find targetObject set and keep it. It lies
    // averageDistance straight ahead, so with no offset and a distance within the limits the first
    // frame leaves the camera in place.
    if (!targetObject) {
        GameObject* target = GameObject::Create("Cam Target", gameObject()->scene());
        target->transform()->SetPosition(self->position() + self->forward() * averageDistance);
        targetObject = target->transform();
    }
    isDragging = false;
    currentDistance = averageDistance;
    desiredDistance = averageDistance;
    rotation = self->rotation();
    currentRotation = rotation;
    desiredRotation = rotation;
    // Start the angles from the pose the camera has, so the first frame does not jump.
    const Vector3 euler = rotation.eulerAngles();
    xDeg = Signed(euler.y);
    // Without the signed form a slight upward tilt would read as 350 and be clamped to yMaxLimit;
    // as -10 it lies within the limits.
    yDeg = Signed(euler.x);
}

void CameraRotate::OnBeginDrag() { isDragging = true; }

void CameraRotate::OnEndrag() { isDragging = false; }

// Takes off at most one turn before clamping: 365 becomes 5, while 725 becomes 365 and ends at the
// maximum.
float CameraRotate::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Mathf::Clamp(angle, min, max);
}

void CameraRotate::LateUpdate() {
    Transform* self = transform();
    const float dt = Time::deltaTime();
    float factor = 0.0f;
    if (isDragging) {
        xDeg += Input::GetAxis("Mouse X") * xSpeed * dt;
        yDeg -= Input::GetAxis("Mouse Y") * ySpeed * dt;
        xDeg = ClampAngle(xDeg, -360.0f, 360.0f);
        yDeg = ClampAngle(yDeg, yMinLimit, yMaxLimit);
        // With zoomDampening 5 this is 0.02 * 5 = 0.1 of the remaining turn per frame, and twice
        // that when not dragging. It does not scale with the frame time.
        factor = STEP * zoomDampening;
        idleSmooth = 0.0f;
    } else {
        // SetPos writes yDeg without limits, so the clamp is needed outside a drag too.
        yDeg = ClampAngle(yDeg, yMinLimit, yMaxLimit);
        factor = 2.0f * STEP * zoomDampening;
    }
    desiredRotation = Quaternion::Euler(yDeg, xDeg, 0.0f);
    // Easing starts from the transform's actual rotation, so a turn made elsewhere is blended from
    // and not overwritten in one jump.
    currentRotation = self->rotation();
    rotation = Quaternion::Lerp(currentRotation, desiredRotation, factor);
    self->SetRotation(rotation);

    // Limits a goal set by SetPos before the distance eases towards it.
    desiredDistance = Mathf::Clamp(desiredDistance, minDistance, maxDistance);
    currentDistance = Mathf::Lerp(currentDistance, desiredDistance, STEP * zoomDampening);
    // If the target is gone, the camera orbits the world origin.
    const Vector3 target = targetObject ? targetObject->position() : Vector3();
    position = target - (rotation * Vector3::forward() * currentDistance + targetOffset);
    self->SetPosition(position);
}

// Step sizes are fixed before the first wait: going from 10 to 50 degrees takes 40 / 20 = 2
// degrees per frame. Angles move by plain difference, not by the shorter way round.
Routine CameraRotate::SetPos(float x, float y, float dd) {
    const float stepX = std::fabs(x - xDeg) / SET_POS_FRAMES;
    const float stepY = std::fabs(y - yDeg) / SET_POS_FRAMES;
    const float stepD = std::fabs(dd - desiredDistance) / SET_POS_FRAMES;
    co_await NextFrame();
    for (int i = 0; i < SET_POS_FRAMES; ++i) {
        xDeg = Mathf::MoveTowards(xDeg, x, stepX);
        yDeg = Mathf::MoveTowards(yDeg, y, stepY);
        desiredDistance = Mathf::MoveTowards(desiredDistance, dd, stepD);
        co_await NextFrame();
    }
}

}  // namespace game

/*
 * Each frame adds the mouse movement to the main camera's angles, then moves this object along z
 * while input is held. Without a main camera the move still happens.
 */
#include "game/race/MouseLookSimple.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace game {

TR_REGISTER_TYPE(MouseLookSimple, MonoBehaviour) {
    TR_STATE(rotationX);
    TR_STATE(rotationY);
    TR_FIELD(mouseSensitivity);
}

void MouseLookSimple::Update() {
    if (Camera* cam = Camera::main()) {
        Transform* view = cam->transform();
        rotationX = view->localEulerAngles().y + Input::GetAxis("Mouse X") * mouseSensitivity;
        // Pitch builds up in this field, so the limit holds between frames: 49 plus 4 is stored as
        // 50.
        rotationY += Input::GetAxis("Mouse Y") * mouseSensitivity;
        rotationY = Mathf::Clamp(rotationY, -PITCH_LIMIT, PITCH_LIMIT);
        view->SetLocalEulerAngles(Vector3(-rotationY, rotationX, 0.0f));
    }
    if (Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::anyKey())
        transform()->Translate(Vector3(0.0f, 0.0f, FLY_SPEED * Time::deltaTime()), true);
}

}  // namespace game

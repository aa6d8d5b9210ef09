#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A camera that orbits a target while the screen is dragged and drifts back to a steady pose
// when it is not; used by the garage.
class CameraRotate : public engine::MonoBehaviour {
public:
    static constexpr float STEP = 0.02f;  // smoothing step of the interpolations
    static constexpr int SET_POS_FRAMES = 20;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    void Init();
    void OnBeginDrag();
    void OnEndrag();
    static float ClampAngle(float angle, float min, float max);
    // Moves the angles and the distance to the given values over 20 frames.
    engine::Routine SetPos(float x, float y, float dd);

    engine::Handle<engine::Transform> targetObject;
    engine::Vector3 targetOffset;
    float averageDistance = 5.0f;
    float maxDistance = 20.0f;
    float minDistance = 0.6f;
    float xSpeed = 200.0f;
    float ySpeed = 200.0f;
    float yMinLimit = -80.0f;
    float yMaxLimit = 80.0f;
    float zoomSpeed = 40.0f;
    float panSpeed = 0.3f;
    float zoomDampening = 5.0f;
    float rotateOnOff = 1.0f;
    float xDeg = 0.0f;
    float yDeg = 0.0f;
    float currentDistance = 0.0f;
    float desiredDistance = 0.0f;
    engine::Quaternion currentRotation;
    engine::Quaternion desiredRotation;
    engine::Quaternion rotation;
    engine::Vector3 position;
    float idleSmooth = 0.0f;
    bool isDragging = false;

    // The last one woken.
    static inline engine::Handle<CameraRotate> instance;
};

}  // namespace game

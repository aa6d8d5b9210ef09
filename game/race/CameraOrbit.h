#pragma once

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A camera orbited by touch drags around a target, with pitch and zoom limits and damped motion.
class CameraOrbit : public engine::MonoBehaviour {
public:
    static constexpr float TOUCH_SENSITIVITY = 0.05f;  // degrees per pixel of drag

    void OnEnable() override;
    void Update() override;

    void Init();

    float distance = 10.0f;
    float targetDistance = 10.0f;
    float minDistance = 5.0f;
    float maxDistance = 15.0f;
    float yMinLimit = -60.0f;
    float yMaxLimit = 60.0f;
    float yLimitOffset = 0.0f;
    float dampeningX = 0.9f;
    float dampeningY = 0.9f;
    float smoothingZoom = 0.0f;
    engine::Handle<engine::Transform> target;
    float xVelocity = 0.0f;
    float yVelocity = 0.0f;
    float zoomVelocity = 0.0f;
    float y = 0.0f;  // accumulated pitch, degrees
    engine::Vector3 position;
};

}  // namespace game

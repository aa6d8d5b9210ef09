#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A road timer sheet lying on the road, taken from the object pool: it tells the in-race display
// while the player car is on it and goes back to the pool once the car is 30 m past it.
class RoadSheetBehaviour : public engine::MonoBehaviour {
public:
    static constexpr float RELEASE_DISTANCE = 30.0f;  // m of z behind the car

    // Puts the sheet on traffic lane `lane` (0..4); y and z stay.
    void ResetSheet(int lane);
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    bool isPostive = false;  // authored: a positive or a negative sheet
};

}  // namespace game

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The rival car of the multi mode, a pooled object of its own type. It carries the opponent's
// car model and avatar and keeps its own race time until it reaches the finish.
class RivalCar : public engine::MonoBehaviour {
public:
    void Update() override;

    // The spawner hands over the opponent's car model, the lane and the avatar.
    void SetupCar(engine::GameObject* obj, int lane, engine::Sprite* sprite);
    // Keeps the configured driving values and switches to the race values.
    void Initialize(bool updateGameplay);
    // Restores the configured driving values when the pool takes the rival back.
    virtual void OnResetVehicle();

    int32_t CurrentLane() const { return _currentLane; }
    void SetCurrentLane(int32_t lane);

    float keepDistance = 10.0f;  // m, positive: ahead of the player
    std::vector<float> rivalBackupValues;  // forwardAcc, maxSpeed as configured
    bool isChangingLane = false;
    float multiTimer = 0.0f;  // s
    float timeSpent = 0.0f;   // s, the rival's race time as the race reads it
    bool reached = false;     // passed the finish checkpoint
    engine::Handle<engine::Image> playerAvatarImg;
    engine::Handle<engine::GameObject> chosenCar;  // the opponent's car model, parented here
    int32_t _currentLane = 0;
    float currentMaxSpeed = 150.0f;  // km/h
    float forwardAcc = 5.0f;
    float maxSpeed = 150.0f;  // km/h
};

}  // namespace game

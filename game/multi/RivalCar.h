#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/EngineTypes.h"
#include "game/race/OpponentMovement.h"

namespace game {

class PlayerMovement;

// The rival car of the multi mode, a pooled object of its own type. It drives on the traffic
// model from its own physics step (it is in none of the spawner's lists), copies the player's
// speed and acceleration, holds a gap of `keepDistance` to the player by its drag, follows the
// player's lane a few seconds late and swerves around what it sees ahead. It carries the
// opponent's car model and avatar and keeps its own race time until it reaches the finish.
class RivalCar : public OpponentMovement {
public:
    static constexpr float LOOK_AHEAD_FAST = 15.0f;       // m, above SWERVE_FAST_SPEED
    static constexpr float LOOK_AHEAD_SLOW = 4.0f;        // m
    static constexpr float LOOK_AHEAD_ONCOMING = 100.0f;  // m, on an oncoming lane
    static constexpr float SWERVE_FAST_SPEED = 250.0f;    // km/h
    static constexpr float PROBE_FORWARD = 3.4f;          // m ahead of the car's centre
    static constexpr float PROBE_SIDE = 3.33f;            // m to either side
    static constexpr float SIDE_PROBE_LENGTH = 20.0f;     // m
    static constexpr float DRAG_AHEAD_OF_MARK = 0.3f;     // 1/s, the rival drops back
    static constexpr float DRAG_BEHIND_MARK = 0.1f;       // 1/s
    // m/s of speed added per metre the rival is short of its mark (taken off when past it).
    static constexpr float GAP_GAIN = 0.5f;
    static constexpr float RACE_MAX_SPEED = 380.0f;       // km/h until the first match
    static constexpr float RACE_FORWARD_ACC = 15.0f;

    void Awake() override;
    // Not a traffic vehicle: it joins none of the spawner's lists.
    void OnEnable() override {}
    void OnDisable() override {}
    void Update() override;
    void FixedUpdate() override;
    // A hit changes nothing on the rival: it keeps its speed, lane and timers.
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

    // The spawner hands over the opponent's car model, the lane and the avatar.
    void SetupCar(engine::GameObject* obj, int lane, engine::Sprite* sprite);
    // Keeps the configured driving values and switches to the race values.
    void Initialize(bool updateGameplay);
    // Restores the configured driving values when the pool takes the rival back.
    virtual void OnResetVehicle();
    // The traffic reset without the lane's direction, the planned lane change and its lottery.
    void OnReset() override;
    void SetRivalParameters(float acc, float speed);
    void DeleteStuffOnIt();
    void OnChangeLaneEnd() { isChangingLane = false; }
    // Swerving moves the rival in from an edge lane only; elsewhere it pauses the look-ahead.
    void OnChangeLaneRival(int deltaLane);

    float clampSpeedAt = 300.0f;  // km/h, most of the player's speed the rival copies
    float keepDistance = 10.0f;   // m, positive: ahead of the player
    std::vector<float> rivalBackupValues;  // forwardAcc, maxSpeed as configured
    float minChangeLaneTimer = 3.0f;       // s
    float maxChangeLaneTimer = 5.0f;       // s
    float changeLaneTimer = -1.0f;         // s left before following the player's lane
    float multiTimer = 0.0f;               // s
    float timeSpent = 0.0f;                // s, the rival's race time as the race reads it
    bool reached = false;                  // passed the finish checkpoint
    engine::Handle<engine::Image> playerAvatarImg;
    engine::Handle<engine::GameObject> chosenCar;  // the opponent's car model, parented here

protected:
    float ForwardPush(float vz, float dt) const override;

private:
    PlayerMovement* Player() const;
    void LookAhead();
    bool SideBlocked(const engine::Vector3& start, const engine::Vector3& end, float side) const;
    void KeepDistance();
    void MatchPlayer();
    void FollowPlayerLane(float dt);

    engine::Vector3 _velocityBeforeStep;  // what a hit gives back
    float _targetSpeed = 0.0f;            // m/s the push aims at this step
};

}  // namespace game

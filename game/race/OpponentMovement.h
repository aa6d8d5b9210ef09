#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/LayerMask.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/ListNodeG.h"

namespace game {

class SpawnManager;

// A pooled traffic vehicle. Placed in a lane by the spawner, it drives along its lane under its
// own physics (with the traffic, or towards the player on an oncoming lane), may change lanes
// once per life, and is knocked sideways when the player hits it. While enabled it is a member of
// the spawner's list of live vehicles, which steps it from the spawner's physics step.
class OpponentMovement : public engine::MonoBehaviour, public ListNodeG<OpponentMovement> {
public:
    static constexpr float OFF_ROAD_X = 18.0f;            // m, |x| beyond which the car is gone
    static constexpr float LANE_REACHED = 0.5f;           // m from the lane centre
    static constexpr float PROBE_LENGTH = 50.0f;          // m
    static constexpr float LANE_CHANGE_SIDE_ACC = 80.0f;
    static constexpr float KNOCK_SIDE_ACC = 20.0f;
    static constexpr float KNOCK_TIME = 1.5f;             // s
    static constexpr float KNOCK_GRACE = 1.3f;            // hits ignored while the knock timer is above
    static constexpr float LATERAL_REPEAT = 0.1f;         // s between two edge-lane hits
    static constexpr float KNOCK_IMPULSE = 2500.0f;
    static constexpr int32_t LANE_CHANGE_LOTTERY = 81;    // a draw of 0..99 at or above plans a change

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Messages and calls.
    // Puts the vehicle into its lane (`CurrentLane`) for a new life ("OnReset").
    virtual void OnReset();
    // Puts the vehicle back where it was created ("OnStartGame").
    virtual void OnStartGame();
    void OnPauseChangeLaneUpdate();
    void MyFixedUpdate() { DriveStep(true); }
    void ChangeLaneUpdate(float dt);
    // Probes up to 1..4 lanes to one side; target is the farthest clear lane of the unbroken run
    // from the next lane outwards, or -1. True when a target was found.
    bool CheckLaneBySide(bool rightLane, int32_t& target);
    // True when a ray along +z, started in lane `index` level with this vehicle, hits nothing.
    bool CheckLaneByIndex(int32_t index);
    void ChangeLaneForRoadWorks();
    void OnResetVehicle();
    void CarDestroy(bool really);
    void OnChangeLane(bool collDx);
    void EndChangeLane();
    void ResetChangeLane();

    // Properties.
    int32_t CurrentLane() const { return _currentLane; }
    void SetCurrentLane(int32_t lane);  // clamped to 0..4
    int32_t PreviousLane() const { return prevLane; }
    void SetLaneDirection(int32_t direction) { forwardDirectionOnLane = direction; }
    bool IsBonus() const { return isBonus; }
    engine::Rigidbody* OpponentRigidbody() const { return rb.Get(); }
    float MinDistanceFromFromPlayer() const { return minPlayerDistance; }
    // Vehicle z - player z (m), positive while the vehicle is ahead; 0 without a player.
    float CurrentDistanceFromFromPlayer();

    // Fields.
    float lastCollisionTime = -1.0f;         // master total time of the last accepted hit; -1: none
    float lastLateralCollisionTime = -1.0f;  // master total time of the last accepted hit
    int32_t prevLane = 0;
    engine::Vector3 startPosition;           // where OnStartGame puts the vehicle back
    bool isChangingLane = false;
    float backCollisionTime = -1.0f;         // s of knock-back left
    float backupSideAcc = -1.0f;             // the configured sideAcc
    engine::Handle<engine::GameObject> playerRef;
    bool isBonus = false;
    int32_t forwardDirectionOnLane = 1;      // +1 with the traffic, -1 on an oncoming lane
    engine::LayerMask ignoreLayers;          // layers the lane probe does not see
    float minPlayerDistance = std::numeric_limits<float>::max();  // m, smallest gap seen this life
    bool canChangeLane = true;
    int32_t finalTargetLane = -1;
    bool laneChoosen = false;
    float changeLaneArrowTimer = -1.0f;      // s of signalling before the change
    bool laneAlreadyChanged = true;
    float changeLaneDistance = -1.0f;        // m, gap to the player at which the change begins
    float arrowChangeLaneTime = 1.0f;        // s
    float minChangeLaneDistance = 100.0f;    // m
    float maxChangeLaneDistance = 150.0f;    // m
    float changeLaneTime = -1.0f;            // s of lateral move left
    bool forceChangeLane = true;             // the next change ignores the player and the probes
    int32_t _currentLane = 0;
    float currentMaxSpeed = 150.0f;          // km/h, this life's top speed
    engine::Handle<engine::Rigidbody> rb;
    float forwardAcc = 5.0f;
    float maxSpeed = 150.0f;                 // km/h with the traffic
    float maxSpeedBackwards = 15.0f;         // km/h on an oncoming lane
    float grip = 16.0f;                      // 1/s, damping of sideways speed
    float sideAcc = 180.0f;                  // pull towards the lane centre
    float laneDelta = 0.5f;                  // m, dead zone around the lane centre
    float rotCoeff = 0.01f;                  // yaw per m/s of sideways speed

protected:
    // One step of the lane-centre pull, forward push, grip, yaw and the knock and lane-change
    // timers. A traffic vehicle also leaves the road when pushed off it and faces up as a bonus.
    void DriveStep(bool asTraffic);
    // The forward velocity change of this step at forward speed vz (m/s).
    virtual float ForwardPush(float vz, float dt) const;
    engine::GameObject* PlayerObject();
    static float LaneCentreX(int32_t lane);
    static bool WrongDirection(int32_t lane);
    static float MasterTotalTime();
    void Constrain();
    void ResetPhysicsForLane(bool asTraffic);

private:

    engine::Handle<SpawnManager> _listOwner;  // the spawner whose list holds this vehicle
};

}  // namespace game

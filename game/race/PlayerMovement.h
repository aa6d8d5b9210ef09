#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/EngineTypes.h"
#include "game/progression/CarID.h"
#include "game/progression/PlayerCustomizeData.h"
#include "game/progression/PlayerDataType.h"

namespace game {

class CarCustomizations;
class EndlessPlayer;
class PlayerEffects;

// The player car's controller: turns the player's input into lane changes and throttle on the
// car's rigid body, applies the car's upgraded performance, takes hits from traffic and life
// pickups, and brings the car to its stop at the end of a run.
//
// The car runs along +z; its lateral positions are the fifteen GameCore::playerLanes (x 9 m).
// Tuning speeds are km/h, body velocities m/s.
class PlayerMovement : public engine::MonoBehaviour {
public:
    static constexpr float HIGH_SPEED = 63.0f;        // m/s forward: the display's high-speed sign
    static constexpr float MAX_XVAL = 8.0f;           // m, largest |x| of the car
    static constexpr float speedReductionHit = 0.5f;  // velocity factor on a hit
    static constexpr float KMH_TO_MS = 0.2777778f;
    static constexpr float STOP_INPUT_SPEED = 5.5555558f;  // m/s (20 km/h): a stopping car ignores input below
    static constexpr float END_STOP_SPEED = 100.0f;        // m/s: a stopping car stops for good below
    static constexpr float MIN_HIT_INTERVAL = 1.0f;        // s of master time between counted hits
    static constexpr float KNOCK_IMPULSE = 2500.0f;        // N*s along x on a hit
    static constexpr float LIFE_RESPAWN_DELAY = 5.0f;      // s until a life picked at full health returns
    static constexpr float NITRO_CAP_FACTOR = 1.35f;       // nitro cap = nitroSpeed x this
    static constexpr float NITRO_MIN_RATIO = 0.25f;        // meter needed for the nitro cap
    static constexpr float BRAKE_MARGIN = 10.0f;           // m/s above the cap before autoAcc brakes
    static constexpr float START_SPEED = 60.0f;            // m/s at run start
    static constexpr float START_SHIFT = 20.0f;            // m: the car's z after ShiftPlayerForward

    // Degrees of pitch, yaw and roll per m/s of sideways velocity; shared by all cars.
    static inline engine::Vector3 rotCoeff{0.5f, 0.8f, -0.8f};

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;

    // Properties.
    float Speed() const;  // the body's forward velocity, m/s; 0 without a body
    float CurrentSpeed() const { return maxSpeed; }
    float Distance() const { return distance; }
    engine::Vector3 StartDistance() const { return startDistance; }
    float ForwardAcceleration() const { return forwardAcc; }
    int32_t CurrentLane() const { return currentLane; }
    void SetCurrentLane(int32_t value) { currentLane = value; }
    int32_t CurrLaneTraffic() const { return currentLane / 3; }
    int32_t PrevLane() const { return prevLane; }
    bool IsOnLane() const { return isOnLane; }
    bool NitroActive() const { return nitroActive; }
    bool BackwashOn() const { return backwashOn; }
    bool PlayerIsDead() const { return isDead; }
    void SetPlayerIsDead(bool value) { isDead = value; }
    // Stopping, or out of health.
    bool PlayerIsStopping() const;
    void SetPlayerIsStopping(bool value) { isStopping = value; }
    void SetPlayerOldSpeed(float value) { playerOldSpeed = value; }
    void SetStateInNitro(bool value) { _stateInNitro = value; }
    void SetKeepSpeedTimer(float value) { keepSpeedTimer = value; }
    bool IsOnCollisionEffect() const { return timeLostForHit >= 0.0f; }
    bool WrongDirection() const { return _wrongDir; }
    // On a change the display shows or hides its wrong-lane sign.
    void SetWrongDirection(bool value);
    engine::Rigidbody* PlayerRigidbody();
    CarID carId() const { return customizationData.carId; }

    // min + (max - min) / 10 x level of the stat's tuning range; 0 for grip and unknown types.
    float GetDataFromIndex(PlayerDataType type, int32_t level) const;

    // Input (the display's controls and the keyboard/gamepad actions). With tapPerLane a press
    // moves the car one lane and holding it moves it no further.
    void OnLeftInput(bool down);
    void OnRightInput(bool down);
    void OnUpInput(bool down) { inputUp = down; }
    void OnDownInput(bool down) { inputDown = down; }
    // Analog steering: the car heads for this lane, one lane at a time, and holds it; -1 lets go.
    void SteerTowardLane(int32_t lane);
    int32_t SteerLane() const { return steerLane; }
    // The lane a steering value in -1..1 stands for, in proportion: 0 the centre, +-1 an edge.
    static int32_t LaneForSteer(float steer);
    // The player's choice of "tap per lane" over "hold to steer", for every car.
    static inline bool tapPerLane = false;
    // The steering mode: 0 tilt, 1 throttle by button, 2 automatic throttle.
    void ControlThisCar();

    // Called by the race controller.
    void Reset(float initSpeed, engine::Vector3 initRBspeed, engine::Vector3 newStartDistance, int32_t currLane);
    void RaceStarted();
    void ShiftPlayerForward();
    void OnStartPlayerRun();
    void OnNitroActive(bool active);
    void ResumeInStoppingState() { isStopping = true; }
    void OnCheckpointEnter();
    void Blink();

    // Backwash, a nitro-like boost.
    void OnBackwashActive(bool active);
    void RemovePreviousEffects();
    void OnNitroUpdate(float ratio) { nitroRatio = ratio; }

    // The stop at the end of a run, once the car has slowed down.
    void OnTimeEndedForReal();

    // Messages.
    void OnStartGame();
    void OnStartRunning();
    void OnTimeEnded();
    void OnGameover();
    void PlayerIsResurrected();
    void OnCollisionProtectionActivation(bool active);
    void OnDead() { isDead = true; }
    void OnReset();

    // Fields, in the car template's order.
    PlayerCustomizeData customizationData;  // the car's own profile record (factory values)
    bool firstFrame = true;
    engine::Handle<EndlessPlayer> endlessPlayer;
    bool inputLeft = false;
    bool inputRight = false;
    bool isStopping = false;
    bool isDead = false;
    bool inputUp = false;
    bool inputDown = false;
    bool autoAcc = false;
    float lastCollisionTime = -1.0f;           // hits are handled only while this is -1
    float avoidFrequentCollisionTime = -1.0f;  // master total time of the last hit, s
    int32_t prevLane = 0;
    float distance = 0.0f;  // m driven in this run
    engine::Vector3 startDistance;
    float maxSpeed = 0.0f;  // km/h, current top speed
    bool nitroActive = false;
    bool backwashOn = false;
    float nitroRatio = 0.0f;  // the car's copy of the nitro meter
    bool goOneLaneDx = false;  // one-shot step right on the next physics step
    bool goOneLaneSx = false;  // one-shot step left
    bool isOnLane = true;
    float nitroSpeed = 0.5f;      // km/h, top speed base under nitro
    float playerOldSpeed = 0.0f;  // m/s handed over to a replacement car
    engine::Vector3 prevVel;
    int32_t steerLane = -1;        // the lane a tap or the stick heads for; -1 none
    bool tapLeftHeld = false;      // in tap mode, the left control is down (its press was counted)
    bool tapRightHeld = false;
    int32_t currentLane = 0;       // index into GameCore::playerLanes, 0..14
    float timeLostForHit = -1.0f;  // s; while 0 or more forward acceleration is cut to a tenth
    bool _stateInNitro = false;
    float keepSpeedTimer = -1.0f;            // s; while 0 or more the car is pushed back to top speed
    float collisionProtectionTimer = -1.0f;  // s; hits are ignored while it runs
    engine::Handle<engine::Rigidbody> rb;
    float minSideAccRatio = 1.0f;
    float maxSideAccRatio = 1.0f;
    float laneDelta = 0.5f;            // m, dead zone around the target x
    float startSideAccLane = 200.0f;   // m of z where the side-acceleration ramp begins
    float endSideAccLane = 300.0f;     // m of z where it ends
    float sideAcc = 120.0f;            // m/s^2
    float forwardAcc = 15.0f;          // m/s^2; negative while stopping
    float forwardAccNitro = 75.0f;     // m/s^2 while the keep-speed timer runs
    float nitroSpeedMin = 120.0f;      // km/h at upgrade level 0
    float nitroSpeedMax = 400.0f;      // km/h at upgrade level 10
    float forwardAccMin = 15.0f;       // m/s^2
    float forwardAccMax = 25.0f;
    float maxSpeedMax = 300.0f;        // km/h
    float resistanceMin = 0.5f;        // s of hit slowdown
    float resistanceMax = 0.75f;
    float grip = 16.0f;                // 1/s, damping of sideways velocity
    float maxSpeedInc = 0.0f;          // km/h per second
    float limitMaxSpeed = 350.0f;      // km/h
    float initialMaxSpeed = 150.0f;    // km/h
    float backwardAcc = -75.0f;        // m/s^2, braking far above the cap
    float maxSpeedMin = 180.0f;        // km/h
    bool _wrongDir = false;
    engine::Handle<CarCustomizations> carCust;
    engine::Handle<PlayerEffects> pEffect;

private:
    engine::Routine ReactivateLife(engine::Handle<engine::GameObject> pickup);
    void ClampX();
    void StepLane(int32_t direction);
    void FreezeAll();
    void FreeXZ();
    float MasterTotalTime() const;
    void SetNitroEffects(bool active);
};

}  // namespace game

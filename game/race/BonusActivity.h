#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/ListNodeG.h"
#include "game/foundation/ObjectsPool.h"

namespace game {

class PlayerMovement;
class SpawnableObjectType;
class SpawnManager;

// A coin pickup on the road. It runs ahead of the car at its own speed, bobs if asked to, and
// when the car stops at the end of a run it brakes towards the car's speed instead of running
// away. While enabled it is a member of the spawner's bonus list, which steps it every physics
// step through MyFixedUpdate.
class BonusActivity : public engine::MonoBehaviour, public ListNodeG<BonusActivity> {
public:
    // The argument of "OnBonusCollected".
    struct BonusData {
        ObjectsPool::ObjectType type = ObjectsPool::ObjectType::Count;
        int32_t coinsToGain = 0;
    };

    static constexpr float KMH_TO_MS = 0.2777778f;
    static constexpr float SLOWDOWN_SPEED_GAP = 22.222223f;  // m/s below the stopping car
    static constexpr float SLOWDOWN_RATE = 80.0f;            // 1/s
    static constexpr float PICKUP_FX_AHEAD = 1.7f;           // m
    static constexpr float PICKUP_FX_UP = 1.0f;              // m

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // The physics step, called by the spawner for every enabled bonus.
    void MyFixedUpdate();

    // Messages.
    void ResetBonus(int lane);
    void OnChangePlayerCar();

    bool nonPoolObject = false;  // a scene object: stays where it is when collected
    float bonusSpeed = 125.0f;   // km/h, forward speed of a moving pickup
    float verticalSpeed = 0.0f;  // rad per second of master time; 0: no bobbing
    int32_t coinsGiven = 1;
    engine::Handle<engine::GameObject> playerRef;
    engine::Handle<engine::Rigidbody> playerRb;
    engine::Handle<PlayerMovement> playerKinematics;
    engine::Vector3 startPosition;  // local
    float startTime = 0.0f;         // master total time at start
    float verticalDistance = 0.2f;  // m, bobbing amplitude
    bool activateSlowingDown = false;
    engine::Handle<engine::Rigidbody> rb;
    engine::Handle<SpawnableObjectType> spawnObjType;

    // The pool type this pickup carries; Count while it carries none.
    ObjectsPool::ObjectType BonusType();

private:
    void FindPlayer();
    bool _inList = false;
    engine::Handle<SpawnManager> _joined;  // the spawner whose list this pickup is in
};

}  // namespace game

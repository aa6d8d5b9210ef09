#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/EngineTypes.h"
#include "game/foundation/ListG.h"
#include "game/foundation/ObjectsPool.h"
#include "game/race/OpponentMovement.h"
#include "game/race/SpawnableObjectClass.h"

namespace game {

class BonusActivity;
class PlayerMovement;

// Fills the road ahead of the player with traffic, coin lines, checkpoints and (time trial) road
// timer sheets, all borrowed from the pools and placed 200 m ahead, and takes them back once the
// player has passed them. It also steps every live vehicle and pickup from its physics step.
//
// Steady state allocates nothing: rows are referred to by their index in objectsToSpawn, the
// lists keep their capacity, and message names are interned once.
class SpawnManager : public engine::MonoBehaviour {
public:
    struct SpawnObstacleData {
        ObjectsPool::ObjectType obstaclesType = ObjectsPool::ObjectType::Count;
        int32_t selectedLane = 0;
        float zOffset = 0.0f;  // m beyond the spawn distance
    };

    static constexpr float SPAWN_AHEAD = 200.0f;              // m ahead of the player
    static constexpr float COIN_EXTRA_AHEAD = 5.0f;           // m further for a coin line
    static constexpr float LANE_BLOCK_TIME = 2.0f;            // s of master time
    static constexpr float RACE_START_SPAWN_POSITION = 80.0f; // m, lastPositionSpawn at a start
    static constexpr float MIN_SPAWN_GAP = 15.0f;             // m driven between two spawns
    static constexpr float MAX_LAST_VEHICLE_AHEAD = 195.0f;   // m
    static constexpr int32_t COIN_LINE_LENGTH = 5;
    static constexpr float COIN_LINE_SPACING = 5.0f;          // m
    static constexpr float TRAFFIC_BEHIND_REMOVAL = 8.0f;     // m behind the player
    static constexpr float REMOVAL_HEIGHT = 10.0f;            // m, thrown up by a crash
    static constexpr float FAR_AHEAD_REMOVAL = 250.0f;        // m ahead of the player
    static constexpr float FAR_AHEAD_MIN_RUN = 200.0f;        // m of the run before far vehicles go
    static constexpr float REMOVAL_PASS_INTERVAL = 0.01f;     // s of master time
    static constexpr float RIVAL_BEHIND = 10.0f;              // m behind the player
    static constexpr int32_t SPAWN_LANES = 5;                 // every lane takes new objects
    static constexpr int32_t LANE_DRAWS = 32;                 // random draws before a lane is picked by scan
    static constexpr int32_t NO_ROW = -1;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

    // Messages.
    void OnStartGame();
    void OnGameover();
    void PlayerIsResurrected();
    // `player` becomes the controller of the object tagged "Player".
    void OnChangePlayerCar();

    // Called by the race controller.
    void RaceStarted();
    void SpawnTrafficRandomly(float startDistance, int32_t quantity, float distanceBetween);
    void ActivateMulCar(engine::GameObject* chosenCar, engine::Sprite* sprite);
    float NextCheckpointPosition() const { return nextCheckpointPosition; }

    // Called by the vehicles.
    bool LaneIsFree(int32_t index) const;
    // Tells every live traffic vehicle that has not chosen its target to give up its change.
    void OnPauseChangeLaneUpdate();
    // A lane 0..4 whose block timer has run out (for a rival also not the player's traffic lane).
    // After LANE_DRAWS random draws the first such lane by index is taken; with none, the allowed
    // lane whose block ends soonest.
    int32_t ChooseFreeLane(bool isRival);

    // Places `quantity` objects of row.type in one lane (forceLane, or a free one when negative),
    // distanceBetween apart, 200 m ahead plus positionOffset. Returns the vehicle of the last one.
    OpponentMovement* SpawnObject(const SpawnableObjectClass& row, int32_t quantity, float distanceBetween,
                                  int32_t forceLane, const engine::Vector3& positionOffset);
    void SpawnSingleObstacle(const SpawnObstacleData& data);
    void AvoidLaneForRoadWork(int32_t selectedLane);
    void ForceSpawn();
    // The race length (m) of the selected multi-mode bet; 0 when no bet is configured there.
    int32_t CurrDist_KM() const;
    void DestroyAllObjects();
    void UpdateTrafficDataByPlayerLevel();

    const std::vector<engine::Handle<engine::GameObject>>& ActiveOpponents() const { return opponents; }

    // Set in the scene.
    engine::Handle<PlayerMovement> player;     // found by tag "Player" when missing
    int32_t checkpointDistance = 100000;       // m, checkpoint interval outside the multi mode
    // Each time-trial checkpoint lies this many times farther on than the one before. The time
    // left doubles at a checkpoint, so a spacing that grows as fast makes every run end: the
    // time banked per metre to go shrinks with each checkpoint, however fast the car.
    float timeTrialCheckpointGrowth = 1.0f;
    int32_t objectDistanceForRemoving = 30;    // m behind the player for objects other than traffic
    std::vector<SpawnableObjectClass> objectsToSpawn;  // the spawn table
    SpawnableObjectClass roadSheetSpawn;       // the extra time-trial row

    // Run-time state.
    std::vector<engine::Handle<engine::GameObject>> opponents;  // spawned and not yet removed, in order
    int32_t spawnDelayed = NO_ROW;             // index in objectsToSpawn of an always-spawn row held over
    std::vector<int32_t> wantToSpawn;          // indices in objectsToSpawn of the rows due in this step
    std::array<float, 5> freeLanes{-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};  // s; free while negative
    bool started = false;
    float lastPositionSpawn = 0.0f;            // player z (m) at the last chosen spawn
    engine::Handle<OpponentMovement> lastOpponentSpawn;
    float nextCheckpointPosition = -1.0f;      // player z (m) at which the next checkpoint is placed
    float _nitroTrafficMultiplier = 1.0f;      // scales the traffic interval
    // Free ride takes these from the player's settings at each start; other modes keep 1.
    float trafficDensity = 1.0f;               // 0 spawns no traffic, 1 the table as authored
    float trafficSpeedFactor = 1.0f;           // scales every traffic vehicle's top speed
    int32_t vehicleTrafficIndex = 0;           // the TrafficVehicle row in objectsToSpawn
    std::array<float, 4> backupTrafficValues{};  // that row's distances as configured
    // Not registered: membership lists the vehicles and pickups keep themselves; a copy of the
    // spawner starts with none.
    ListG<OpponentMovement> liveOpponents;     // live vehicles; they join and leave themselves
    ListG<BonusActivity> liveBonuses;          // live pickups; they join and leave themselves
    float updateTimer = 0.1f;                  // s to the next removal pass
    int32_t carCounter = 0;                    // where the next removal pass starts in opponents
    int32_t carsEvaluatedPerFrame = 4;

private:
    float PlayerZ() const;  // the player's rigid body z, else its transform z; 0 without a player
    static int32_t ScheduledQuantity(const SpawnableObjectClass& row);  // objects placed when the row is chosen
    bool PoolHoldsRow(const SpawnableObjectClass& row) const;        // enough free objects for it
    void RestoreTrafficRow();
    bool LaneAllowed(int32_t lane, bool isRival, int32_t playerLane) const;
};

}  // namespace game

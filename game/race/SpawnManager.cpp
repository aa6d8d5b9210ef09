/*
 * Fills the road ahead of the player's car and clears away what is no longer needed. A physics
 * step collects in wantToSpawn the rows of objectsToSpawn whose distance has come, then places at
 * most one of them, plus a checkpoint if one is due. The objects come from ObjectsPool and are
 * kept in opponents, which Update scans a slice at a time to hand old ones back. freeLanes holds a
 * timer per lane, set by coin lines and obstacles and read when a lane is chosen. The schedule
 * runs from OnStartGame until OnGameover, which also empties the road.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/SpawnManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/GameSettings.h"
#include "game/multi/MultiModeUI.h"
#include "game/multi/RivalCar.h"
#include "game/race/BonusActivity.h"
#include "game/race/Configurations.h"
#include "game/race/GameCore.h"
#include "game/race/PlayerMovement.h"
#include "game/race/SpawnableObjectType.h"

namespace game {

namespace {

using ObjType = ObjectsPool::ObjectType;
constexpr std::string_view SPAWN_PLAYER_TAG = "Player";
// Starting value of the search for the lowest priority number; an ordinary row must be below it to
// be chosen at all.
constexpr int32_t PRIORITY_NONE = 999;
// Room for every row plus a held-over one, and for a race's worth of spawned objects, so that the
// per-step code never grows a list.
constexpr size_t WANT_CAPACITY = 16;
constexpr size_t OPPONENTS_CAPACITY = 256;

// Count stands for an object without a marker; it equals none of the types tested here, so such an
// object is handled as something other than traffic.
ObjType TypeOf(GameObject* object) {
    SpawnableObjectType* marker = object->GetComponent<SpawnableObjectType>();
    return marker ? marker->type : ObjType::Count;
}

// Reuses a marker the object already carries and rewrites its type, because removal and the
// traffic filters go by this marker alone.
SpawnableObjectType* MarkedType(GameObject* object, ObjType type) {
    SpawnableObjectType* marker = object->GetComponent<SpawnableObjectType>();
    if (!marker) marker = object->AddComponent<SpawnableObjectType>();
    marker->type = type;
    return marker;
}

float SpawnDeltaTime() {
    TimeSource* master = TimeManager::Master();
    return master ? master->DeltaTime() : Time::deltaTime();
}

// As the engine clamps: the lower bound is tested first, so an empty range yields its upper end.
int32_t ClampLowFirst(int32_t value, int32_t low, int32_t high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

bool LaneInRange(int32_t lane) { return lane >= 0 && lane < GameCore::LANE_COUNT; }

}  // namespace

TR_REGISTER_TYPE(SpawnManager, MonoBehaviour) {
    TR_FIELD(player);
    TR_FIELD(checkpointDistance);
    TR_FIELD(timeTrialCheckpointGrowth);
    TR_FIELD(objectDistanceForRemoving);
    TR_FIELD(objectsToSpawn);
    TR_FIELD(roadSheetSpawn);
    TR_FIELD(_nitroTrafficMultiplier);
    TR_FIELD(carsEvaluatedPerFrame);
    TR_STATE(opponents);
    TR_STATE(spawnDelayed);
    TR_STATE(wantToSpawn);
    TR_STATE(freeLanes);
    TR_STATE(started);
    TR_STATE(lastPositionSpawn);
    TR_STATE(lastOpponentSpawn);
    TR_STATE(nextCheckpointPosition);
    TR_STATE(vehicleTrafficIndex);
    TR_STATE(backupTrafficValues);
    TR_STATE(updateTimer);
    TR_STATE(carCounter);
    t.Handler<&SpawnManager::OnStartGame>(msg::OnStartGame);
    t.Handler<&SpawnManager::OnGameover>(msg::OnGameover);
    t.Handler<&SpawnManager::PlayerIsResurrected>(msg::PlayerIsResurrected);
    t.Handler<&SpawnManager::OnChangePlayerCar>(msg::OnChangePlayerCar);
}

// ---- lifecycle ----

void SpawnManager::Awake() {
    UpdateTrafficDataByPlayerLevel();
    opponents.clear();
    opponents.reserve(OPPONENTS_CAPACITY);
    wantToSpawn.clear();
    wantToSpawn.reserve(WANT_CAPACITY);
    objectsToSpawn.reserve(objectsToSpawn.size() + 1);  // the time-trial row joins at a start
    // A negative timer means the lane is free, so every lane starts open.
    freeLanes.fill(-1.0f);
}

void SpawnManager::FixedUpdate() {
    // Vehicles and bonuses are stepped before the checks below, so they keep moving even with no
    // car or no race started.
    for (OpponentMovement* vehicle : liveOpponents) vehicle->MyFixedUpdate();
    for (BonusActivity* bonus : liveBonuses) bonus->MyFixedUpdate();

    if (!player) OnChangePlayerCar();
    PlayerMovement* car = player.Get();
    if (!car || !started) return;
    float pz = car->transform()->position().z;
    const GameCore* core = GameCore::Instance();
    const bool timeTrial = core && core->gameMode == GameMode::TimeTrial && timeTrialCheckpointGrowth > 0.0f;

    for (size_t i = 0; i < objectsToSpawn.size(); ++i) {
        SpawnableObjectClass& row = objectsToSpawn[i];
        float nd = row.newObjectDistance;
        // A row is due once the car reaches its distance. A row not yet scheduled also passes, but
        // only to receive its first distance; it is not queued for spawning on that visit.
        if (!(pz >= nd || nd == SpawnableObjectClass::NOT_SCHEDULED)) continue;
        // The sum comes down to endMinSpawnDistance, so that field sets the spacing.
        float d = row.startMinSpawnDistance + (row.endMinSpawnDistance - row.startMinSpawnDistance);
        const bool traffic = row.type == ObjType::TrafficVehicle;
        if (traffic) d *= _nitroTrafficMultiplier;
        // A thinner road spaces the traffic out; an empty one keeps the schedule but places none.
        if (traffic && trafficDensity > 0.0f) d /= trafficDensity;
        if (nd != SpawnableObjectClass::NOT_SCHEDULED && !(traffic && trafficDensity <= 0.0f))
            wantToSpawn.push_back(static_cast<int32_t>(i));
        if (row.type == ObjType::Checkpoint && nd == SpawnableObjectClass::NOT_SCHEDULED)
            row.newObjectDistance = pz + d - SPAWN_AHEAD;
        else
            row.newObjectDistance = nd + d;
        if (row.type == ObjType::Checkpoint) {
            nextCheckpointPosition = row.newObjectDistance;
            // Writing both ends back makes the grown distance the next d: from 1000 with a growth
            // of 1.2 the gaps run 1000, 1200, 1440.
            if (timeTrial) row.startMinSpawnDistance = row.endMinSpawnDistance = d * timeTrialCheckpointGrowth;
        }
    }

    bool canSpawn = true;
    // Two conditions hold back everything but checkpoints: the car must have moved more than
    // MIN_SPAWN_GAP since the last placement, and the vehicle placed last must be less than
    // MAX_LAST_VEHICLE_AHEAD in front. Without the second, a fast vehicle could draw the following
    // ones ever further ahead.
    if (pz - lastPositionSpawn <= MIN_SPAWN_GAP) {
        canSpawn = false;
    } else if (OpponentMovement* last = lastOpponentSpawn.Get()) {
        Rigidbody* body = last->OpponentRigidbody();
        float z = body ? body->position().z : last->transform()->position().z;
        canSpawn = z - PlayerZ() < MAX_LAST_VEHICLE_AHEAD;
    }

    if (wantToSpawn.empty()) return;

    int32_t best = PRIORITY_NONE;
    bool locked = false;
    int32_t chosen = NO_ROW;
    int32_t checkpoint = NO_ROW;
    // The list can mix rows due in this step with one held over from the step before.
    for (int32_t index : wantToSpawn) {
        if (index < 0 || static_cast<size_t>(index) >= objectsToSpawn.size()) continue;
        const SpawnableObjectClass& row = objectsToSpawn[static_cast<size_t>(index)];
        if (row.type == ObjType::Checkpoint) {
            // Only noted here: a checkpoint is exempt from the gap, the lane of priorities and the
            // pool test, since the race distance depends on its position.
            checkpoint = index;
        } else if (!PoolHoldsRow(row)) {
            continue;
        } else if (row.alwaysSpawn) {
            // An alwaysSpawn row overrides any ordinary row already chosen and locks out those
            // after it. If the road is not ready, it is held for the next step instead of being
            // lost.
            if (canSpawn) {
                chosen = index;
                best = row.priority;
            } else {
                spawnDelayed = index;
                canSpawn = false;
            }
            locked = true;
        } else if (canSpawn && !locked && row.priority < best) {
            chosen = index;
            best = row.priority;
        }
    }

    if (chosen != NO_ROW && spawnDelayed == NO_ROW) {
        const SpawnableObjectClass& row = objectsToSpawn[static_cast<size_t>(chosen)];
        bool coins = row.type == ObjType::BonusCoin;
        // The result is null when the object has no OpponentMovement or the request failed; the
        // check on the last vehicle's distance is then skipped in the next step.
        lastOpponentSpawn = SpawnObject(row, ScheduledQuantity(row), coins ? COIN_LINE_SPACING : 0.0f, -1,
                                        Vector3::zero());
        lastPositionSpawn = pz;
    }
    // Leaves lastPositionSpawn and lastOpponentSpawn alone, so a checkpoint does not delay the
    // traffic behind it.
    if (checkpoint != NO_ROW)
        SpawnObject(objectsToSpawn[static_cast<size_t>(checkpoint)], 1, 0.0f, -1, Vector3::zero());

    // Ordinary rows that were not chosen are dropped here, as their next distance is already set;
    // only a delayed alwaysSpawn row is queued again.
    wantToSpawn.clear();
    if (spawnDelayed != NO_ROW) {
        wantToSpawn.push_back(spawnDelayed);
        spawnDelayed = NO_ROW;
    }
}

void SpawnManager::Update() {
    float dt = SpawnDeltaTime();
    updateTimer -= dt;
    if (updateTimer < 0.0f) {
        updateTimer = REMOVAL_PASS_INTERVAL;
        float pz = PlayerZ();
        PlayerMovement* car = player.Get();
        ObjectsPool* pools = ObjectsPool::Instance();
        int32_t count = static_cast<int32_t>(opponents.size());
        // Each pass takes a slice starting at carCounter. With 50 entries and 20 per pass the end
        // is 20, 40, then 49, after which the counter returns to 0. An empty list gives an end of
        // -1, so the loop does not run and the counter is reset.
        int32_t end = ClampLowFirst(carCounter + carsEvaluatedPerFrame, 0, count - 1);
        int32_t first = carCounter;
        carCounter = end == count - 1 ? 0 : end;
        for (int32_t i = first; i < end; ++i) {
            // The end was fixed before the loop, while each removal shortens the list, so the
            // index is tested again.
            if (i < 0 || i >= static_cast<int32_t>(opponents.size())) continue;
            GameObject* object = opponents[static_cast<size_t>(i)].Get();
            if (!object) continue;
            Rigidbody* body = object->GetComponent<Rigidbody>();
            if (!body) continue;
            ObjType type = TypeOf(object);
            Vector3 p = body->position();
            bool remove;
            if (type == ObjType::TrafficVehicle) {
                OpponentMovement* vehicle = object->GetComponent<OpponentMovement>();
                // Traffic can also be removed for being too far ahead, but only after the car has
                // run FAR_AHEAD_MIN_RUN and when the vehicle has a positive minPlayerDistance.
                remove = pz - p.z > TRAFFIC_BEHIND_REMOVAL || p.y > REMOVAL_HEIGHT ||
                         (vehicle && car && vehicle->minPlayerDistance > 0.0f && car->distance > FAR_AHEAD_MIN_RUN &&
                          vehicle->CurrentDistanceFromFromPlayer() >= FAR_AHEAD_REMOVAL);
            } else {
                remove = pz - p.z > static_cast<float>(objectDistanceForRemoving) || p.y > REMOVAL_HEIGHT;
            }
            if (!remove) continue;
            if (pools) {
                pools->NotifyDestroyingExplosion(object->transform());
                pools->NotifyDestroyingParent(object, type);
            }
            opponents.erase(opponents.begin() + i);
        }
    }
    // A timer stops counting once it falls below zero, which is the state LaneAllowed reads as
    // free.
    for (float& timer : freeLanes)
        if (timer >= 0.0f) timer -= dt;
}

// ---- messages ----

void SpawnManager::OnStartGame() {
    lastOpponentSpawn.Reset();
    started = true;
    lastPositionSpawn = RACE_START_SPAWN_POSITION;
    GameCore* core = GameCore::Instance();
    const bool freeRide = core && core->gameMode == GameMode::FreeRide;
    const GameSettings& settings = GameSettings::Current();
    // The settings hold percentages, so 50 becomes 0.5; modes other than free ride use the table
    // as it is.
    trafficDensity = freeRide ? static_cast<float>(settings.trafficDensity) / 100.0f : 1.0f;
    trafficSpeedFactor = freeRide ? static_cast<float>(settings.trafficSpeed) / 100.0f : 1.0f;
    bool timeTrial = core && core->gameMode == GameMode::TimeTrial;
    if (timeTrial) {
        // The road sheet is the fourth row and belongs to time trial only. The size tests keep it
        // from being added twice in repeated trials and take it out when another mode follows.
        if (objectsToSpawn.size() == 3) objectsToSpawn.push_back(roadSheetSpawn);
    } else if (objectsToSpawn.size() > 3) {
        objectsToSpawn.erase(objectsToSpawn.begin() + 3);
    }
    for (SpawnableObjectClass& row : objectsToSpawn) row.Reset();
    freeLanes.fill(-1.0f);
    RestoreTrafficRow();
}

void SpawnManager::OnGameover() {
    started = false;
    DestroyAllObjects();
}

void SpawnManager::PlayerIsResurrected() {
    // Moves the point from which MIN_SPAWN_GAP is measured.
    lastPositionSpawn += RACE_START_SPAWN_POSITION;
    ObjectsPool* pools = ObjectsPool::Instance();
    if (!pools) return;
    pools->NotifyDestroyingExplosion(nullptr);
    // Walked from the back, so that erasing an entry does not shift those still to be visited.
    for (size_t i = opponents.size(); i-- > 0;) {
        GameObject* object = opponents[i].Get();
        if (!object) continue;
        ObjType type = TypeOf(object);
        // Checkpoints and bonuses stay on the road, so a revival costs the player neither.
        if (type == ObjType::Checkpoint || ObjectsPool::IsABonus(type)) continue;
        pools->NotifyDestroyingParent(object, type);
        opponents.erase(opponents.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void SpawnManager::OnChangePlayerCar() {
    GameObject* car = GameObject::FindWithTag(SPAWN_PLAYER_TAG);
    // With no tagged car the handle is cleared, and FixedUpdate searches again on its next step.
    player = car ? car->GetComponent<PlayerMovement>() : nullptr;
}

// ---- race controller ----

void SpawnManager::RaceStarted() {
    UpdateTrafficDataByPlayerLevel();
    lastOpponentSpawn.Reset();
    lastPositionSpawn = RACE_START_SPAWN_POSITION;
    RestoreTrafficRow();
    for (size_t i = 0; i < objectsToSpawn.size(); ++i) {
        SpawnableObjectClass& row = objectsToSpawn[i];
        // Checkpoint rows were already reset by UpdateTrafficDataByPlayerLevel; rows of other
        // kinds keep their current schedule.
        bool trafficRow = static_cast<int32_t>(i) == vehicleTrafficIndex && row.type == ObjType::TrafficVehicle;
        if (trafficRow || row.type == ObjType::BonusCoin) row.Reset();
    }
}

void SpawnManager::SpawnTrafficRandomly(float startDistance, int32_t quantity, float distanceBetween) {
    // Density can thin the group but not enlarge it: 10 vehicles at 0.25 give 2.5, rounded to 3,
    // while a density above 1 still gives 10.
    quantity = static_cast<int32_t>(std::lround(static_cast<float>(quantity) * std::clamp(trafficDensity, 0.0f, 1.0f)));
    for (int32_t i = 0; i < quantity; ++i) {
        // SpawnObject reads only the type of this temporary row, so the zeros have no effect. One
        // call per vehicle lets each draw its own lane.
        SpawnableObjectClass row(ObjType::TrafficVehicle, 0, 0.0f, 0.0f, 0.0f, 0.0f);
        SpawnObject(row, 1, 0.0f, -1,
                    Vector3::forward() * (startDistance + distanceBetween * static_cast<float>(i)));
    }
}

void SpawnManager::ActivateMulCar(GameObject* chosenCar, Sprite* sprite) {
    ObjectsPool* pools = ObjectsPool::Instance();
    GameObject* object = pools ? pools->RequestObject(ObjType::MultModeCar) : nullptr;
    if (!object) return;
    // The rival starts behind the player. It is not entered in opponents, so neither the removal
    // pass nor DestroyAllObjects reaches it.
    object->transform()->SetPositionAndRotation(Vector3(0.0f, 0.0f, PlayerZ() - RIVAL_BEHIND), Quaternion::identity());
    MarkedType(object, ObjType::MultModeCar);
    int32_t lane = ChooseFreeLane(true);
    if (RivalCar* rival = object->GetComponent<RivalCar>()) rival->SetupCar(chosenCar, lane, sprite);
}

// ---- vehicles ----

bool SpawnManager::LaneIsFree(int32_t /*index*/) const { return true; }

void SpawnManager::OnPauseChangeLaneUpdate() {
    for (size_t i = opponents.size(); i-- > 0;) {
        GameObject* object = opponents[i].Get();
        if (!object || !object->activeInHierarchy() || TypeOf(object) != ObjType::TrafficVehicle) continue;
        object->SendMessage(msg::OnPauseChangeLaneUpdate);
    }
}

bool SpawnManager::LaneAllowed(int32_t lane, bool isRival, int32_t playerLane) const {
    return freeLanes[static_cast<size_t>(lane)] < 0.0f && !(isRival && lane == playerLane);
}

int32_t SpawnManager::ChooseFreeLane(bool isRival) {
    // A rival keeps out of the player's traffic lane (the player's lane grid is three times finer).
    int32_t playerLane = -1;
    // A playerLane of -1 matches no lane, so nothing is excluded for ordinary vehicles or when
    // there is no car.
    if (isRival) {
        if (!player) OnChangePlayerCar();
        if (PlayerMovement* car = player.Get()) playerLane = car->CurrLaneTraffic();
    }
    // The number of draws is limited so that the search ends even when every lane is blocked; the
    // ordered scan after it finds a free lane the draws missed.
    for (int32_t draw = 0; draw < LANE_DRAWS; ++draw) {
        int32_t lane = Random::Range(0, SPAWN_LANES);
        if (LaneAllowed(lane, isRival, playerLane)) return lane;
    }
    for (int32_t lane = 0; lane < SPAWN_LANES; ++lane)
        if (LaneAllowed(lane, isRival, playerLane)) return lane;
    // Every lane blocked: the one that frees up first.
    int32_t soonest = -1;
    // With timers of 1.2, 0.4 and 0.9, lane 1 is taken; a rival whose player is in lane 1 gets
    // lane 2.
    for (int32_t lane = 0; lane < SPAWN_LANES; ++lane) {
        if (isRival && lane == playerLane) continue;
        if (soonest < 0 || freeLanes[static_cast<size_t>(lane)] < freeLanes[static_cast<size_t>(soonest)])
            soonest = lane;
    }
    return soonest < 0 ? 0 : soonest;
}

// ---- spawning ----

OpponentMovement* SpawnManager::SpawnObject(const SpawnableObjectClass& row, int32_t quantity, float distanceBetween,
                                            int32_t forceLane, const Vector3& positionOffset) {
    // A negative forceLane asks for a free lane. It is chosen once per call, so all the objects of
    // a coin line share it.
    int32_t lane = forceLane < 0 ? ChooseFreeLane(false) : forceLane;
    float pz = PlayerZ();
    ObjectsPool* pools = ObjectsPool::Instance();
    if (!pools) return nullptr;
    ObjType type = row.type;
    OpponentMovement* last = nullptr;
    for (int32_t i = 0; i < quantity; ++i) {
        GameObject* object = pools->RequestObject(type);
        if (!object) {
            // Only the last object counts for the return value, so a failed final request must not
            // leave an earlier vehicle in it.
            last = nullptr;
            continue;
        }
        Vector3 p(positionOffset.x, positionOffset.y,
                  pz + SPAWN_AHEAD + static_cast<float>(i) * distanceBetween + positionOffset.z);
        if (type == ObjType::BonusCoin) p.z += COIN_EXTRA_AHEAD;
        object->transform()->SetPositionAndRotation(p, Quaternion::identity());
        MarkedType(object, type);
        OpponentMovement* vehicle = object->GetComponent<OpponentMovement>();
        if (type != ObjType::Checkpoint && vehicle) {
            // The lane is set before OnReset is sent, so that the handler can already read it.
            vehicle->SetCurrentLane(lane);
            object->SendMessage(msg::OnReset);
        }
        if (type == ObjType::BonusCoin) {
            // Blocks the lane for a while, so that ChooseFreeLane does not put traffic into the
            // coins. The range test is needed because a forced lane is not checked earlier.
            if (LaneInRange(lane)) freeLanes[static_cast<size_t>(lane)] = LANE_BLOCK_TIME;
            object->SendMessage(msg::ResetBonus, lane);
        }
        if (type == ObjType::RoadTimerSheet) object->SendMessage(msg::ResetSheet, lane);
        // Update and DestroyAllObjects find objects only through this list, so an object left out
        // would not return to its pool by them.
        opponents.push_back(object);
        last = vehicle;
    }
    return last;
}

void SpawnManager::SpawnSingleObstacle(const SpawnObstacleData& data) {
    ObjectsPool* pools = ObjectsPool::Instance();
    GameObject* object = pools ? pools->RequestObject(data.obstaclesType) : nullptr;
    if (!object) return;
    // The lane indexes both lanes and freeLanes below, so a value outside the grid is moved to the
    // nearest edge.
    int32_t lane = std::clamp(data.selectedLane, 0, GameCore::LANE_COUNT - 1);
    Vector3 p(GameCore::lanes[static_cast<size_t>(lane)] * GameCore::LANE_MULT, 0.0f,
              PlayerZ() + SPAWN_AHEAD + data.zOffset);
    object->transform()->SetPositionAndRotation(p, Quaternion::Euler(0.0f, 180.0f, 0.0f));
    freeLanes[static_cast<size_t>(lane)] = LANE_BLOCK_TIME;
    MarkedType(object, data.obstaclesType);
    opponents.push_back(object);
}

void SpawnManager::AvoidLaneForRoadWork(int32_t selectedLane) {
    for (const Handle<GameObject>& entry : opponents) {
        GameObject* object = entry.Get();
        if (!object || TypeOf(object) != ObjType::TrafficVehicle) continue;
        OpponentMovement* vehicle = object->GetComponent<OpponentMovement>();
        // Only vehicles now in the closed lane are told to move; where they go is left to the
        // vehicle.
        if (vehicle && vehicle->CurrentLane() == selectedLane) vehicle->ChangeLaneForRoadWorks();
    }
}

// Places nothing itself: it restarts the gap at the car's present position. Until the gap is
// covered, ordinary rows that fall due are dropped, an alwaysSpawn row waits and checkpoints still
// appear.
void SpawnManager::ForceSpawn() { lastPositionSpawn = PlayerZ(); }

// The bet's distance is returned as configured, with no conversion, and the checkpoint row uses it
// directly as its spacing. Zero means that no bet matches the selected index.
int32_t SpawnManager::CurrDist_KM() const {
    const std::vector<Configurations::WorldBetInfo>& bets = Configurations::Instance().bets;
    int32_t index = MultiModeUI::multGameMode;
    if (index < 0 || static_cast<size_t>(index) >= bets.size()) return 0;
    return bets[static_cast<size_t>(index)].distance;
}

void SpawnManager::DestroyAllObjects() {
    ObjectsPool* pools = ObjectsPool::Instance();
    if (!pools) return;
    pools->NotifyDestroyingExplosion(nullptr);
    for (size_t i = opponents.size(); i-- > 0;) {
        GameObject* object = opponents[i].Get();
        if (!object) continue;
        pools->NotifyDestroyingParent(object, TypeOf(object));
        opponents.erase(opponents.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void SpawnManager::UpdateTrafficDataByPlayerLevel() {
    GameCore* core = GameCore::Instance();
    bool multi = core && core->gameMode == GameMode::Multi;
    for (size_t i = 0; i < objectsToSpawn.size(); ++i) {
        SpawnableObjectClass& row = objectsToSpawn[i];
        if (row.type == ObjType::Checkpoint) {
            float distance = static_cast<float>(checkpointDistance);
            if (multi) {
                int32_t km = CurrDist_KM();
                Log::Warningf("Current Distance in KM {}", km);
                if (km > 0) {
                    distance = static_cast<float>(km);
                } else {
                    // Without a race length a checkpoint would be due every step.
                    Log::Warningf("No multi-mode bet {} with a distance; checkpoints every {} m",
                                  MultiModeUI::multGameMode, checkpointDistance);
                }
            }
            // All four bounds get the same value, so the spacing computed in FixedUpdate is
            // exactly this distance.
            row.startMinSpawnDistance = row.startMaxSpawnDistance = distance;
            row.endMinSpawnDistance = row.endMaxSpawnDistance = distance;
            row.Reset();
        } else if (row.type == ObjType::TrafficVehicle) {
            // If the table has several traffic rows, the last one is remembered and backed up.
            vehicleTrafficIndex = static_cast<int32_t>(i);
            backupTrafficValues = {row.startMinSpawnDistance, row.startMaxSpawnDistance, row.endMinSpawnDistance,
                                   row.endMaxSpawnDistance};
        }
    }
    // The player's level does not change the table.
}

// ---- helpers ----

int32_t SpawnManager::ScheduledQuantity(const SpawnableObjectClass& row) {
    // Used both for placing and for the pool test, so the two agree on how many objects a coin
    // line needs.
    return row.type == ObjType::BonusCoin ? COIN_LINE_LENGTH : 1;
}

bool SpawnManager::PoolHoldsRow(const SpawnableObjectClass& row) const {
    // Traffic and coin lines move on at their own speed, and the schedule goes by the car's
    // distance alone: a car that keeps their pace neither passes them nor leaves them behind. A
    // row due while its pool lacks the objects is left out, rather than the road filling up and
    // the pool growing without end. A type without a pool is left to RequestObject to report.
    const ObjectsPool* pools = ObjectsPool::Instance();
    const Pool* pool = pools ? pools->PoolByType(row.type) : nullptr;
    return !pool || pool->FreeCount() >= ScheduledQuantity(row);
}

// Reads the physics body first and the transform only without one. With no car it returns 0, so
// callers need no test of their own.
float SpawnManager::PlayerZ() const {
    PlayerMovement* car = player.Get();
    if (!car) return 0.0f;
    if (Rigidbody* body = car->PlayerRigidbody()) return body->position().z;
    return car->transform()->position().z;
}

void SpawnManager::RestoreTrafficRow() {
    // The index may be unset or lie beyond a shortened table, so it is checked before use.
    if (vehicleTrafficIndex < 0 || static_cast<size_t>(vehicleTrafficIndex) >= objectsToSpawn.size()) return;
    SpawnableObjectClass& row = objectsToSpawn[static_cast<size_t>(vehicleTrafficIndex)];
    if (row.type != ObjType::TrafficVehicle) return;  // a table without traffic has nothing backed up
    row.startMinSpawnDistance = backupTrafficValues[0];
    row.startMaxSpawnDistance = backupTrafficValues[1];
    row.endMinSpawnDistance = backupTrafficValues[2];
    row.endMaxSpawnDistance = backupTrafficValues[3];
}

}  // namespace game

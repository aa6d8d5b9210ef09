/*
 * Drives a traffic vehicle by physics pushes: a forward one up to its top speed and a sideways one
 * towards the centre of _currentLane. ResetPhysicsForLane starts a life on the road and needs the
 * lane and transform set first. DriveStep then applies the forces, runs the timers and, where
 * allowed, calls ChangeLaneUpdate, which picks a target, waits and writes it to _currentLane; the
 * pull does the actual move. Lane changes and knocks both replace sideAcc for a while, and their
 * timers put backupSideAcc back. OnEnable and OnDisable keep the vehicle in the spawner's live
 * list.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/OpponentMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "game/foundation/ObjectsPool.h"
#include "game/foundation/TimeManager.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/GameUtils.h"
#include "game/race/SpawnManager.h"

namespace game {

namespace {
constexpr std::string_view PLAYER_TAG = "Player";
constexpr std::string_view BONUS_TAG = "Bonus";
constexpr int32_t MAX_LANE = GameCore::LANE_COUNT - 1;
// Lane index the probing code treats as the far right edge; one past the last lane, so a car in
// the last lane may still "choose" it, which the clamp on commit turns into staying put.
constexpr int32_t PROBE_EDGE_LANE = 5;

SpawnManager* Spawner() {
    GamePlay* play = GamePlay::Instance();
    return play ? play->spawnManager.Get() : nullptr;
}

}  // namespace

// Content sets a mask as {"value": bits}.
TR_REGISTER_NAMED(OpponentMovement_LayerMask, engine::LayerMask, void, "LayerMask") {
    TR_FIELD(value);
}

TR_REGISTER_TYPE(OpponentMovement, MonoBehaviour) {
    using O = OpponentMovement;
    TR_STATE(lastCollisionTime);
    TR_STATE(lastLateralCollisionTime);
    TR_STATE(prevLane);
    TR_STATE(startPosition);
    TR_STATE(isChangingLane);
    TR_STATE(backCollisionTime);
    TR_STATE(backupSideAcc);
    TR_FIELD(playerRef);
    TR_FIELD(isBonus);
    TR_STATE(forwardDirectionOnLane);
    TR_FIELD(ignoreLayers);
    TR_STATE(minPlayerDistance);
    TR_FIELD(canChangeLane);
    TR_STATE(finalTargetLane);
    TR_STATE(laneChoosen);
    TR_STATE(changeLaneArrowTimer);
    TR_STATE(laneAlreadyChanged);
    TR_STATE(changeLaneDistance);
    TR_FIELD(arrowChangeLaneTime);
    TR_FIELD(minChangeLaneDistance);
    TR_FIELD(maxChangeLaneDistance);
    TR_STATE(changeLaneTime);
    TR_STATE(forceChangeLane);
    TR_STATE(_currentLane);
    TR_STATE(currentMaxSpeed);
    TR_FIELD(rb);
    TR_FIELD(forwardAcc);
    TR_FIELD(maxSpeed);
    TR_FIELD(maxSpeedBackwards);
    TR_FIELD(grip);
    TR_FIELD(sideAcc);
    TR_FIELD(laneDelta);
    TR_FIELD(rotCoeff);
    t.Handler<&O::OnReset>(msg::OnReset);
    t.Handler<&O::OnStartGame>(msg::OnStartGame);
    t.Handler<&O::OnPauseChangeLaneUpdate>(msg::OnPauseChangeLaneUpdate);
}

// ---- lifecycle ----

void OpponentMovement::Awake() {
    rb = GetComponent<Rigidbody>();
    // Added to whatever the content set. CheckLaneByIndex inverts this mask, so the player and
    // bonuses never make a lane look blocked.
    ignoreLayers.value |= LayerMask::GetMask("Ignore Raycast", "Blocks", "Bonus", "Player");
    currentMaxSpeed = maxSpeed;
    startPosition = rb ? rb->position() : transform()->position();
    // Taken before any knock or lane change alters sideAcc. Until this has run the backup does not
    // hold the content's value, which is why ResetPhysicsForLane asks HasAwoken before copying it
    // back.
    backupSideAcc = sideAcc;
}

void OpponentMovement::OnEnable() {
    // Already listed; adding again would leave an entry behind after the single Remove in
    // OnDisable.
    if (_listOwner) return;
    if (SpawnManager* spawner = Spawner()) {
        spawner->liveOpponents.Add(this);
        _listOwner = spawner;
    }
}

void OpponentMovement::OnDisable() {
    // Leaves the list it joined, even if the race has another spawner by now.
    if (SpawnManager* owner = _listOwner.Get()) owner->liveOpponents.Remove(this);
    _listOwner.Reset();
}

// ---- properties ----

void OpponentMovement::SetCurrentLane(int32_t lane) { _currentLane = std::clamp(lane, 0, MAX_LANE); }

// Positive while the vehicle is further along z than the player, negative once passed. Without a
// player it gives 0, the same as being level.
float OpponentMovement::CurrentDistanceFromFromPlayer() {
    GameObject* player = PlayerObject();
    if (!player) return 0.0f;
    return transform()->position().z - player->transform()->position().z;
}

// ---- helpers ----

GameObject* OpponentMovement::PlayerObject() {
    // Looked up once and kept; while no player is found, each call searches again.
    if (!playerRef) playerRef = GameObject::FindWithTag(PLAYER_TAG);
    return playerRef.Get();
}

float OpponentMovement::LaneCentreX(int32_t lane) {
    // The clamp keeps the index inside the table for targets such as -1 or PROBE_EDGE_LANE.
    return GameCore::lanes[static_cast<size_t>(std::clamp(lane, 0, MAX_LANE))] * GameCore::LANE_MULT;
}

bool OpponentMovement::WrongDirection(int32_t lane) {
    GamePlay* play = GamePlay::Instance();
    // Without a race every lane counts as running the player's way.
    return play && play->IsInWrongDirection(lane);
}

float OpponentMovement::MasterTotalTime() {
    TimeSource* master = TimeManager::Master();
    return master ? master->TotalTime() : Time::time();
}

void OpponentMovement::Constrain() {
    // Leaves the body free to slide along x and z only. Turning is done by DriveStep's
    // MoveRotation, not by contacts.
    if (rb) rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
}

// ---- messages and calls ----

void OpponentMovement::OnReset() { ResetPhysicsForLane(true); }

// With asTraffic the lane decides direction and top speed, and the vehicle may win a lane change.
// Otherwise it faces forward, keeps its present top speed and gets no lane change.
void OpponentMovement::ResetPhysicsForLane(bool asTraffic) {
    float scale = 1.0f;
    if (GameCore* core = GameCore::Instance()) scale = core->CurrScaleValue;
    transform()->SetLocalScale(Vector3(scale, scale, scale));

    if (asTraffic) {
        const SpawnManager* spawner = _listOwner.Get();
        const float factor = spawner ? spawner->trafficSpeedFactor : 1.0f;
        if (WrongDirection(_currentLane)) {
            forwardDirectionOnLane = -1;
            currentMaxSpeed = maxSpeedBackwards * factor;
        } else {
            forwardDirectionOnLane = 1;
            currentMaxSpeed = maxSpeed * factor;
        }
        prevLane = _currentLane;
    } else {
        forwardDirectionOnLane = 1;
    }

    // The spawner places the vehicle through its transform just before this, so the transform,
    // not the body (which syncs at the next step), holds the spawn point.
    float speed = currentMaxSpeed * GameUtils::ToMetersPerSecs;
    Vector3 p = transform()->position();
    p.x = LaneCentreX(_currentLane);
    p.z += speed * Time::fixedDeltaTime();
    if (Rigidbody* body = rb.Get()) {
        body->SetPosition(p);
        body->SetVelocity(Vector3(0.0f, 0.0f, speed * static_cast<float>(forwardDirectionOnLane)));
        body->SetUseGravity(false);
    } else {
        transform()->SetPosition(p);
    }

    // Exactly -1 means no hit yet in this life; OnCollisionEnter compares against it to let the
    // first hit on scenery count.
    lastCollisionTime = -1.0f;
    backCollisionTime = -1.0f;
    // A car taken back in the middle of a knock would otherwise keep the knock's weak pull for
    // its whole next life: the knock timer that restores it has just been cleared.
    if (HasAwoken()) sideAcc = backupSideAcc;
    if (Collider* collider = GetComponent<Collider>()) collider->SetEnabled(true);

    laneChoosen = false;
    // Starts as if the change were already used up, so DriveStep skips ChangeLaneUpdate unless the
    // draw below grants one.
    laneAlreadyChanged = true;
    // The largest float lets the first DriveStep replace it with the real gap.
    minPlayerDistance = std::numeric_limits<float>::max();
    finalTargetLane = -1;
    canChangeLane = false;

    if (asTraffic) {
        int lottery = Random::Range(0, 100);
        GameCore* core = GameCore::Instance();
        GameMode mode = core ? core->gameMode : GameMode::Single;
        // A higher LANE_CHANGE_LOTTERY means fewer vehicles change lane. Without a GameCore the
        // mode counts as Single.
        if (lottery >= LANE_CHANGE_LOTTERY && mode == GameMode::Single) {
            changeLaneDistance = Random::Range(minChangeLaneDistance, maxChangeLaneDistance);
            laneAlreadyChanged = false;
            changeLaneArrowTimer = arrowChangeLaneTime;
            canChangeLane = true;
        }
    }

    Constrain();
    gameObject()->BroadcastMessage(msg::ActivateShadow, true, SendMessageOptions::DontRequireReceiver);
}

// Returns the vehicle to where it stood in Awake, at rest and facing along +z, whatever its lane.
void OpponentMovement::OnStartGame() {
    lastCollisionTime = -1.0f;
    backCollisionTime = -1.0f;
    if (Rigidbody* body = rb.Get()) {
        body->SetPosition(startPosition);
        body->SetRotation(Quaternion::LookRotation(Vector3::forward()));
        body->SetVelocity(Vector3());
    } else {
        transform()->SetPositionAndRotation(startPosition, Quaternion::LookRotation(Vector3::forward()));
    }
    Constrain();
}

void OpponentMovement::OnPauseChangeLaneUpdate() {
    // A vehicle that has picked its target carries on. The others lose permission until a new
    // reset, ResetChangeLane or ChangeLaneForRoadWorks gives it back.
    if (laneChoosen) return;
    laneChoosen = false;
    finalTargetLane = -1;
    canChangeLane = false;
}

void OpponentMovement::OnResetVehicle() {
    // The order matters: OnReset puts the vehicle on its lane at speed, then OnStartGame overrides
    // that with the start position and no velocity.
    OnReset();
    OnStartGame();
}

void OpponentMovement::CarDestroy(bool really) {
    if (!really) return;
    // The object goes to the pool instead of being destroyed here, so it may live again through
    // ResetPhysicsForLane.
    if (ObjectsPool* pools = ObjectsPool::Instance())
        pools->NotifyDestroyingParent(gameObject(), ObjectsPool::ObjectType::TrafficVehicle);
}

void OpponentMovement::OnChangeLane(bool collDx) { SetCurrentLane(_currentLane + (collDx ? 1 : -1)); }

void OpponentMovement::EndChangeLane() { sideAcc = backupSideAcc; }

// Clears the choice but not laneAlreadyChanged, so a vehicle that has used its change still does
// not get another.
void OpponentMovement::ResetChangeLane() {
    canChangeLane = true;
    finalTargetLane = -1;
    laneChoosen = false;
}

void OpponentMovement::ChangeLaneForRoadWorks() {
    // Lifts the distance condition in ChangeLaneUpdate, so the vehicle moves however far off the
    // player is.
    forceChangeLane = true;
    canChangeLane = true;
    laneAlreadyChanged = false;
    // A random wait below arrowChangeLaneTime: with 2 s, a draw of 0.000035 gives 3.5 and so a
    // wait of 1.5 s.
    changeLaneArrowTimer = std::fmod(Random::value() * 100000.0f, arrowChangeLaneTime);
    laneChoosen = false;
}

// ---- physics step ----

float OpponentMovement::ForwardPush(float vz, float dt) const {
    // Over the top speed the vehicle coasts; nothing here brakes it.
    if (std::fabs(vz) > currentMaxSpeed * GameUtils::ToMetersPerSecs) return 0.0f;
    return dt * forwardAcc * static_cast<float>(forwardDirectionOnLane) * 10.0f;
}

// Counts in fixed steps, so it must run once per physics step or the forces and timers go wrong.
void OpponentMovement::DriveStep(bool asTraffic) {
    Rigidbody* body = rb.Get();
    if (!body) return;
    float dt = Time::fixedDeltaTime();
    Vector3 position = body->position();

    // Left the road sideways: back to the pool; the rest of the step still runs on the parked car.
    if (asTraffic && std::fabs(position.x) > OFF_ROAD_X) CarDestroy(true);

    float targetX = LaneCentreX(_currentLane);
    if (std::fabs(targetX - position.x) < LANE_REACHED && isChangingLane) isChangingLane = false;

    if (GameObject* player = PlayerObject())
        minPlayerDistance = std::min(minPlayerDistance, position.z - player->transform()->position().z);

    float dx = targetX - position.x;
    float pull = 0.0f;
    // Within laneDelta of the centre there is no pull, only the grip term that damps sideways
    // speed. This keeps the vehicle from being pushed left and right in turn around the centre.
    if (dx > laneDelta)
        pull = sideAcc * dt;
    else if (dx < -laneDelta)
        pull = -sideAcc * dt;

    Vector3 v = body->velocity();
    float push = ForwardPush(v.z, dt);
    body->AddForce(Vector3(pull - dt * grip * v.x, 0.0f, push), ForceMode::VelocityChange);

    if (asTraffic && CompareTag(BONUS_TAG))
        body->MoveRotation(Quaternion::LookRotation(Vector3::up()));
    else
        body->MoveRotation(Quaternion::LookRotation(
            Vector3(v.x * rotCoeff, 0.0f, static_cast<float>(forwardDirectionOnLane))));

    // The outer test keeps an idle -1 from counting, so the normal pull is restored once, on the
    // step that takes the timer below zero.
    if (backCollisionTime > 0.0f) {
        backCollisionTime -= dt;
        if (backCollisionTime < 0.0f) sideAcc = backupSideAcc;
    }
    if (changeLaneTime > 0.0f) {
        changeLaneTime -= dt;
        if (changeLaneTime < 0.0f) sideAcc = backupSideAcc;
    }

    if (canChangeLane && !laneAlreadyChanged) ChangeLaneUpdate(dt);
}

// Works over many steps: the first one within range picks the target, later ones count the arrow
// timer down, and the step that takes it below zero commits the change.
void OpponentMovement::ChangeLaneUpdate(float dt) {
    float gap = 0.0f;
    if (GameObject* player = PlayerObject()) gap = transform()->position().z - player->transform()->position().z;
    // Without a player the gap is 0. A spent arrow timer also shuts this gate, so a finished
    // attempt is not repeated until something sets the timer again.
    if (!((gap < changeLaneDistance || forceChangeLane) && changeLaneArrowTimer >= 0.0f)) return;

    if (!laneChoosen) {
        int draw = Random::Range(0, 100);
        // Lane 0 has nothing to its left, so it probes right whatever the draw.
        bool right = (draw > 50 && _currentLane != PROBE_EDGE_LANE) || _currentLane == 0;
        int32_t target = -1;
        if (!CheckLaneBySide(right, target)) {
            bool otherRight = !right;
            // No fallback past the edge the vehicle already sits on.
            if (_currentLane != (otherRight ? PROBE_EDGE_LANE : 0)) CheckLaneBySide(otherRight, target);
        }
        finalTargetLane = target;
        // Set before the spawner is told, so that a pause message reaching this vehicle finds the
        // choice made and leaves it alone.
        laneChoosen = true;
        if (!forceChangeLane) {
            if (SpawnManager* spawner = Spawner()) spawner->OnPauseChangeLaneUpdate();
        } else {
            bool left = std::fmod(Random::value() * 100000.0f, 100.0f) > 50.0f;
            // A forced move replaces the probed target with a random neighbour. From lane 0, left
            // gives -1, which becomes 1.
            finalTargetLane = _currentLane + (left ? -1 : 1);
            if (finalTargetLane < 0) finalTargetLane = 1;
            if (finalTargetLane >= 6) finalTargetLane = 4;
        }
    }

    changeLaneArrowTimer -= dt;
    if (changeLaneArrowTimer >= 0.0f) return;
    // No free lane was found: the vehicle stays, and the timer, now negative, keeps the gate above
    // shut.
    if (finalTargetLane < 0) return;

    forceChangeLane = false;
    changeLaneDistance = Random::Range(minChangeLaneDistance, maxChangeLaneDistance);
    laneAlreadyChanged = true;
    // One second per lane crossed, so 1 to 3 gives 2 s. It must be worked out before
    // SetCurrentLane overwrites the old lane.
    changeLaneTime = static_cast<float>(std::abs(_currentLane - finalTargetLane));
    SetCurrentLane(finalTargetLane);
    // Holds until DriveStep has run changeLaneTime down.
    sideAcc = LANE_CHANGE_SIDE_ACC;
    changeLaneArrowTimer = changeLaneTime;
}

// Walks outwards lane by lane and stops at the first blocked one, so the path never crosses an
// occupied lane. From lane 1 to the right with a reach of 3, lanes 2 and 3 free and 4 blocked give
// target 3; with lane 2 blocked the target stays -1 and the result is false.
bool OpponentMovement::CheckLaneBySide(bool rightLane, int32_t& target) {
    target = -1;
    int reach = Random::Range(1, 5);
    SpawnManager* spawner = Spawner();
    int step = rightLane ? 1 : -1;
    int last = rightLane ? std::min(_currentLane + reach, PROBE_EDGE_LANE) : std::max(_currentLane - reach, 0);
    for (int lane = _currentLane + step; rightLane ? lane <= last : lane >= last; lane += step) {
        // Without a spawner the ray alone decides.
        if ((spawner && !spawner->LaneIsFree(lane)) || !CheckLaneByIndex(lane)) break;
        target = lane;
    }
    return target >= 0;
}

bool OpponentMovement::CheckLaneByIndex(int32_t index) {
    // One lane spacing sideways per lane of difference, so the ray runs down the probed lane.
    const float laneSpacing = (GameCore::lanes[1] - GameCore::lanes[0]) * GameCore::LANE_MULT;
    Vector3 origin = transform()->position() +
                     Vector3(static_cast<float>(index - _currentLane) * laneSpacing, 1.0f, 0.0f);
    // True when the ray hits nothing. The mask is inverted because ignoreLayers lists what to
    // skip, while the ray wants what to hit.
    return !Physics::Raycast(origin, Vector3::forward(), PROBE_LENGTH, LayerMask(~ignoreLayers.value));
}

// ---- collisions ----

void OpponentMovement::OnCollisionEnter(const Collision& collision) {
    Collider* other = collision.collider();
    if (!other) return;
    Rigidbody* otherBody = collision.rigidbody();
    // Traffic touching traffic has no effect here, whether the script sits on the collider or on
    // its body.
    if (other->GetComponent<OpponentMovement>() || (otherBody && otherBody->GetComponent<OpponentMovement>())) return;
    // The player's hits always pass this test; anything else passes only as the first hit since a
    // reset.
    if (!other->CompareTag(PLAYER_TAG) && !(otherBody && otherBody->CompareTag(PLAYER_TAG)) &&
        lastCollisionTime != -1.0f)
        return;

    float now = MasterTotalTime();
    bool edgeLane = _currentLane == 0 || _currentLane == PROBE_EDGE_LANE;
    // On an edge lane, a repeat within LATERAL_REPEAT is dropped while the last knock still runs.
    if (edgeLane && now - lastLateralCollisionTime < LATERAL_REPEAT && backCollisionTime > 0.0f) return;
    // The knock timer counts down, so a high value means a recent knock. Further hits are dropped
    // until it falls below KNOCK_GRACE.
    if (backCollisionTime >= KNOCK_GRACE) return;

    backCollisionTime = -1.0f;
    lastCollisionTime = now;
    lastLateralCollisionTime = now;
    // Ends an earlier knock fully, since the oncoming case below returns without starting a new
    // one.
    sideAcc = backupSideAcc;

    Rigidbody* body = rb.Get();
    if (WrongDirection(_currentLane)) {
        // Oncoming vehicles stop dead instead of being thrown aside; ForwardPush then gets them
        // moving again.
        if (body) body->SetVelocity(Vector3());
        return;
    }
    backCollisionTime = KNOCK_TIME;
    // Swapped for the length of the knock so that the lane pull does not cancel the throw.
    // _currentLane is unchanged, so the vehicle is drawn back to the same lane.
    sideAcc = KNOCK_SIDE_ACC;
    float side = Random::Range(0, 100) < 51 ? 1.0f : -1.0f;
    if (body) body->AddForce(Vector3(side * KNOCK_IMPULSE, 0.0f, 0.0f), ForceMode::Impulse);
}

}  // namespace game

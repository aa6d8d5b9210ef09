/*
 * Drives the rival car so that it stays near the player instead of racing at its own pace. In each
 * physics step FixedUpdate runs DriveStep, probes for obstacles, sets the drag, takes over the
 * player's speed and acceleration, and then follows the player's lane. SetupCar readies the rival
 * for a race, and OnResetVehicle gives back the values that Initialize saved. Without a race or a
 * player the steps that chase the player do nothing.
 */
#include "game/multi/RivalCar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/GameUtils.h"
#include "game/race/PlayerMovement.h"

namespace game {

TR_REGISTER_TYPE(RivalCar, OpponentMovement) {
    TR_FIELD(clampSpeedAt);
    TR_FIELD(keepDistance);
    TR_STATE(rivalBackupValues);
    TR_FIELD(minChangeLaneTimer);
    TR_FIELD(maxChangeLaneTimer);
    TR_FIELD(changeLaneTimer);
    TR_STATE(multiTimer);
    TR_STATE(timeSpent);
    TR_STATE(reached);
    TR_FIELD(playerAvatarImg);
    TR_STATE(chosenCar);
}

void RivalCar::Awake() {
    OpponentMovement::Awake();
    Initialize(false);
    currentMaxSpeed = maxSpeed;
}

void RivalCar::Update() {
    // The rival's clock stops at the finish.
    if (reached) return;
    multiTimer += Time::deltaTime();
    timeSpent = multiTimer;
}

void RivalCar::SetupCar(GameObject* obj, int lane, Sprite* sprite) {
    if (Image* avatar = playerAvatarImg.Get()) avatar->sprite = sprite;
    reached = false;
    multiTimer = 0.0f;

    // Whole numbers with an exclusive upper end: 51 draws in 100 put the mark 8 to 11 ahead of the
    // player, the other 49 put it 15 to 6 behind.
    keepDistance = Random::Range(0, 100) < 51 ? static_cast<float>(Random::Range(8, 12))
                                              : static_cast<float>(Random::Range(-15, -5));
    Log::Infof("Keep Distance is >>>>>>>>>>>> {0}", keepDistance);

    Initialize(false);
    SetCurrentLane(lane);
    // Placed outside the player's lane on purpose: it joins that lane after the usual delay,
    // not on the first step.
    changeLaneTimer = Random::Range(minChangeLaneTimer, maxChangeLaneTimer);

    chosenCar = obj;
    if (obj) {
        Transform* car = obj->transform();
        car->SetParent(transform(), false);
        // Any pose the car brought along is cleared, so it sits exactly on the rival and moves
        // with it.
        car->SetLocalRotation(Quaternion::identity());
        car->SetLocalScale(Vector3::one());
        car->SetLocalPosition(Vector3::zero());
    }
}

void RivalCar::Initialize(bool /*updateGameplay*/) {
    // Set up again before the pool has taken it back, it keeps the configured values it holds
    // rather than backing up its race values in their place.
    if (rivalBackupValues.empty()) rivalBackupValues = {forwardAcc, maxSpeed};
    maxSpeed = currentMaxSpeed = RACE_MAX_SPEED;
    forwardAcc = RACE_FORWARD_ACC;
}

void RivalCar::OnResetVehicle() {
    isChangingLane = false;
    // An empty backup means the values were already given back, so they are left alone. The order
    // matches Initialize, acceleration then top speed, and the clear below lets the next
    // Initialize save them again.
    if (rivalBackupValues.size() >= 2) {
        forwardAcc = rivalBackupValues[0];
        maxSpeed = currentMaxSpeed = rivalBackupValues[1];
    }
    rivalBackupValues.clear();
    OnReset();
    OnStartGame();
}

void RivalCar::OnReset() { ResetPhysicsForLane(false); }

void RivalCar::SetRivalParameters(float acc, float speed) {
    forwardAcc = acc;
    maxSpeed = currentMaxSpeed = speed;
}

void RivalCar::DeleteStuffOnIt() {
    // SetupCar overwrites the handle without destroying the car it held, so this has to come
    // before the next setup.
    if (GameObject* car = chosenCar.Get()) Object::Destroy(car);
    chosenCar.Reset();
}

void RivalCar::OnChangeLaneRival(int /*deltaLane*/) {
    // While the flag is up, FixedUpdate skips LookAhead, KeepDistance and MatchPlayer;
    // FollowPlayerLane goes on.
    isChangingLane = true;
    if (_currentLane == GameCore::LANE_COUNT) SetCurrentLane(GameCore::LANE_COUNT - 1);
    else if (_currentLane == 0) SetCurrentLane(1);
}

// ---- physics step ----

PlayerMovement* RivalCar::Player() const {
    GamePlay* race = GamePlay::Instance();
    return race ? race->player.Get() : nullptr;
}

void RivalCar::FixedUpdate() {
    Rigidbody* body = rb.Get();
    if (!body) return;
    // Taken before DriveStep, because OnCollisionEnter puts this value back after a hit.
    _velocityBeforeStep = body->velocity();
    DriveStep(false);
    if (!isChangingLane) {
        LookAhead();
        KeepDistance();
        MatchPlayer();
    }
    FollowPlayerLane(Time::fixedDeltaTime());
}

float RivalCar::ForwardPush(float vz, float dt) const {
    // Up to the aimed speed and no further, allowing for what the drag takes in this step: a
    // push past it would leave the rival faster than the player on average and it would run
    // away from its mark whatever its drag.
    const Rigidbody* body = rb.Get();
    const float drag = body ? body->drag() : 0.0f;
    // The extra share makes up for drag: aiming at 20 with a drag of 0.5 and a step of 0.02 s
    // gives 20.2, so at speed 20 the push is 0.2. The clamp below never brakes; a rival that is
    // too fast gets no push.
    const float wanted = _targetSpeed * (1.0f + drag * dt) - vz;
    return std::clamp(wanted, 0.0f, dt * forwardAcc * 10.0f);
}

void RivalCar::LookAhead() {
    Rigidbody* body = rb.Get();
    const Vector3 position = body->position();
    const float speedKmh = body->velocity().z / GameUtils::ToMetersPerSecs;
    float range = speedKmh > SWERVE_FAST_SPEED ? LOOK_AHEAD_FAST : LOOK_AHEAD_SLOW;
    // Set last, so in an oncoming lane this range holds at either speed.
    if (WrongDirection(_currentLane)) range = LOOK_AHEAD_ONCOMING;

    const Vector3 start = position + Vector3::forward() * PROBE_FORWARD + Vector3::up();
    // The mask is inverted: the probe sees every layer except the ignored ones.
    const LayerMask seen(~ignoreLayers.value);
    RaycastHit hit;
    if (!Physics::Raycast(start, Vector3::forward(), hit, range, seen)) return;
    // A rival ahead is no reason to leave the lane.
    if (hit.collider && hit.collider->GetComponentInParent<RivalCar>()) return;

    const Vector3 end = start + Vector3::forward() * range;
    bool rightFirst = Random::Range(0, 100) > 50 && _currentLane != GameCore::LANE_COUNT - 2;
    if (_currentLane == 0) rightFirst = true;
    const float first = rightFirst ? 1.0f : -1.0f;
    if (!SideBlocked(start, end, first) || !SideBlocked(start, end, -first)) OnChangeLaneRival(0);
}

bool RivalCar::SideBlocked(const Vector3& start, const Vector3& end, float side) const {
    const Vector3 offset = Vector3::right() * (PROBE_SIDE * side);
    const Vector3 from = start + offset;
    // The offset cancels out, so the side probe runs parallel to the centre one, SIDE_PROBE_LENGTH
    // long whatever the range ahead was.
    const Vector3 direction = ((end + offset) - from).normalized();
    return Physics::Raycast(from, direction, SIDE_PROBE_LENGTH, LayerMask(~ignoreLayers.value));
}

void RivalCar::KeepDistance() {
    PlayerMovement* player = Player();
    Rigidbody* body = rb.Get();
    if (!player) return;
    const float gap = transform()->position().z - player->transform()->position().z;
    // The gap is positive when the rival leads. With a mark of -10, a rival 12 behind has a gap of
    // -12 and gets the drag for being behind its mark; at 8 behind it gets the other.
    body->SetDrag(gap > keepDistance ? DRAG_AHEAD_OF_MARK : DRAG_BEHIND_MARK);
}

void RivalCar::MatchPlayer() {
    PlayerMovement* player = Player();
    if (!player) return;
    Rigidbody* playerBody = player->PlayerRigidbody();
    const float playerSpeed = playerBody ? playerBody->velocity().z : 0.0f;
    // Velocities are in metres per second, maxSpeed and clampSpeedAt in km/h, hence the division
    // here and the multiplication for _targetSpeed.
    maxSpeed = currentMaxSpeed = std::clamp(playerSpeed / GameUtils::ToMetersPerSecs, 0.0f, clampSpeedAt);
    forwardAcc = player->ForwardAcceleration();

    const float gap = transform()->position().z - player->transform()->position().z;
    // With a mark of 10 and a gap of 4 it aims 6 * GAP_GAIN above the player's speed; with a gap
    // of 15, 5 * GAP_GAIN below. The clamp rules out a backward target.
    const float aimed = playerSpeed + GAP_GAIN * (keepDistance - gap);
    _targetSpeed = std::clamp(aimed, 0.0f, clampSpeedAt * GameUtils::ToMetersPerSecs);
}

void RivalCar::FollowPlayerLane(float dt) {
    PlayerMovement* player = Player();
    if (!player) return;
    const int32_t playerLane = player->CurrLaneTraffic();
    if (_currentLane == playerLane) {
        // Drawn afresh while the lanes match, so the delay starts at a new random length when the
        // player changes lane.
        changeLaneTimer = Random::Range(minChangeLaneTimer, maxChangeLaneTimer);
        return;
    }
    changeLaneTimer -= dt;
    if (changeLaneTimer < 0.0f) SetCurrentLane(playerLane);
}

// Only other cars hit it; the road and its walls are not hits.
void RivalCar::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.rigidbody()) return;
    // Undoes the hit's effect on speed and direction. OnCollisionStay repeats this for as long as
    // the contact lasts.
    if (Rigidbody* body = rb.Get()) body->SetVelocity(_velocityBeforeStep);
}

void RivalCar::OnCollisionStay(const engine::Collision& collision) { OnCollisionEnter(collision); }

}  // namespace game

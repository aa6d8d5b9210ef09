/*
 * Moves a pickup along the road in steps driven by the spawner, and reports it as collected when
 * the player touches it. Enabling it joins the spawner's list, and MyFixedUpdate then takes its
 * speed either from its own pace or from the car's, depending on activateSlowingDown. That flag
 * carries over between steps: a halting car sets it, while a car driving on or ResetBonus clears
 * it. A touch requests an effect for the coin type, then broadcasts from the level manager's
 * object, then notifies the pool.
 */
#include "game/foundation/GameMessages.h"
#include "game/race/BonusActivity.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "game/foundation/TimeManager.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"
#include "game/race/SpawnManager.h"
#include "game/race/SpawnableObjectType.h"
#include "game/track/LevelManager.h"

namespace game {

using BonusData = BonusActivity::BonusData;
TR_REGISTER_NAMED(BonusActivity_BonusData, BonusData, void, "BonusActivity.BonusData") {
    TR_FIELD(type);
    TR_FIELD(coinsToGain);
}

TR_REGISTER_TYPE(BonusActivity, MonoBehaviour) {
    TR_FIELD(nonPoolObject);
    TR_FIELD(bonusSpeed);
    TR_FIELD(verticalSpeed);
    TR_FIELD(coinsGiven);
    TR_FIELD(verticalDistance);
    TR_STATE(playerRef);
    TR_STATE(playerRb);
    TR_STATE(playerKinematics);
    TR_STATE(startPosition);
    TR_STATE(startTime);
    TR_STATE(activateSlowingDown);
    TR_STATE(rb);
    TR_STATE(spawnObjType);
    t.Handler<&BonusActivity::ResetBonus>(msg::ResetBonus);
    t.Handler<&BonusActivity::OnChangePlayerCar>(msg::OnChangePlayerCar);
}

namespace {

float MasterTime() {
    TimeSource* master = TimeManager::Master();
    return master ? master->TotalTime() : 0.0f;
}

// The touching collider may be an untagged child of the car, so the tag of its attached body
// counts as well.
bool FromPlayer(Collider* other) {
    if (other->CompareTag("Player")) return true;
    Rigidbody* body = other->attachedRigidbody();
    return body && body->CompareTag("Player");
}

}  // namespace

// Overwrites all three handles, with null where there is no player, so a handle from a previous
// car cannot linger. MyFixedUpdate repeats the search while playerRef is empty.
void BonusActivity::FindPlayer() {
    GameObject* player = GameObject::FindWithTag("Player");
    playerRef = player;
    playerRb = player ? player->GetComponent<Rigidbody>() : nullptr;
    playerKinematics = player ? player->GetComponent<PlayerMovement>() : nullptr;
}

void BonusActivity::Awake() {
    FindPlayer();
    rb = GetComponent<Rigidbody>();
    spawnObjType = GetComponent<SpawnableObjectType>();
}

// With no race or spawner at this moment the pickup stays out of the list and is not stepped until
// it is enabled again.
void BonusActivity::OnEnable() {
    if (_inList) return;
    GamePlay* race = GamePlay::Instance();
    SpawnManager* spawner = race ? race->spawnManager.Get() : nullptr;
    if (!spawner) return;
    spawner->liveBonuses.Add(this);
    _joined = spawner;
    _inList = true;
}

void BonusActivity::OnDisable() {
    if (!_inList) return;
    _inList = false;
    // Leaves through _joined, the spawner it was added to, because GamePlay may by now be gone or
    // hold another one. The handle is empty if that spawner no longer exists.
    if (SpawnManager* spawner = _joined.Get()) spawner->liveBonuses.Remove(this);
    _joined.Reset();
}

void BonusActivity::Start() {
    startPosition = transform()->localPosition();
    startTime = MasterTime();
}

ObjectsPool::ObjectType BonusActivity::BonusType() {
    // The spawner adds the marker after the pool has woken the object, so look again.
    if (!spawnObjType) spawnObjType = GetComponent<SpawnableObjectType>();
    SpawnableObjectType* marker = spawnObjType.Get();
    return marker ? marker->type : ObjectsPool::ObjectType::Count;
}

void BonusActivity::MyFixedUpdate() {
    if (!playerRef) FindPlayer();
    const float dt = Time::fixedDeltaTime();
    float playerSpeed = 0.0f;
    if (Rigidbody* body = playerRb.Get())
        playerSpeed = body->velocity().z;
    else if (PlayerMovement* car = playerKinematics.Get())
        playerSpeed = car->Speed();

    Rigidbody* body = rb.Get();
    const float ownSpeed = bonusSpeed * KMH_TO_MS;
    float speed = ownSpeed;
    if (activateSlowingDown) {
        const float current = body ? body->velocity().z : 0.0f;
        // Below the gap the difference would be negative and send the pickup backwards, so the
        // target stops at 0.
        const float target = std::max(0.0f, playerSpeed - SLOWDOWN_SPEED_GAP);
        // At 50 steps per second the raw rate would overshoot the target and make the pickup
        // swing back and forth; one step never goes past it.
        const float blend = std::min(1.0f, dt * SLOWDOWN_RATE);
        // With a 0.02 s step, 0.02 * 80 = 1.6 is cut to 1, so behind a car doing 30 m/s the pickup
        // drops to 30 - 22.22 = 7.78 m/s in a single step.
        speed = current + blend * (target - current);
    }
    // Writing zero to x and y discards any sideways push or fall gathered since the last step;
    // height changes come from the bobbing below.
    if (body) body->SetVelocity(Vector3(0.0f, 0.0f, speed));

    PlayerMovement* car = playerKinematics.Get();
    const bool carHalting = car && (car->PlayerIsDead() || car->PlayerIsStopping());
    if (activateSlowingDown) {
        // Braking ends only once the car drives on again; ending it while the car still stops
        // would switch it back on the next step and make the pickup stutter between two speeds.
        if (!carHalting && playerSpeed >= speed && playerSpeed >= ownSpeed) activateSlowingDown = false;
    } else if (carHalting) {
        // The speed of this step is already set, so braking starts with the next one.
        activateSlowingDown = true;
    }

    if (verticalSpeed != 0.0f) {
        // Only the height bobs: the pickup keeps its lane and the distance it has moved.
        Transform* self = transform();
        Vector3 local = self->localPosition();
        // The phase counts from startTime, so the bob begins at the starting height. With
        // verticalSpeed 2 and verticalDistance 0.2 it peaks 0.2 m higher after about 0.79 s of
        // master time.
        local.y = startPosition.y + verticalDistance * std::sin((MasterTime() - startTime) * verticalSpeed);
        self->SetLocalPosition(local);
    }
}

// A lane outside the table leaves the pickup where it is, but braking is cleared either way.
void BonusActivity::ResetBonus(int lane) {
    if (lane >= 0 && lane < static_cast<int>(GameCore::lanes.size())) {
        Transform* self = transform();
        Vector3 p = self->position();
        p.x = GameCore::lanes[static_cast<size_t>(lane)] * GameCore::LANE_MULT;
        self->SetPosition(p);
    }
    activateSlowingDown = false;
}

void BonusActivity::OnChangePlayerCar() { FindPlayer(); }

void BonusActivity::OnTriggerEnter(Collider* other) {
    if (!other || !FromPlayer(other)) return;
    const ObjectsPool::ObjectType type = BonusType();
    ObjectsPool* pools = ObjectsPool::Instance();
    if (type == ObjectsPool::ObjectType::BonusCoin && pools) {
        Rigidbody* playerBody = other->attachedRigidbody();
        Transform* car = playerBody ? playerBody->transform() : other->transform();
        pools->RequestEffect(car, Vector3(0.0f, PICKUP_FX_UP, PICKUP_FX_AHEAD), ObjectsPool::ObjectType::PickupCoins,
                             true);
    }
    const BonusData data{type, coinsGiven};
    if (LevelManager* level = LevelManager::Instance())
        level->gameObject()->BroadcastMessage(msg::OnBonusCollected, MessageArg::Record(data));
    // Comes after the effect and the broadcast, so both go out before the pool is told about the
    // object.
    if (!nonPoolObject && pools) pools->NotifyDestroyingParent(gameObject(), type);
}

}  // namespace game

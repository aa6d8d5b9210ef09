/*
 * Drives the player's car across 15 narrow lanes. Input handlers and contacts leave flags or a
 * target lane behind, and FixedUpdate turns them into a lane change, a sideways pull towards the
 * lane centre and a forward push up to a speed cap. Update keeps the distance, the wrong-way state
 * and the protection timer. A run is placed and frozen by OnStartGame, freed by OnStartPlayerRun,
 * set to stopping by OnTimeEnded and closed by OnTimeEndedForReal once the car is slow enough.
 * Contacts rely on the velocity saved at the end of the previous physics step.
 */
#include "game/race/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Message.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/ObjectsPool.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/UIManager.h"
#include "game/progression/CarCustomizations.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerEffects.h"
#include "game/race/PlayerSounds.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/LevelManager.h"

namespace game {

TR_REGISTER_TYPE(PlayerMovement, MonoBehaviour) {
    TR_FIELD(customizationData);
    TR_STATE(firstFrame);
    TR_FIELD(endlessPlayer);
    TR_STATE(inputLeft);
    TR_STATE(inputRight);
    TR_STATE(isStopping);
    TR_STATE(isDead);
    TR_STATE(inputUp);
    TR_STATE(inputDown);
    TR_FIELD(autoAcc);
    TR_STATE(lastCollisionTime);
    TR_STATE(avoidFrequentCollisionTime);
    TR_STATE(prevLane);
    TR_FIELD(distance);
    TR_STATE(startDistance);
    TR_FIELD(maxSpeed);
    TR_STATE(nitroActive);
    TR_STATE(backwashOn);
    TR_STATE(nitroRatio);
    TR_STATE(goOneLaneDx);
    TR_STATE(goOneLaneSx);
    TR_STATE(isOnLane);
    TR_FIELD(nitroSpeed);
    TR_STATE(playerOldSpeed);
    TR_STATE(prevVel);
    TR_STATE(steerLane);
    TR_STATE(tapLeftHeld);
    TR_STATE(tapRightHeld);
    TR_STATE(currentLane);
    TR_STATE(timeLostForHit);
    TR_STATE(_stateInNitro);
    TR_STATE(keepSpeedTimer);
    TR_STATE(collisionProtectionTimer);
    TR_FIELD(rb);
    TR_FIELD(minSideAccRatio);
    TR_FIELD(maxSideAccRatio);
    TR_FIELD(laneDelta);
    TR_FIELD(startSideAccLane);
    TR_FIELD(endSideAccLane);
    TR_FIELD(sideAcc);
    TR_FIELD(forwardAcc);
    TR_FIELD(forwardAccNitro);
    TR_FIELD(nitroSpeedMin);
    TR_FIELD(nitroSpeedMax);
    TR_FIELD(forwardAccMin);
    TR_FIELD(forwardAccMax);
    TR_FIELD(maxSpeedMax);
    TR_FIELD(resistanceMin);
    TR_FIELD(resistanceMax);
    TR_FIELD(grip);
    TR_FIELD(maxSpeedInc);
    TR_FIELD(limitMaxSpeed);
    TR_FIELD(initialMaxSpeed);
    TR_FIELD(backwardAcc);
    TR_FIELD(maxSpeedMin);
    TR_STATE(_wrongDir);
    TR_FIELD(carCust);
    TR_FIELD(pEffect);

    t.Handler<&PlayerMovement::OnStartGame>(msg::OnStartGame);
    t.Handler<&PlayerMovement::OnStartRunning>(msg::OnStartRunning);
    t.Handler<&PlayerMovement::OnTimeEnded>(msg::OnTimeEnded);
    t.Handler<&PlayerMovement::OnGameover>(msg::OnGameover);
    t.Handler<&PlayerMovement::PlayerIsResurrected>(msg::PlayerIsResurrected);
    t.Handler<&PlayerMovement::OnCollisionProtectionActivation>(msg::OnCollisionProtectionActivation);
    t.Handler<&PlayerMovement::OnDead>(msg::OnDead);
    t.Handler<&PlayerMovement::OnReset>(msg::OnReset);
    // The display's controls may be bound to the car object as messages too.
    t.Handler<&PlayerMovement::OnLeftInput>(msg::OnLeftInput);
    t.Handler<&PlayerMovement::OnRightInput>(msg::OnRightInput);
    t.Handler<&PlayerMovement::OnUpInput>(msg::OnUpInput);
    t.Handler<&PlayerMovement::OnDownInput>(msg::OnDownInput);
}

namespace {

constexpr int32_t LAST_LANE = 14;
// Integer division gives lane 7, with seven lanes on either side.
constexpr int32_t CENTRE_LANE = 15 / 2;
constexpr float LANE_TOLERANCE = 1.0f;  // m: the car is on its lane within this
constexpr float HIT_SPEED_FACTOR = 0.1f;  // forward change kept during the hit slowdown

}  // namespace

// --- lifecycle -----------------------------------------------------------------------------

void PlayerMovement::Awake() {
    // Multiplies the template's own scale, so running this twice on one car would apply the factor
    // twice.
    if (GameCore* core = GameCore::Instance()) transform()->SetLocalScale(transform()->localScale() * core->CurrScaleValue);
    if (!pEffect) pEffect = GetComponentInChildren<PlayerEffects>(true);
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    if (!carCust) carCust = GetComponentInChildren<CarCustomizations>(true);
    lastCollisionTime = -1.0f;
}

void PlayerMovement::Start() {
    // Parts added after the car woke are found now.
    if (!pEffect) pEffect = GetComponentInChildren<PlayerEffects>(true);
    if (!carCust) carCust = GetComponentInChildren<CarCustomizations>(true);
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    // The record is initialised before it is read, as the levels below come from it.
    profile.InitPlayerData(carId());
    const PlayerCustomizeData& record = profile.GetPlayerData(carId());

    forwardAcc = GetDataFromIndex(PlayerDataType::MaxAcceleration, record.acceleration);
    initialMaxSpeed = GetDataFromIndex(PlayerDataType::MaxSpeed, record.speed);
    nitroSpeed = GetDataFromIndex(PlayerDataType::MaxNitroSpeed, record.nitroSpeed);
    // The top of the resistance scale follows the car's highest resistance level.
    resistanceMax = GetDataFromIndex(PlayerDataType::MaxResistance, record.maxResistance);

    if (CarCustomizations* cust = carCust.Get()) cust->ApplyCustomizations(carId());

    distance = 0.0f;
    // The top speed starts at the car's base value and FixedUpdate then raises it over time up to
    // limitMaxSpeed.
    maxSpeed = initialMaxSpeed;
    endlessPlayer = GetComponent<EndlessPlayer>();
    prevLane = currentLane;

    // A replacement made after a run stopped for good waits, frozen, for a resurrection.
    if (isDead) FreezeAll();
    if (isStopping) {
        // A replacement made after the end of a run coasts on at the old car's speed.
        forwardAcc = -std::fabs(forwardAcc);
        // The old car's speed is handed over once and cleared below. The sign flip above has to
        // follow the loading of forwardAcc, which would otherwise overwrite it; with a negative
        // value the usual push slows the car.
        if (engine::Rigidbody* body = PlayerRigidbody())
            body->SetVelocity(engine::Vector3::forward() * playerOldSpeed);
        playerOldSpeed = 0.0f;
    }

    // A replacement taking over during a nitro burn keeps burning while the button is held.
    if (_stateInNitro) {
        GamePlay* race = GamePlay::Instance();
        if (race && race->NitroButtonPressed() && race->NitroRatio() >= 0.0f) {
            OnNitroActive(true);
            // Restored after the call, because OnNitroActive(true) fills the ratio to 1 and would
            // give the replacement car a fresh burn.
            nitroRatio = race->NitroRatio();
        }
    }
    _stateInNitro = false;
}

void PlayerMovement::Update() {
    if (firstFrame) {
        firstFrame = false;
        return;
    }
    GamePlay* race = GamePlay::Instance();
    if ((race && race->GamePlayStarted) || isStopping) {
        // Measured from the start point, not from the world origin: started at z = 20, a car at z
        // = 520 has covered 500 m.
        if (engine::Rigidbody* body = PlayerRigidbody()) distance = body->position().z - startDistance.z;
    }
    // Three narrow lanes make up one road lane: 0 to 2 map to road lane 0, the centre lane 7 to 2,
    // and 12 to 14 to 4.
    if (race) SetWrongDirection(race->IsInWrongDirection(currentLane / 3));

    if (collisionProtectionTimer >= 0.0f) {
        const TimeSource* master = TimeManager::Master();
        collisionProtectionTimer -= master ? master->DeltaTime() : 0.0f;
        // Any negative value means unprotected, and -1 is the resting value.
        if (collisionProtectionTimer < 0.0f && !nitroActive) collisionProtectionTimer = -1.0f;
    }
}

void PlayerMovement::OnLeftInput(bool down) {
    if (tapPerLane) {
        // Only the change from released to held steps a lane, so a held control that repeats its
        // message moves the car once. The held flag on the input is kept false so that FixedUpdate
        // does not steer a second time.
        if (down && !tapLeftHeld) StepLane(-1);
        tapLeftHeld = down;
        inputLeft = false;
        return;
    }
    inputLeft = down;
}

void PlayerMovement::OnRightInput(bool down) {
    if (tapPerLane) {
        if (down && !tapRightHeld) StepLane(1);
        tapRightHeld = down;
        inputRight = false;
        return;
    }
    inputRight = down;
}

void PlayerMovement::StepLane(int32_t direction) {
    // Taps made while the car is still changing lane add up instead of being lost.
    const int32_t from = steerLane >= 0 ? steerLane : currentLane;
    // Two quick right taps from lane 7 give 8 and then 9, though the car has not yet reached 8.
    // Taps beyond an edge are clamped and do not pile up.
    steerLane = std::clamp(from + direction, int32_t{0}, LAST_LANE);
}

// Any negative lane cancels the target, and -1 is the one value stored for that.
void PlayerMovement::SteerTowardLane(int32_t lane) { steerLane = lane < 0 ? -1 : std::min(lane, LAST_LANE); }

int32_t PlayerMovement::LaneForSteer(float steer) {
    const float s = std::clamp(steer, -1.0f, 1.0f);
    // Rounded about the centre, so that left and right mirror each other.
    return CENTRE_LANE + static_cast<int32_t>(std::lround(static_cast<float>(CENTRE_LANE) * s));
}

void PlayerMovement::ControlThisCar() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    switch (ui->InputMode()) {
        case 0: {
            autoAcc = false;
            // Tilt within 0.1 of level steers nowhere. Both flags are rewritten on each step, so
            // in this mode tilt replaces what the button handlers set.
            const float tilt = engine::Input::acceleration().x;
            inputLeft = tilt < -0.1f;
            inputRight = tilt > 0.1f;
            break;
        }
        case 1:
            autoAcc = false;
            break;
        case 2:
            autoAcc = true;
            break;
        // An unknown mode keeps the current settings.
        default:
            break;
    }
}

void PlayerMovement::FixedUpdate() {
    engine::Rigidbody* body = PlayerRigidbody();
    if (!body) return;
    if (isDead) {
        // A dead car is only held within the road; no input, timer or force is processed.
        ClampX();
        return;
    }

    GamePlay* race = GamePlay::Instance();
    if (race && race->CountingDown()) {
        // Waiting at the line for "GO!": taps and key presses made meanwhile are dropped.
        body->SetVelocity(engine::Vector3::zero());
        goOneLaneDx = goOneLaneSx = false;
        steerLane = -1;
        // Cleared too, so that a contact right after the start does not give back speed from
        // before the countdown.
        prevVel = engine::Vector3::zero();
        return;
    }

    // Must come before the clearing of the inputs below, or a tilted device would still steer
    // outside a race.
    ControlThisCar();

    const float dt = engine::Time::fixedDeltaTime();
    const engine::Vector3 velocity = body->velocity();
    const engine::Vector3 position = body->position();
    const float vz = velocity.z;
    const float vx = velocity.x;

    const bool racing = race && race->GameState() == GamePlay::GameplayStates::Racing;
    // Only the player's inputs are dropped here. Automatic acceleration and the pull to the lane
    // centre go on, so a stopping car still slows and settles in its lane.
    if (!racing || (isStopping && vz <= STOP_INPUT_SPEED)) {
        inputLeft = inputRight = inputUp = inputDown = false;
        steerLane = -1;
    }

    const int32_t lane = std::clamp(currentLane, int32_t{0}, LAST_LANE);
    int direction = 0;
    if (goOneLaneDx || goOneLaneSx) {
        // Opposite flags cancel out, here and for the two inputs below.
        direction = (goOneLaneDx ? 1 : 0) + (goOneLaneSx ? -1 : 0);
        steerLane = -1;  // a knock wins over where the player was heading
    } else if (inputLeft || inputRight) {
        direction = (inputRight ? 1 : 0) + (inputLeft ? -1 : 0);
        steerLane = -1;
    } else if (steerLane >= 0) {
        // Gives 1, -1 or 0: lane 7 with target 10 steps right until lane 10, where the result is 0
        // and the car holds its lane.
        direction = (steerLane > lane) - (steerLane < lane);
    }
    // A knock is a single request, used up whether or not the lane can change in this step.
    goOneLaneDx = goOneLaneSx = false;

    // Taken from the lane before any change below, so the pull towards a new lane starts on the
    // next step.
    const float targetX = GameCore::playerLanes[static_cast<size_t>(lane)] * GameCore::LANE_MULT;
    isOnLane = std::fabs(targetX - position.x) < LANE_TOLERANCE;
    // Steering right shows the left skid, and otherwise the right one shows while the car is off
    // its lane.
    if (PlayerEffects* effects = pEffect.Get()) effects->ShowDrift(inputRight, !isOnLane);

    int32_t nextLane = lane;
    if (direction > 0 && lane < LAST_LANE) nextLane = lane + 1;
    if (direction < 0 && lane > 0) nextLane = lane - 1;
    // A further lane is granted only near the current lane's centre, so a held input crosses lanes
    // one at a time. Going from 7 to 8, lane 9 has to wait, but lane 7 is accepted at once.
    if (isOnLane) {
        prevLane = lane;
        currentLane = nextLane;
    } else if (nextLane == prevLane) {
        currentLane = nextLane;  // turning back to where the car came from
    }

    // Despite the field names the ramp runs along the road's z. From 0 to 1000 m, a car at 250 m
    // gets 0.25, which turns ratios of 1 and 2 into 1.25. The two ends must differ, as their
    // difference is the divisor.
    const float ramp = engine::Mathf::Clamp01((position.z - startSideAccLane) / (endSideAccLane - startSideAccLane));
    const float sideFactor = engine::Mathf::Lerp(minSideAccRatio, maxSideAccRatio, ramp);
    const float dx = targetX - position.x;
    float sideChange = 0.0f;
    // Within laneDelta of the centre there is no pull, which keeps the car from jittering around
    // the exact line.
    if (dx > laneDelta) sideChange = dt * sideFactor * sideAcc;
    else if (dx < -laneDelta) sideChange = -dt * sideFactor * sideAcc;

    const bool boosted = (nitroActive || backwashOn) && nitroRatio >= NITRO_MIN_RATIO;
    // Both speeds are stored in km/h while the body's velocity is in m/s, so the cap is converted
    // before the comparison.
    const float cap = boosted ? nitroSpeed * NITRO_CAP_FACTOR * KMH_TO_MS : maxSpeed * KMH_TO_MS;

    float forwardChange = 0.0f;
    if (autoAcc) {
        // Between the cap and the cap plus the margin nothing is applied, so the car does not
        // switch between pushing and braking at the limit. When a boost ends, the lower cap brings
        // the braking branch in.
        if (vz <= cap) forwardChange = dt * forwardAcc;
        else if (vz >= cap + BRAKE_MARGIN) forwardChange = dt * backwardAcc;
    } else if (inputUp) {
        if (vz <= cap) forwardChange = dt * forwardAcc;
    }
    // Holding down cancels the push rather than braking. The keep-speed push below is set
    // afterwards and so still applies.
    if (inputDown) forwardChange = 0.0f;

    if (keepSpeedTimer >= 0.0f) {
        keepSpeedTimer -= dt;
        if (vz <= maxSpeed * KMH_TO_MS) forwardChange = dt * forwardAccNitro;
        if (keepSpeedTimer < 0.0f) keepSpeedTimer = -1.0f;
    }
    if (timeLostForHit >= 0.0f) {
        timeLostForHit -= dt;
        // Comes last so that it weakens whichever push was chosen above, including the keep-speed
        // one.
        forwardChange *= HIT_SPEED_FACTOR;
    }

    // VelocityChange ignores mass, so the values are plain changes in m/s. The grip term removes a
    // share of the sideways speed: with grip 10 and a 0.02 s step, a fifth of it.
    body->AddForce(engine::Vector3(sideChange - dt * vx * grip, 0.0f, forwardChange), engine::ForceMode::VelocityChange);
    maxSpeed = std::min(maxSpeed + dt * maxSpeedInc, limitMaxSpeed);
    // The lean follows the sideways speed and vanishes when the car runs straight. The absolute
    // value makes the pitch equal for left and right, while yaw and roll change sign.
    body->MoveRotation(engine::Quaternion::Euler(std::fabs(vx * rotCoeff.x), vx * rotCoeff.y, vx * rotCoeff.z));

    if (isStopping && vz < END_STOP_SPEED && !isDead) OnTimeEndedForReal();

    ClampX();
    // Saved last for OnCollisionEnter, which needs a speed the contact has not yet altered.
    prevVel = body->velocity();
}

// --- contacts ------------------------------------------------------------------------------

void PlayerMovement::OnCollisionEnter(const engine::Collision& collision) {
    // A car out of the run takes no more hits, nor does one under collision protection.
    if (isDead || lastCollisionTime != -1.0f || collisionProtectionTimer >= 0.0f) return;
    const float now = MasterTotalTime();
    // The time is stored only for accepted hits, so refused contacts during a long scrape do not
    // extend the interval.
    if (now - avoidFrequentCollisionTime < MIN_HIT_INTERVAL) return;
    engine::Rigidbody* body = PlayerRigidbody();

    if (PlayerEffects* effects = pEffect.Get()) effects->PalyerHasCollided();

    engine::GameObject* other = collision.gameObject();
    // Other obstacles cost no heart but still cause the effect, the slowdown and the knock below.
    if (other && other->CompareTag("Traffic")) {
        // Blinks first: the hit that takes the last heart opens the continue offer, which
        // freezes the world and must find the car's body shown.
        Blink();
        GameCore* core = GameCore::Instance();
        const GameMode mode = core ? core->gameMode : GameMode::Single;
        if (mode != GameMode::FreeRide && mode != GameMode::Multi) {
            if (GamePlay* race = GamePlay::Instance()) {
                race->SetCarHealth(race->CarHealth() - 1);
                if (UIManager* ui = UIManager::Instance()) {
                    // Read after the loss, so the new health is the index of the lost heart: going
                    // from 3 to 2 switches off image 2. The range check covers health below zero
                    // and a short list.
                    const int32_t heart = race->CarHealth();
                    if (heart >= 0 && heart < static_cast<int32_t>(ui->lifes.size()))
                        if (engine::Image* image = ui->lifes[static_cast<size_t>(heart)].Get()) image->sprite = ui->heartOff;
                }
            }
        }
    }

    if (ObjectsPool* pools = ObjectsPool::Instance())
        pools->RequestEffect(transform(), engine::Vector3(0.0f, 1.0f, 1.5f), ObjectsPool::ObjectType::SideCollision, true);
    SendMessage(msg::PlayPlayerSound, MessageArg(static_cast<int>(PlayerSounds::PlayerSoundsType::Hit)),
                engine::SendMessageOptions::DontRequireReceiver);

    avoidFrequentCollisionTime = now;
    // The contact may already have changed the body's velocity, so the reduced speed is built from
    // the saved one.
    if (body) body->SetVelocity(prevVel * speedReductionHit);

    const int32_t resistance = PlayerDataPersistant::Instance().GetPlayerData(carId()).resistance;
    // Each resistance level moves the slowdown a tenth of the way from the minimum to the top set
    // in Start. With 2 s and 1 s as the ends, level 5 gives 1.5 s.
    timeLostForHit = resistanceMin + (resistanceMax - resistanceMin) / 10.0f * static_cast<float>(resistance);

    // Knocked one way, stepped back the other.
    float knock = 0.0f;
    // At an edge the lane step has to lead inwards, since FixedUpdate ignores a step beyond the
    // first or last lane. Elsewhere the side is drawn at about even odds.
    if (currentLane <= 0) {
        knock = -KNOCK_IMPULSE;
        goOneLaneDx = true;
    } else if (currentLane >= LAST_LANE) {
        knock = KNOCK_IMPULSE;
        goOneLaneSx = true;
    } else if (engine::Random::Range(1, 101) <= 50) {
        knock = KNOCK_IMPULSE;
        goOneLaneSx = true;
    } else {
        knock = -KNOCK_IMPULSE;
        goOneLaneDx = true;
    }
    if (body) body->AddForce(engine::Vector3::right() * knock, engine::ForceMode::Impulse);
}

void PlayerMovement::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->CompareTag("life")) return;
    GamePlay* race = GamePlay::Instance();
    UIManager* ui = UIManager::Instance();
    if (ui)
        if (engine::ParticleSystem* particles = ui->LifeParticles.Get()) particles->Play();
    engine::GameObject* pickup = other->gameObject();
    pickup->SetActive(false);
    if (!race) return;

    // Read before the gain, so the old health is the index of the heart to light: going from 2 to
    // 3 lights image 2, the reverse of the loss in OnCollisionEnter.
    const int32_t health = race->CarHealth();
    if (ui && health >= 0 && health < static_cast<int32_t>(ui->lifes.size()))
        if (engine::Image* image = ui->lifes[static_cast<size_t>(health)].Get()) image->sprite = ui->heartOn;

    race->SetCarHealth(health + 1);
    // At full health the extra heart is taken back and the pickup returns after a delay. A pickup
    // that did restore a heart is not brought back here.
    if (race->CarHealth() >= GamePlay::MAX_HEALTH + 1) {
        race->SetCarHealth(GamePlay::MAX_HEALTH);
        StartCoroutine(ReactivateLife(pickup));
    }
}

engine::Routine PlayerMovement::ReactivateLife(engine::Handle<engine::GameObject> pickup) {
    co_await engine::WaitForSeconds(LIFE_RESPAWN_DELAY);
    // The handle is resolved again after the wait, because the pickup may have been destroyed
    // meanwhile.
    if (engine::GameObject* go = pickup.Get()) go->SetActive(true);
}

// --- properties ----------------------------------------------------------------------------

float PlayerMovement::Speed() const {
    // A const method cannot store the body it finds, so it is looked up without filling the
    // handle.
    const engine::Rigidbody* body = rb ? rb.Get() : GetComponent<engine::Rigidbody>();
    return body ? body->velocity().z : 0.0f;
}

bool PlayerMovement::PlayerIsStopping() const {
    if (isStopping) return true;
    const GamePlay* race = GamePlay::Instance();
    // A car with no health left counts as stopping even before isStopping is set.
    return race && race->CarHealth() < 1;
}

void PlayerMovement::SetWrongDirection(bool value) {
    // Update calls this every frame, so the page is told only when the state changes.
    if (value == _wrongDir) return;
    _wrongDir = value;
    if (UIManager* ui = UIManager::Instance())
        if (InGameUIPage* page = ui->inGamePage.Get()) page->IsInWrongLane(value);
}

engine::Rigidbody* PlayerMovement::PlayerRigidbody() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    return rb.Get();
}

float PlayerMovement::GetDataFromIndex(PlayerDataType type, int32_t level) const {
    float min = 0.0f;
    float max = 0.0f;
    switch (type) {
        case PlayerDataType::MaxAcceleration:
            min = forwardAccMin;
            max = forwardAccMax;
            break;
        case PlayerDataType::MaxSpeed:
            min = maxSpeedMin;
            max = maxSpeedMax;
            break;
        case PlayerDataType::MaxResistance:
            min = resistanceMin;
            max = resistanceMax;
            break;
        case PlayerDataType::MaxNitroSpeed:
            min = nitroSpeedMin;
            max = nitroSpeedMax;
            break;
        default:
            return 0.0f;
    }
    // Linear in tenths: level 0 gives the minimum and level 10 the maximum, so 100 to 200 at level
    // 5 gives 150. Levels outside 0 to 10 are not clamped and go beyond the ends.
    return min + (max - min) / 10.0f * static_cast<float>(level);
}

// --- operations of the race controller -----------------------------------------------------

void PlayerMovement::Reset(float initSpeed, engine::Vector3 initRBspeed, engine::Vector3 newStartDistance,
                           int32_t currLane) {
    endlessPlayer = GetComponent<EndlessPlayer>();
    // Taken before currentLane is replaced below, so the car can still turn back to the lane it
    // came from.
    prevLane = currentLane;
    SetNitroEffects(false);
    // RaceStarted writes the body's position into startDistance, so the given start has to be
    // assigned after it.
    RaceStarted();
    startDistance = newStartDistance;
    maxSpeed = initSpeed;
    if (engine::Rigidbody* body = PlayerRigidbody()) body->SetVelocity(initRBspeed);
    prevVel = initRBspeed;
    currentLane = currLane;
}

void PlayerMovement::RaceStarted() {
    if (engine::Rigidbody* body = PlayerRigidbody()) startDistance = body->position();
    keepSpeedTimer = -1.0f;
}

void PlayerMovement::ShiftPlayerForward() {
    distance = 0.0f;
    const engine::Vector3 start(0.0f, 0.0f, START_SHIFT);
    transform()->SetPosition(start);
    // Set on the body as well as the transform, so that physics does not continue from the old
    // place.
    if (engine::Rigidbody* body = PlayerRigidbody()) body->SetPosition(start);
}

void PlayerMovement::OnStartPlayerRun() { FreeXZ(); }

void PlayerMovement::OnNitroActive(bool active) {
    const bool wasActive = nitroActive;
    // Nitro and backwash share nitroRatio, so the backwash is ended before the ratio is set for
    // the nitro.
    if (backwashOn) {
        backwashOn = false;
        nitroRatio = 0.0f;
    }
    nitroActive = active;
    if (UIManager* ui = UIManager::Instance())
        if (engine::GameObject* particles = ui->nitroParticles.Get()) particles->SetActive(active);
    nitroRatio = active ? 1.0f : 0.0f;
    SetNitroEffects(active);

    if (active && !wasActive) {
        if (PlayerSounds* sounds = GetComponent<PlayerSounds>()) sounds->OnNitroActive(true);
    }
    // The race keeps the nitro off with a call every frame; only the end of a real burn counts.
    if (!active && wasActive) {
        // nitroActive is already false here, so the protection can later expire or be cancelled
        // normally.
        OnCollisionProtectionActivation(true);
        if (GamePlay* race = GamePlay::Instance()) race->EndExtendGameplay();
    }
}

void PlayerMovement::OnCheckpointEnter() {
    if (!isStopping) return;
    // Reaching a checkpoint while coasting rescues the run: the absolute value restores a push
    // that was turned into braking and leaves a positive one alone.
    isStopping = false;
    forwardAcc = std::fabs(forwardAcc);
}

void PlayerMovement::Blink() {
    if (PlayerEffects* effects = pEffect.Get()) effects->BlinkCar();
}

void PlayerMovement::OnBackwashActive(bool active) {
    backwashOn = active;
    nitroRatio = active ? 1.0f : 0.0f;
    if (active)
        if (PlayerSounds* sounds = GetComponent<PlayerSounds>()) sounds->OnBackwashActive(true);
}

void PlayerMovement::RemovePreviousEffects() {
    // Without this check the ratio of a running nitro burn would be cleared.
    if (!backwashOn) return;
    backwashOn = false;
    nitroRatio = 0.0f;
}

// --- the end of a run ----------------------------------------------------------------------

void PlayerMovement::OnTimeEnded() {
    // Ended while the run still counts as going, so the protection and the race's end-of-burn call
    // happen before stopping begins.
    if (nitroActive) OnNitroActive(false);
    RemovePreviousEffects();
    isStopping = true;
    if (GamePlay* race = GamePlay::Instance()) race->NitroEndCloseToGameOver();
}

void PlayerMovement::OnTimeEndedForReal() {
    forwardAcc = std::fabs(forwardAcc);
    isStopping = false;
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        body->SetVelocity(engine::Vector3::zero());
        FreezeAll();
    }
    if (LevelManager* level = LevelManager::Instance())
        level->gameObject()->BroadcastMessage(msg::PlayerIsDead, {}, engine::SendMessageOptions::DontRequireReceiver);
    SendMessage(msg::OnDead);
    // Whole metres only: 1234.9 is recorded as 1234.
    PlayerDataPersistant::Instance().SetBestMeters(static_cast<int32_t>(distance));
    isDead = true;
    if (GamePlay* race = GamePlay::Instance()) race->BackToDefaultCar();
}

void PlayerMovement::OnStartGame() {
    nitroActive = false;
    backwashOn = false;
    inputLeft = inputRight = inputUp = inputDown = false;
    isStopping = false;
    isDead = false;
    lastCollisionTime = -1.0f;
    avoidFrequentCollisionTime = -1.0f;
    nitroRatio = 0.0f;
    transform()->SetPositionAndRotation(engine::Vector3::zero(), engine::Quaternion::identity());
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        body->SetPosition(engine::Vector3::zero());
        body->SetRotation(engine::Quaternion::identity());
        body->SetVelocity(engine::Vector3(0.0f, 0.0f, START_SPEED));
    }
    currentLane = prevLane = CENTRE_LANE;
    maxSpeed = initialMaxSpeed;
    SetNitroEffects(false);
    // Position, speed and lane are set while the car is held; it cannot move until FreeXZ replaces
    // these constraints.
    FreezeAll();
}

void PlayerMovement::OnStartRunning() {
    forwardAcc = std::fabs(forwardAcc);
    SetNitroEffects(false);
}

void PlayerMovement::OnGameover() {
    SetNitroEffects(false);
    inputLeft = inputRight = inputUp = inputDown = false;
}

void PlayerMovement::PlayerIsResurrected() {
    isStopping = false;
    isDead = false;
    FreeXZ();
}

void PlayerMovement::OnCollisionProtectionActivation(bool active) {
    if (active) {
        const GamePlay* race = GamePlay::Instance();
        collisionProtectionTimer = race ? race->CollisionProtectionTime() : 1.0f;
    } else if (!nitroActive) {
        collisionProtectionTimer = -1.0f;
    }
}

void PlayerMovement::OnReset() {
    steerLane = -1;
    isStopping = false;
    isDead = false;
    isOnLane = true;
    distance = 0.0f;
}

// --- helpers -------------------------------------------------------------------------------

void PlayerMovement::ClampX() {
    engine::Rigidbody* body = PlayerRigidbody();
    if (!body) return;
    engine::Vector3 p = body->position();
    // The position is written only when the car is outside the limits, so normal driving is left
    // to the physics.
    if (p.x < -MAX_XVAL || p.x > MAX_XVAL) {
        p.x = std::clamp(p.x, -MAX_XVAL, MAX_XVAL);
        body->SetPosition(p);
    }
}

void PlayerMovement::FreezeAll() {
    if (engine::Rigidbody* body = PlayerRigidbody()) body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
}

// Leaves movement along x and z free while height and rotation stay locked, so contacts cannot
// lift or spin the car.
void PlayerMovement::FreeXZ() {
    if (engine::Rigidbody* body = PlayerRigidbody())
        body->SetConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
}

float PlayerMovement::MasterTotalTime() const {
    const TimeSource* master = TimeManager::Master();
    // Without a master time source the engine's clock is used, so the spacing between hits still
    // works.
    return master ? master->TotalTime() : engine::Time::time();
}

void PlayerMovement::SetNitroEffects(bool active) {
    if (PlayerEffects* effects = pEffect.Get()) effects->ActivateNitroFx(active);
}

}  // namespace game

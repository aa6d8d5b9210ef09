/*
 * Drives pooled traffic cars through their whole life: placing, driving, changing lanes, being hit
 * and going back to the pool. The fixture fills a pool of six cars, and Spawn takes one through
 * the real spawner. Tests then either run Frames, which moves the physics world, or call
 * MyFixedUpdate directly, which advances only the car's own logic. Random choices are handled by
 * arming a car by hand, by repeating, or by accepting a set of results. Cars are reused, so fields
 * left over from an earlier life matter, and several tests set them explicitly or check that they
 * are restored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/ObjectsPool.h"
#include "game/foundation/Pool.h"
#include "game/foundation/TimeManager.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/OpponentMovement.h"
#include "game/race/PlayerMovement.h"
#include "game/race/SpawnManager.h"
#include "game/race/SpawnableObjectClass.h"
#include "game/race/SpawnableObjectType.h"
#include "TrafficRaceScene.h"

namespace vehicletest {

using namespace engine;
using game::GameMode;
using game::ObjectsPool;
using game::OpponentMovement;
using game::SpawnableObjectClass;
using game::SpawnManager;

// Metres per second in one km/h, that is 1 / 3.6; 150 km/h becomes about 41.67 m/s.
constexpr float KMH = 0.2777778f;

// Keeps a copy of the first collision its object takes part in; the copy names the other side.
class CollisionGrab : public MonoBehaviour {
public:
    void OnCollisionEnter(const Collision& c) override {
        // Later contacts are ignored, so the copy stays that of the first touch even if the box
        // bounces.
        if (has) return;
        grabbed = c;
        has = true;
    }
    Collision grabbed;
    bool has = false;
};

// Counts the shadow switch a reset broadcasts to the car and its children.
class ShadowSwitch : public MonoBehaviour {
public:
    void ActivateShadow(bool on) { on ? ++ons : ++offs; }
    int ons = 0;
    int offs = 0;
};

TR_REGISTER_TYPE(CollisionGrab, MonoBehaviour) {}
// Binds the method to the message; without this the broadcast would not reach the counter and ons
// would stay 0.
TR_REGISTER_TYPE(ShadowSwitch, MonoBehaviour) { t.Handler<&ShadowSwitch::ActivateShadow>(game::msg::ActivateShadow); }

// The traffic scene with a physics world, a spawner that steps the live cars, and a pool of six
// traffic cars whose shadow child counts the shadow switch.
class OpponentMovementTest : public racetest::TrafficRaceScene {
protected:
    OpponentMovementTest() : TrafficRaceScene(true) {
        // The order matters: the shadow must hang on the template, and the row must be added,
        // before FillPools makes the cars from them.
        MakeSpawner();
        GameObject* t = VehicleTemplate();
        GameObject* shadow = MakeTemplate("veh_shadow");
        shadow->SetActive(true);
        shadow->transform()->SetParent(t->transform(), false);
        shadow->AddComponent<ShadowSwitch>();
        AddRow(Type::TrafficVehicle, t, 6);
        pools->FillPools();
        Frames(2);
    }

    // A car placed by the spawner in `lane`, `ahead` metres beyond the usual 200 m.
    OpponentMovement* Spawn(int lane, float ahead = 0.0f) {
        SpawnableObjectClass row(Type::TrafficVehicle, 0, 0.0f, 0.0f, 0.0f, 0.0f);
        return spawner->SpawnObject(row, 1, 0.0f, lane, Vector3(0.0f, 0.0f, ahead));
    }
    // What winning the lane-change lottery at a reset does.
    static void Arm(OpponentMovement* v, float changeLaneDistance = 100.0f) {
        // Set by hand because the lottery is random; an armed car has a change due every time the
        // test runs.
        v->canChangeLane = true;
        v->laneAlreadyChanged = false;
        v->changeLaneArrowTimer = v->arrowChangeLaneTime;
        v->changeLaneDistance = changeLaneDistance;
    }
    // The clock the car stamps its hits with, so lastCollisionTime can be compared with it
    // exactly.
    float Now() const { return time->MasterSource()->TotalTime(); }
    bool IsFree(GameObject* object) const { return TrafficRaceScene::IsFree(Type::TrafficVehicle, object); }
    // Steps the car the way the spawner does, `count` times, without moving the world.
    static int StepsUntilLaneChanges(OpponentMovement* v, int count) {
        int lane = v->CurrentLane();
        for (int i = 1; i <= count; ++i) {
            // Called directly, so the count is in fixed steps and not in frames. The result is the
            // number of the step that changed the lane, starting at 1, or -1 if none did.
            v->MyFixedUpdate();
            if (v->CurrentLane() != lane) return i;
        }
        return -1;
    }
    // A collision of a box thrown at `target`, seen from the box: it names the target's side.
    Collision GrabCollisionWith(GameObject* target) {
        GameObject* box = Make("Grabber");
        // Kept inactive until the collider, body and grabber are all in place, so that no contact
        // can come before there is something to record it.
        box->SetActive(false);
        box->AddComponent<BoxCollider>()->SetSize(Vector3(1.0f, 1.0f, 1.0f));
        auto* body = box->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        auto* grab = box->AddComponent<CollisionGrab>();
        // The box starts 4 m to the side and flies at 30 m/s, so it needs at most about 0.13 s, or
        // 8 frames, to touch. The limit of 60 frames only stops the loop when it misses.
        box->transform()->SetPosition(target->transform()->position() - Vector3(4.0f, 0.0f, 0.0f));
        box->SetActive(true);
        body->SetVelocity(Vector3(30.0f, 0.0f, 0.0f));
        for (int i = 0; i < 60 && !grab->has; ++i) Frames(1);
        EXPECT_TRUE(grab->has) << "no contact with " << target->name();
        // Taken out of the scene so that it cannot hit the target again while the test goes on.
        box->SetActive(false);
        return grab->grabbed;
    }
};

// ---- placing ----

TEST_F(OpponentMovementTest, ResetPutsTheCarOnItsLaneAtSpeedAndReadyToDrive) {
    // A scale other than 1 shows that the reset really copies it to the car.
    core->CurrScaleValue = 1.25f;
    SetPlayerZ(10.0f);
    OpponentMovement* v = Spawn(3);
    ASSERT_NE(v, nullptr);
    Rigidbody* body = v->OpponentRigidbody();
    const float speed = 150.0f * KMH;
    EXPECT_EQ(v->CurrentLane(), 3);
    EXPECT_EQ(v->PreviousLane(), 3);
    EXPECT_NEAR(body->position().x, LaneX(3), 1e-4f);
    // The player's 10 m plus the usual 200 m, plus the distance covered in one fixed step at full
    // speed.
    EXPECT_NEAR(body->position().z, 210.0f + speed * Time::fixedDeltaTime(), 1e-3f);
    EXPECT_NEAR(body->velocity().z, speed, 1e-3f);
    EXPECT_EQ(v->transform()->localScale(), Vector3(1.25f, 1.25f, 1.25f));
    EXPECT_FALSE(body->useGravity());
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    // Both times use -1 for no hit so far, and the largest float stands for no closest distance
    // measured yet.
    EXPECT_EQ(v->lastCollisionTime, -1.0f);
    EXPECT_EQ(v->backCollisionTime, -1.0f);
    EXPECT_EQ(v->MinDistanceFromFromPlayer(), std::numeric_limits<float>::max());
    EXPECT_FALSE(v->laneChoosen);
    EXPECT_EQ(v->finalTargetLane, -1);
    EXPECT_EQ(v->GetComponentInChildren<ShadowSwitch>()->ons, 1);
    EXPECT_NEAR(v->CurrentDistanceFromFromPlayer(), 200.0f + speed * Time::fixedDeltaTime(), 1e-3f);

    EXPECT_EQ(spawner->liveOpponents.Count(), 1) << "a live car is in the spawner's list";
    // With false the car stays out on the road; only true sends it back to the pool and off the
    // spawner's list.
    v->CarDestroy(false);
    EXPECT_TRUE(v->gameObject()->activeSelf());
    v->CarDestroy(true);
    EXPECT_FALSE(v->gameObject()->activeSelf());
    EXPECT_TRUE(IsFree(v->gameObject()));
    EXPECT_EQ(spawner->liveOpponents.Count(), 0);
    EXPECT_EQ(body->position(), v->startPosition) << "the pool puts it back where it was made";
    EXPECT_EQ(body->velocity(), Vector3::zero());
}

// Only lanes 3 and 4 in Double are oncoming; the same lanes in the other modes listed here run
// forwards at 150 km/h.
TEST_F(OpponentMovementTest, OncomingLanesOfTheTwoWayModeDriveTowardsThePlayerSlowly) {
    struct Case {
        GameMode mode;
        int lane;
        int direction;
        float topSpeed;  // km/h
    };
    const Case cases[] = {
        {GameMode::Double, 3, -1, 15.0f},   {GameMode::Double, 4, -1, 15.0f}, {GameMode::Double, 2, 1, 150.0f},
        {GameMode::Double, 0, 1, 150.0f},   {GameMode::Single, 4, 1, 150.0f}, {GameMode::TimeTrial, 3, 1, 150.0f},
        {GameMode::Multi, 4, 1, 150.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " lane " + std::to_string(c.lane));
        core->gameMode = c.mode;
        OpponentMovement* v = Spawn(c.lane);
        Rigidbody* body = v->OpponentRigidbody();
        EXPECT_EQ(v->forwardDirectionOnLane, c.direction);
        EXPECT_EQ(v->currentMaxSpeed, c.topSpeed);
        const float z0 = body->position().z;
        Frames(60);
        // The push stops once the car is above its top speed, so it settles within one push of it.
        const float top = c.topSpeed * KMH;
        // The speed gained in one fixed step. A car just below its top speed still gets a full
        // push, so it may end up to this much above it.
        const float push = Time::fixedDeltaTime() * v->forwardAcc * 10.0f;
        // Multiplying by the direction makes the figure positive for oncoming cars too, so one
        // pair of limits serves both.
        const float travelled = (body->position().z - z0) * static_cast<float>(c.direction);
        // Sixty frames are one second, so the metres travelled should be close to the top speed in
        // metres per second.
        EXPECT_GE(travelled, 0.95f * top);
        EXPECT_LE(travelled, 1.02f * (top + push));
        const float speed = body->velocity().z * static_cast<float>(c.direction);
        EXPECT_GE(speed, top - 1e-3f);
        EXPECT_LE(speed, top + push + 1e-3f);
        EXPECT_NEAR(body->position().x, LaneX(c.lane), 0.51f);
        // Seven cases share six pooled cars, so each one gives its car back.
        v->CarDestroy(true);
    }
}

TEST_F(OpponentMovementTest, OnlyTheOneWayModeLetsCarsPlanALaneChange) {
    struct Case {
        GameMode mode;
        // 19 in 100 of 400 resets is 76 on average; 40 and 120 lie more than four standard
        // deviations away, so chance alone hardly ever fails the test.
        int minPlanned;
        int maxPlanned;
    };
    // 19 in 100 win the lottery; 400 resets.
    const Case cases[] = {{GameMode::Single, 40, 120}, {GameMode::Double, 0, 0}, {GameMode::TimeTrial, 0, 0},
                          {GameMode::FreeRide, 0, 0},   {GameMode::Multi, 0, 0}};
    OpponentMovement* v = Spawn(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        core->gameMode = c.mode;
        int planned = 0;
        for (int i = 0; i < 400; ++i) {
            // Resetting the same car draws the lottery again without spending another car from the
            // pool.
            v->OnReset();
            if (!v->canChangeLane) {
                // A loser is marked as having already used its change.
                EXPECT_TRUE(v->laneAlreadyChanged);
                continue;
            }
            ++planned;
            EXPECT_FALSE(v->laneAlreadyChanged);
            EXPECT_GE(v->changeLaneDistance, 100.0f);
            EXPECT_LE(v->changeLaneDistance, 150.0f);
            EXPECT_EQ(v->changeLaneArrowTimer, 1.0f);
        }
        EXPECT_GE(planned, c.minPlanned);
        EXPECT_LE(planned, c.maxPlanned);
    }
}

// ---- lane changes ----

TEST_F(OpponentMovementTest, NewCarChangesOneLaneAboutASecondAfterItsResetHoweverFarThePlayerIs) {
    SetPlayerZ(-5000.0f);
    OpponentMovement* v = Spawn(1);
    ASSERT_TRUE(v->forceChangeLane) << "a car that has never changed lane";
    Arm(v);
    // The arrow timer starts at 1 s and the change comes when it runs out, which takes about fifty
    // fixed steps; the limits allow for rounding.
    int steps = StepsUntilLaneChanges(v, 200);
    EXPECT_GE(steps, 49);
    EXPECT_LE(steps, 52);
    EXPECT_TRUE(v->CurrentLane() == 0 || v->CurrentLane() == 2) << v->CurrentLane();
    EXPECT_FALSE(v->forceChangeLane);
    EXPECT_TRUE(v->laneAlreadyChanged);
    EXPECT_EQ(v->sideAcc, 80.0f);
    EXPECT_EQ(v->changeLaneTime, 1.0f);
    // The sideways move lasts changeLaneTime, 1 s, so 51 more steps take the car past its end and
    // the normal pull of 180 returns.
    for (int i = 0; i < 51; ++i) v->MyFixedUpdate();
    EXPECT_EQ(v->sideAcc, 180.0f) << "the move is over";

    // The same pooled car in a later life waits for the player.
    v->OnReset();
    Arm(v, 100.0f);
    // The force flag is gone after the first change, and the player is further back than the 100 m
    // given to Arm, so the car does not even choose a lane.
    EXPECT_EQ(StepsUntilLaneChanges(v, 200), -1);
    EXPECT_FALSE(v->laneChoosen);
    // 60 m is inside the 100 m, and the same armed car now changes.
    SetPlayerZ(v->OpponentRigidbody()->position().z - 60.0f);
    EXPECT_GT(StepsUntilLaneChanges(v, 200), 0);
}

TEST_F(OpponentMovementTest, ForcedChangeFromTheEdgeLaneGoesInwards) {
    SetPlayerZ(-5000.0f);
    std::set<int> targets;
    // The target is picked at random, so one pass could go the right way by luck; twenty passes
    // must all end in lane 1.
    for (int i = 0; i < 20; ++i) {
        OpponentMovement* v = Spawn(0);
        // Set each time because a pooled car loses this flag once it has changed lane in an
        // earlier life.
        v->forceChangeLane = true;
        Arm(v);
        ASSERT_GT(StepsUntilLaneChanges(v, 100), 0);
        targets.insert(v->CurrentLane());
        v->CarDestroy(true);
    }
    EXPECT_EQ(targets, std::set<int>{1});
}

TEST_F(OpponentMovementTest, FirstCarToChooseItsTargetMakesTheOthersGiveUp) {
    OpponentMovement* first = Spawn(1);
    OpponentMovement* second = Spawn(3, 10.0f);
    // The player is 80 m behind the first car and about 90 m behind the second, so both are within
    // the 150 m that Arm gives them and either could start.
    SetPlayerZ(first->OpponentRigidbody()->position().z - 80.0f);
    for (OpponentMovement* v : {first, second}) {
        v->forceChangeLane = false;
        Arm(v, 150.0f);
    }
    // Only the first car is stepped. The second loses its permission without running at all, so
    // the choice itself must reach the other live cars.
    first->MyFixedUpdate();
    EXPECT_TRUE(first->laneChoosen);
    EXPECT_TRUE(first->canChangeLane);
    EXPECT_FALSE(second->canChangeLane);
    EXPECT_EQ(second->finalTargetLane, -1);
    // A hundred steps are well past the arrow's second, so a second car that still meant to change
    // would have done so.
    for (int i = 0; i < 100; ++i) {
        first->MyFixedUpdate();
        second->MyFixedUpdate();
    }
    EXPECT_NE(first->CurrentLane(), 1);
    EXPECT_EQ(second->CurrentLane(), 3);
}

TEST_F(OpponentMovementTest, ProbesKeepACarOutOfBlockedLanes) {
    struct Case {
        const char* name;
        int lane;
        std::vector<int> blocked;
        // When nothing is blocked the starting lane is missing from the set, so staying put fails
        // as well.
        std::set<int> allowed;  // lanes the car may end in
    };
    // A change may cross two lanes, but not through a blocked one: from lane 2 with lane 1
    // blocked, lane 0 is out of reach too and only 3 and 4 remain. From lane 1 with lane 3
    // blocked, lane 2 can still be reached.
    const Case cases[] = {
        {"both neighbours blocked", 2, {1, 3}, {2}},
        {"edge lane, neighbour blocked", 0, {1}, {0}},
        {"left blocked: goes right", 2, {1}, {3, 4}},
        {"nothing blocked", 2, {}, {0, 1, 3, 4}},
        {"right blocked two lanes on", 1, {3}, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The side and the target are random, so each layout is tried several times.
        for (int attempt = 0; attempt < 6; ++attempt) {
            OpponentMovement* v = Spawn(c.lane);
            const Vector3 p = v->OpponentRigidbody()->position();
            std::vector<GameObject*> blockers;
            for (int lane : c.blocked) {
                GameObject* b = Make("Blocker");
                // 20 m ahead of the car; with a length of 4 m the box fills the lane from 18 to 22
                // m ahead.
                b->transform()->SetPosition(Vector3(LaneX(lane), 0.0f, p.z + 20.0f));
                b->AddComponent<BoxCollider>()->SetSize(Vector3(2.0f, 3.0f, 4.0f));
                blockers.push_back(b);
            }
            // Passes the new positions to the physics world now, since no frame runs before the
            // car probes for colliders.
            Physics::SyncTransforms();
            SetPlayerZ(p.z - 50.0f);
            // With the force flag off, the car changes by the usual rule, which the player 50 m
            // behind satisfies.
            v->forceChangeLane = false;
            Arm(v);
            for (int i = 0; i < 150; ++i) v->MyFixedUpdate();
            EXPECT_TRUE(c.allowed.count(v->CurrentLane())) << "ended in lane " << v->CurrentLane();
            if (c.allowed.size() == 1) {
                EXPECT_EQ(v->finalTargetLane, -1);
                // The timer has run out although no lane was free, so the car does not wait for a
                // gap and try again.
                EXPECT_LT(v->changeLaneArrowTimer, 0.0f) << "the one change of this life is gone";
            }
            // Removed at once, because blockers left over would still be found by the probes of
            // the next attempt.
            for (GameObject* b : blockers) Object::DestroyImmediate(b);
            v->CarDestroy(true);
        }
    }
}

TEST_F(OpponentMovementTest, RoadWorksSendTheCarToANeighbouringLaneAtOnce) {
    SetPlayerZ(-5000.0f);
    OpponentMovement* v = Spawn(2);
    v->forceChangeLane = false;
    // Makes sure no planned change is pending, so the move below can come only from the road works
    // call.
    ASSERT_FALSE(v->canChangeLane);
    v->ChangeLaneForRoadWorks();
    int steps = StepsUntilLaneChanges(v, 100);
    EXPECT_GT(steps, 0);
    // About the arrow's one second, although the car is neither armed nor near the player.
    EXPECT_LE(steps, 51);
    // Unlike a planned change, this one may not cross two lanes: from lane 2 only 1 and 3 pass.
    EXPECT_EQ(std::abs(v->CurrentLane() - 2), 1);
}

TEST_F(OpponentMovementTest, SmallLaneCallsMoveAndRestoreAsTold) {
    OpponentMovement* v = Spawn(4);
    v->OnChangeLane(true);
    EXPECT_EQ(v->CurrentLane(), 4) << "clamped to the last lane";
    // True moves one lane up and false one lane down; a step past either end is held at lane 0 or
    // 4.
    v->OnChangeLane(false);
    EXPECT_EQ(v->CurrentLane(), 3);
    v->SetCurrentLane(-3);
    EXPECT_EQ(v->CurrentLane(), 0);
    v->sideAcc = 80.0f;
    v->EndChangeLane();
    EXPECT_EQ(v->sideAcc, 180.0f);
    // Each of the three fields gets the opposite of its reset value, so a field the reset skips is
    // noticed.
    v->canChangeLane = false;
    v->finalTargetLane = 2;
    v->laneChoosen = true;
    v->ResetChangeLane();
    EXPECT_TRUE(v->canChangeLane);
    EXPECT_EQ(v->finalTargetLane, -1);
    EXPECT_FALSE(v->laneChoosen);
    v->SetLaneDirection(-1);
    EXPECT_EQ(v->forwardDirectionOnLane, -1);
    EXPECT_FALSE(v->IsBonus());
}

// ---- leaving the road ----

TEST_F(OpponentMovementTest, CarPushedOffTheRoadSidewaysGoesBackToItsPool) {
    struct Case {
        float x;
        bool returned;
    };
    // The limit lies between 17.5 and 18.5 m on either side of the road's middle, and one step is
    // enough to notice it.
    const Case cases[] = {{18.5f, true}, {-18.5f, true}, {17.5f, false}, {-17.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        OpponentMovement* v = Spawn(2);
        Rigidbody* body = v->OpponentRigidbody();
        body->SetPosition(Vector3(c.x, 0.0f, body->position().z));
        v->MyFixedUpdate();
        EXPECT_EQ(v->gameObject()->activeSelf(), !c.returned);
        EXPECT_EQ(IsFree(v->gameObject()), c.returned);
        // A returned car is already in the pool, so only those still on the road are sent back.
        if (!c.returned) v->CarDestroy(true);
    }
}

// ---- hits ----

TEST_F(OpponentMovementTest, TwoPlayerHitsATenthOfASecondApartKnockTheCarOnce) {
    // One real contact is recorded and then replayed by hand, so the test decides the exact moment
    // of each hit.
    Collision byPlayer = GrabCollisionWith(car->gameObject());
    struct Case {
        int framesBetween;  // at 60 frames per second
        bool secondKnocks;
    };
    // The gaps are 0.1 s, 0.15 s and 0.3 s, so a second hit is ignored for at least 0.15 s and
    // counts again by 0.3 s.
    const Case cases[] = {{6, false}, {9, false}, {18, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesBetween);
        OpponentMovement* v = Spawn(1);
        v->OnCollisionEnter(byPlayer);
        const float firstHit = Now();
        EXPECT_EQ(v->lastCollisionTime, firstHit);
        EXPECT_EQ(v->backCollisionTime, 1.5f);
        EXPECT_EQ(v->sideAcc, 20.0f);
        // The knock is given to the body, so frames must run before it can be seen in the
        // velocity.
        Frames(2);
        const float sideways = std::fabs(v->OpponentRigidbody()->velocity().x);
        EXPECT_GT(sideways, 1.0f) << "knocked sideways";
        EXPECT_LE(sideways, 2.51f) << "2500 N s on a 1000 kg car";

        // Two frames of the gap have already been spent on the check above.
        Frames(c.framesBetween - 2);
        v->OnCollisionEnter(byPlayer);
        if (c.secondKnocks) {
            EXPECT_EQ(v->lastCollisionTime, Now());
            EXPECT_EQ(v->backCollisionTime, 1.5f);
        } else {
            EXPECT_EQ(v->lastCollisionTime, firstHit);
            // Below 1.5 the countdown has gone on from the first hit; a second accepted hit would
            // have put it back to 1.5.
            EXPECT_LT(v->backCollisionTime, 1.5f);
            EXPECT_EQ(v->sideAcc, 20.0f);
        }
        // 100 frames are about 1.67 s, longer than the 1.5 s knock even when the second hit has
        // just restarted it.
        Frames(100);
        EXPECT_EQ(v->sideAcc, 180.0f) << "back to the lane pull once the knock is over";
        v->CarDestroy(true);
    }
}

TEST_F(OpponentMovementTest, OnlyThePlayerHitsAgainAfterTheFirstAcceptedHit) {
    Collision byPlayer = GrabCollisionWith(car->gameObject());
    GameObject* wall = Make("Wall");
    // The wall and the other car stand far from the road's start and from each other, so each
    // thrown box meets only its own target.
    wall->transform()->SetPosition(Vector3(0.0f, 0.0f, -300.0f));
    wall->AddComponent<BoxCollider>()->SetSize(Vector3(2.0f, 2.0f, 2.0f));
    Collision byWall = GrabCollisionWith(wall);
    GameObject* other = Make("OtherCar");
    other->transform()->SetPosition(Vector3(0.0f, 0.0f, -400.0f));
    other->AddComponent<BoxCollider>()->SetSize(Vector3(2.0f, 2.0f, 2.0f));
    // Disabled so that it does not drive off, while the component still marks the object as
    // traffic.
    other->AddComponent<OpponentMovement>()->SetEnabled(false);
    Collision byTraffic = GrabCollisionWith(other);

    struct Hit {
        const Collision* by;
        bool accepted;
    };
    struct Case {
        const char* name;
        std::vector<Hit> hits;  // 0.3 s apart
    };
    // Hits 0.3 s apart are past the time in which repeats are ignored, so a refusal here depends
    // on who hit. Refused traffic hits do not use up the first hit; an accepted one closes the
    // door to walls but not to the player.
    const Case cases[] = {
        {"traffic never counts", {{&byTraffic, false}, {&byTraffic, false}, {&byPlayer, true}}},
        {"a wall counts only first", {{&byWall, true}, {&byWall, false}, {&byPlayer, true}}},
        {"the player always", {{&byPlayer, true}, {&byPlayer, true}, {&byWall, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpponentMovement* v = Spawn(2);
        for (size_t i = 0; i < c.hits.size(); ++i) {
            const float before = v->lastCollisionTime;
            v->OnCollisionEnter(*c.hits[i].by);
            // An accepted hit writes the current time, and the clock has moved since the last one,
            // so a changed stamp means accepted.
            EXPECT_EQ(v->lastCollisionTime != before, c.hits[i].accepted) << "hit " << i;
            if (c.hits[i].accepted) {
                EXPECT_EQ(v->backCollisionTime, 1.5f) << "hit " << i;
            }
            Frames(18);
        }
        v->CarDestroy(true);
    }
}

TEST_F(OpponentMovementTest, OncomingCarHitByThePlayerStopsDead) {
    Collision byPlayer = GrabCollisionWith(car->gameObject());
    core->gameMode = GameMode::Double;
    OpponentMovement* v = Spawn(3);
    // Confirms that the car really is oncoming; a car going the player's way would be knocked
    // aside instead.
    ASSERT_LT(v->OpponentRigidbody()->velocity().z, 0.0f);
    v->OnCollisionEnter(byPlayer);
    EXPECT_EQ(v->OpponentRigidbody()->velocity(), Vector3::zero());
    EXPECT_EQ(v->lastCollisionTime, Now());
    // The hit is stamped, but the countdown never starts, so the lane pull stays at 180.
    EXPECT_EQ(v->backCollisionTime, -1.0f) << "no knock";
    EXPECT_EQ(v->sideAcc, 180.0f);
}

TEST_F(OpponentMovementTest, CarReturnedDuringAKnockStartsItsNextLifeWithItsOwnPull) {
    Collision byPlayer = GrabCollisionWith(car->gameObject());
    OpponentMovement* v = Spawn(2);
    v->OnCollisionEnter(byPlayer);
    ASSERT_EQ(v->sideAcc, 20.0f);
    // Returned in the same frame as the hit, with the whole 1.5 s of the knock still to run.
    v->CarDestroy(true);
    OpponentMovement* again = nullptr;
    // With every other car out as well, the pool has to hand this one out.
    for (int i = 0; i < 6 && again != v; ++i) again = Spawn(1);
    ASSERT_EQ(again, v) << "the pool hands the car out again";
    // Without the restore, the new life would begin with the weak pull of 20 and no countdown of
    // its own to end it.
    EXPECT_EQ(v->sideAcc, 180.0f);
}

}  // namespace vehicletest

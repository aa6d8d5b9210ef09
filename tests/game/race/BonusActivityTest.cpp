/*
 * Drives pickups through their life on the road with a real physics world: taken from a pool,
 * linked into the spawner's list, run along, hit by the car and returned. The fixture wires race
 * controller, car, spawner and pools together, and Place stands in for the spawner. Some tests run
 * whole frames so that the physics reports the hit, others call MyFixedUpdate by hand to look at a
 * single step. Pools and world are shared by the cases of a table, so a case has to give back its
 * pickups and bursts before the next one starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/ObjectsPool.h"
#include "game/foundation/TimeManager.h"
#include "game/race/BonusActivity.h"
#include "game/race/EffectActivity.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"
#include "game/race/SpawnManager.h"
#include "game/race/SpawnableObjectType.h"
#include "game/track/LevelManager.h"
#include "support/HeadlessFixture.h"

namespace {

using namespace engine;
using game::BonusActivity;
using game::ObjectsPool;
using Type = ObjectsPool::ObjectType;

// Metres per second in one km/h, 1 / 3.6; a pickup's default 125 km/h is about 34.72 m/s.
constexpr float KMH = 0.2777778f;

// A level root holding the race controller and a player car (a body driven by the test, its
// controller switched off), a parked spawner whose bonus list the pickups join, and pools of coins,
// timer sheets and coin bursts.
class BonusActivityTest : public testsupport::HeadlessTest {
protected:
    // The order matters: the car must exist before the race controller can be given its
    // PlayerMovement, and the rows must be in poolList before FillPools makes the objects. The
    // last frame lets the new components start before a test body runs.
    BonusActivityTest() {
        Physics::ResetSettings();
        _world = std::make_unique<PhysicsWorld>(runtime());
        Make("Time")->AddComponent<game::TimeManager>();
        level = Make("Level");
        level->AddComponent<game::LevelManager>();

        GameObject* spawnerObject = Make("Spawner");
        spawnerObject->SetActive(false);  // parked: the list is all the pickups need
        spawner = spawnerObject->AddComponent<game::SpawnManager>();

        car = MakeCar("Player");
        race = Make("GamePlay", level)->AddComponent<game::GamePlay>();
        race->spawnManager = spawner;
        race->player = car->GetComponent<game::PlayerMovement>();

        pools = Make("Pools")->AddComponent<ObjectsPool>();
        AddRow(Type::BonusCoin, CoinTemplate("Coin"));
        AddRow(Type::RoadTimerSheet, CoinTemplate("Sheet"));
        GameObject* burst = MakeTemplate("Burst");
        burst->AddComponent<game::EffectActivity>()->effectType = Type::PickupCoins;
        AddRow(Type::PickupCoins, burst);
        pools->FillPools();
        Frames(1);
    }
    // The pools go first, while the physics world their bodies belong to still exists. The
    // settings are reset here as well as in the constructor, so that nothing a test changes
    // carries over.
    ~BonusActivityTest() override {
        Object::DestroyImmediate(pools->gameObject());
        _world.reset();
        Physics::ResetSettings();
    }

    // The car is put together while inactive, so that its components wake with the collider size,
    // the body and the switched-off controller already in place. The "Player" tag matters too:
    // pickups find their car by it.
    GameObject* MakeCar(const std::string& name) {
        GameObject* go = Make(name, level);
        go->SetTag("Player");
        go->SetActive(false);
        go->AddComponent<BoxCollider>()->SetSize(Vector3(2.0f, 1.5f, 4.5f));
        auto* body = go->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        go->AddComponent<game::PlayerMovement>()->SetEnabled(false);
        go->SetActive(true);
        return go;
    }
    // A trigger reports the overlap without pushing the car, and without gravity the pickup stays
    // at its height.
    GameObject* CoinTemplate(const std::string& name) {
        GameObject* t = MakeTemplate(name);
        auto* trigger = t->AddComponent<BoxCollider>();
        trigger->SetSize(Vector3(1.0f, 1.0f, 1.0f));
        trigger->SetIsTrigger(true);
        t->AddComponent<Rigidbody>()->SetUseGravity(false);
        t->AddComponent<BonusActivity>();
        return t;
    }
    // Adds a row of two objects made from one template. It has an effect only before FillPools
    // runs.
    void AddRow(Type type, GameObject* t) {
        ObjectsPool::PoolData row;
        row.objType = type;
        row.quantity = 2;
        row.obj_Prefab.emplace_back(t);
        pools->poolList.push_back(std::move(row));
    }
    // What the spawner does when it places a pickup: take it, mark its type, put it on the road.
    BonusActivity* Place(Type type, const Vector3& position) {
        GameObject* go = pools->RequestObject(type);
        // A pooled object keeps its components between uses, so the marker may be there from an
        // earlier placement and is then reused instead of added twice.
        auto* marker = go->GetComponent<game::SpawnableObjectType>();
        if (!marker) marker = go->AddComponent<game::SpawnableObjectType>();
        marker->type = type;
        go->transform()->SetPosition(position);
        // The body holds a position of its own; setting both keeps the transform and the physics
        // in agreement before the next step.
        if (auto* body = go->GetComponent<Rigidbody>()) body->SetPosition(position);
        return go->GetComponent<BonusActivity>();
    }
    Rigidbody* CarBody() const { return car->GetComponent<Rigidbody>(); }
    game::PlayerMovement* CarController() const { return car->GetComponent<game::PlayerMovement>(); }
    int UsedCount(Type type) const {
        int n = 0;
        for (const auto& e : pools->PoolByType(type)->Objects()) n += e.isFree ? 0 : 1;
        return n;
    }
    // Gives the first object in use, or null when the whole pool is free, which lets callers loop
    // until nothing is left.
    GameObject* UsedObject(Type type) const {
        for (const auto& e : pools->PoolByType(type)->Objects())
            if (!e.isFree) return e.Object();
        return nullptr;
    }

    GameObject* level = nullptr;
    GameObject* car = nullptr;
    game::SpawnManager* spawner = nullptr;
    game::GamePlay* race = nullptr;
    ObjectsPool* pools = nullptr;
    PhysicsWorld& world() { return *_world; }

private:
    std::unique_ptr<PhysicsWorld> _world;
};

TEST_F(BonusActivityTest, PickupsJoinTheSpawnersListWhileEnabled) {
    BonusActivity* a = Place(Type::BonusCoin, Vector3(0, 0, 50));
    BonusActivity* b = Place(Type::BonusCoin, Vector3(3, 0, 50));
    // New pickups are linked at the tail, so the list runs in the order of placement.
    ASSERT_EQ(spawner->liveBonuses.Count(), 2);
    EXPECT_EQ(spawner->liveBonuses.Head(), a);
    EXPECT_EQ(spawner->liveBonuses.Tail(), b);

    // Returning a pickup to the pool switches it off, and that is what takes it out of the list.
    pools->NotifyDestroyingParent(a->gameObject(), Type::BonusCoin);
    EXPECT_EQ(spawner->liveBonuses.Count(), 1);
    EXPECT_FALSE(spawner->liveBonuses.Contains(a));

    // Disabling and enabling the component again does not link it twice.
    b->SetEnabled(false);
    b->SetEnabled(true);
    b->SetEnabled(true);
    EXPECT_EQ(spawner->liveBonuses.Count(), 1);

    // With the race controller gone a pickup still leaves quietly.
    Object::DestroyImmediate(race->gameObject());
    pools->NotifyDestroyingParent(b->gameObject(), Type::BonusCoin);
    EXPECT_EQ(spawner->liveBonuses.Count(), 0);
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

// One pickup and what driving through it should bring. `nonPoolObject` marks a pickup that was put
// into the scene by hand: it still pays, but it is not sent back to a pool.
struct CollectCase {
    const char* name;
    Type type;
    int32_t coinsGiven;
    bool nonPoolObject;
    int32_t expectedCoins;
    bool burst;
};

TEST_F(BonusActivityTest, DrivingThroughAPickupCreditsOnlyCoins) {
    const CollectCase cases[] = {
        {"a default coin", Type::BonusCoin, 1, false, 1, true},
        {"a coin worth five", Type::BonusCoin, 5, false, 5, true},
        {"a timer sheet", Type::RoadTimerSheet, 1, false, 0, false},
        {"a scene coin", Type::BonusCoin, 2, true, 2, true},
    };
    for (const CollectCase& c : cases) {
        SCOPED_TRACE(c.name);
        race->SetCoinsCollected(0);
        // Body and transform both go back to the origin, otherwise the car would start the next
        // case where the last one left it.
        CarBody()->SetPosition(Vector3(0, 0, 0));
        car->transform()->SetPosition(Vector3(0, 0, 0));
        CarBody()->SetVelocity(Vector3(0, 0, 30));
        BonusActivity* pickup = Place(c.type, Vector3(0, 0, 10));
        pickup->coinsGiven = c.coinsGiven;
        pickup->nonPoolObject = c.nonPoolObject;

        // Thirty frames at 60 per second carry the car 15 m, and the pickup was placed at 10 m.
        Frames(30);  // half a second at 30 m/s: well past the pickup

        EXPECT_EQ(race->CoinsCollected(), c.expectedCoins);
        EXPECT_EQ(pickup->gameObject()->activeSelf(), c.nonPoolObject) << "returned to its pool unless a scene object";
        EXPECT_EQ(UsedCount(c.type), c.nonPoolObject ? 1 : 0);
        EXPECT_EQ(UsedCount(Type::PickupCoins), c.burst ? 1 : 0);
        // A timer sheet makes no burst, so there may be nothing to look at. A burst that is found
        // is handed back at the end, which keeps the count for the next case at zero or one.
        if (GameObject* burst = UsedObject(Type::PickupCoins)) {
            EXPECT_EQ(burst->transform()->parent(), car->transform()) << "the burst rides with the car";
            const auto& placed = burst->GetComponent<game::EffectActivity>()->LastSpawn();
            ASSERT_TRUE(placed.has_value());
            EXPECT_EQ(placed->SpawnOffset(), Vector3(0.0f, 1.0f, 1.7f));
            pools->EffectFinshed(burst);
        }
        // Nobody returned this pickup when it was hit, so the test does it and leaves the pool
        // fully free.
        if (c.nonPoolObject) pools->NotifyDestroyingParent(pickup->gameObject(), c.type);
        CarBody()->SetVelocity(Vector3());
    }
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(BonusActivityTest, AtTopSpeedWithNitroEveryCoinInTheLaneIsCollectedAndOneBesideItIsNot) {
    // Swept like the shipped cars, so the world runs one physics step a frame; the coins move on
    // at their own 125 km/h, and each is met at another point of a step.
    CarBody()->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    const struct {
        const char* name;
        float kmh;
    } cases[] = {{"just faster than the coins", 160.0f},
                 {"top speed", 300.0f},
                 {"with nitro", 400.0f},
                 {"nitro at its cap", 540.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        race->SetCoinsCollected(0);
        CarBody()->SetPosition(Vector3(0, 0, 0));
        car->transform()->SetPosition(Vector3(0, 0, 0));
        const float speed = c.kmh * KMH;
        CarBody()->SetVelocity(Vector3(0, 0, speed));
        // Three metres to the side leaves a clear gap: the car reaches x = 1 and the coin starts
        // at x = 2.5. This coin and the one being chased use up the two coins of the pool row.
        BonusActivity* beside = Place(Type::BonusCoin, Vector3(3.0f, 0, 12));
        // The coin drives away from the car, so only the difference in speed closes the gap. At
        // 160 km/h that is 44.44 - 34.72 = 9.72 m/s.
        const float closing = speed - beside->bonusSpeed * KMH;
        for (int i = 0; i < 3; ++i) {
            // The extra 0.37 m per coin shifts the point within a physics step at which the car
            // meets it, so a hit does not hang on one lucky alignment.
            const float ahead = 8.0f + 0.37f * static_cast<float>(i);
            BonusActivity* coin = Place(Type::BonusCoin, CarBody()->position() + Vector3(0, 0, ahead));
            // Time to close the gap plus 6 m, turned into frames, with two to spare. For the first
            // coin at 160 km/h: 14 / 9.72 * 60 = 86.4, so 86 + 2 = 88 frames; at 540 km/h it is
            // just 9.
            Frames(static_cast<int>((ahead + 6.0f) / closing * 60.0f) + 2);
            // Shows that the sweep caught the coin and not a finer division of the frame: at 540
            // km/h the car moves 2.5 m in this one step.
            EXPECT_EQ(world().LastSubsteps(), 1);
            EXPECT_FALSE(coin->gameObject()->activeSelf()) << "coin " << i << " collected";
            EXPECT_EQ(race->CoinsCollected(), i + 1);
        }
        EXPECT_TRUE(beside->gameObject()->activeSelf()) << "the coin one lane over stays";
        EXPECT_LT(beside->transform()->position().z, CarBody()->position().z) << "and the car went past it";
        pools->NotifyDestroyingParent(beside->gameObject(), Type::BonusCoin);
        while (GameObject* burst = UsedObject(Type::PickupCoins)) pools->EffectFinshed(burst);
        CarBody()->SetVelocity(Vector3());
    }
}

TEST_F(BonusActivityTest, ADeadCarCollectsNothing) {
    // Death blocks the credit, not the contact, so the total stays at zero while the coin still
    // disappears.
    CarController()->SetPlayerIsDead(true);
    BonusActivity* coin = Place(Type::BonusCoin, Vector3(0, 0, 10));
    CarBody()->SetVelocity(Vector3(0, 0, 30));
    Frames(30);
    EXPECT_EQ(race->CoinsCollected(), 0);
    EXPECT_FALSE(coin->gameObject()->activeSelf()) << "the pickup is still taken off the road";
}

TEST_F(BonusActivityTest, APickupRunsAheadAtItsOwnSpeed) {
    BonusActivity* coin = Place(Type::BonusCoin, Vector3(0, 0, 100));
    CarBody()->SetVelocity(Vector3(0, 0, 40));
    // Called by hand to see exactly one step. The car's 40 m/s is above the pickup's 34.72 m/s and
    // it is neither dead nor stopping, so nothing asks the pickup to brake.
    coin->MyFixedUpdate();
    EXPECT_NEAR(coin->rb->velocity().z, 125.0f * KMH, 1e-3f);
    EXPECT_FALSE(coin->activateSlowingDown);
    // The speed is read again on each step, so a change takes effect at once, without any braking.
    coin->bonusSpeed = 0.0f;
    coin->MyFixedUpdate();
    EXPECT_NEAR(coin->rb->velocity().z, 0.0f, 1e-4f);
}

// `settle` is the car's speed less 22.22 m/s (80 km/h), but not below zero: 40 gives 17.78, while
// 10 would give -12.22 and so ends at 0.
struct SlowdownCase {
    const char* name;
    bool dead;
    float carSpeed;  // m/s
    float settle;    // m/s the pickup ends at
};

TEST_F(BonusActivityTest, PickupsBrakeTowardsAStoppingCarInsteadOfRunningAway) {
    const SlowdownCase cases[] = {
        {"a stopping car at 40 m/s", false, 40.0f, 40.0f - 22.222223f},
        {"a dead car at 40 m/s", true, 40.0f, 40.0f - 22.222223f},
        {"a stopping car at 10 m/s", false, 10.0f, 0.0f},
    };
    for (const SlowdownCase& c : cases) {
        SCOPED_TRACE(c.name);
        BonusActivity* coin = Place(Type::BonusCoin, Vector3(0, 0, 100));
        CarController()->SetPlayerIsDead(c.dead);
        // Just one of the two flags is set in a case, which shows that either is enough to start
        // the braking.
        CarController()->SetPlayerIsStopping(!c.dead);
        CarBody()->SetVelocity(Vector3(0, 0, c.carSpeed));

        coin->MyFixedUpdate();  // notices the car
        EXPECT_TRUE(coin->activateSlowingDown);
        float previous = coin->rb->velocity().z;
        // Ten steps are enough to reach the target in these cases; the checks inside make sure the
        // way there is a steady descent.
        for (int i = 0; i < 10; ++i) {
            coin->MyFixedUpdate();
            const float v = coin->rb->velocity().z;
            EXPECT_LE(v, previous + 1e-4f) << "never speeds up while braking";
            EXPECT_GE(v, c.settle - 1e-3f) << "never undershoots the target";
            previous = v;
        }
        EXPECT_NEAR(previous, c.settle, 1e-3f);

        // The car drives on again: once it is at least as fast as the pickup's own speed the pickup
        // stops braking and runs at its own speed.
        CarController()->SetPlayerIsDead(false);
        CarController()->SetPlayerIsStopping(false);
        CarBody()->SetVelocity(Vector3(0, 0, 50));
        // The first step only ends the braking. The pickup's own speed is back after the second,
        // which is why there are two calls.
        coin->MyFixedUpdate();
        EXPECT_FALSE(coin->activateSlowingDown);
        coin->MyFixedUpdate();
        EXPECT_NEAR(coin->rb->velocity().z, 125.0f * KMH, 1e-3f);
        pools->NotifyDestroyingParent(coin->gameObject(), Type::BonusCoin);
    }
}

TEST_F(BonusActivityTest, ResetBonusPutsThePickupInItsLane) {
    BonusActivity* coin = Place(Type::BonusCoin, Vector3(1, 2, 80));
    // Lanes are 3.375 m apart with lane 2 in the middle: x = (lane - 2) * 3.375, so lane 0 is at
    // -6.75 and lane 3 at 3.375.
    const float expected[] = {-6.75f, -3.375f, 0.0f, 3.375f, 6.75f};
    for (int lane = 0; lane < 5; ++lane) {
        // Set before each reset to show that a new lane also clears a braking state left from an
        // earlier run.
        coin->activateSlowingDown = true;
        coin->gameObject()->SendMessage(game::msg::ResetBonus, lane);
        const Vector3 p = coin->transform()->position();
        EXPECT_FLOAT_EQ(p.x, expected[lane]) << "lane " << lane;
        EXPECT_FLOAT_EQ(p.y, 2.0f);
        EXPECT_FLOAT_EQ(p.z, 80.0f);
        EXPECT_FALSE(coin->activateSlowingDown);
    }
    // A lane the road does not have leaves the pickup where it is.
    coin->ResetBonus(7);
    EXPECT_FLOAT_EQ(coin->transform()->position().x, 6.75f);
}

TEST_F(BonusActivityTest, ABobbingPickupMovesOnlyUpAndDown) {
    BonusActivity* coin = Place(Type::BonusCoin, Vector3(0, 1, 60));
    coin->verticalSpeed = 6.0f;
    coin->bonusSpeed = 0.0f;
    Frames(1);  // Start: the bobbing centre
    // The reset comes after Start has taken the bobbing centre at x = 0. The bobbing must change
    // the height alone and not pull the pickup back to that old x.
    coin->ResetBonus(4);
    // Both start far outside the reachable range, so the first sample replaces them. The pickup
    // swings 0.2 around its centre at y = 1, so one second of frames should meet 0.8 and 1.2.
    float lowest = 10.0f, highest = -10.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        coin->MyFixedUpdate();
        const Vector3 p = coin->transform()->localPosition();
        EXPECT_FLOAT_EQ(p.x, 6.75f) << "keeps the lane it was reset to";
        EXPECT_NEAR(p.z, 60.0f, 1e-3f);
        lowest = std::fmin(lowest, p.y);
        highest = std::fmax(highest, p.y);
    }
    EXPECT_NEAR(highest, 1.2f, 0.01f);
    EXPECT_NEAR(lowest, 0.8f, 0.01f);
}

TEST_F(BonusActivityTest, APickupFollowsTheReplacementCar) {
    BonusActivity* coin = Place(Type::BonusCoin, Vector3(0, 0, 60));
    ASSERT_EQ(coin->playerRef.Get(), car);
    // The old car loses its tag first, so that the lookup by tag can find no car but the
    // replacement. The pickup holds three references, to the object, its body and its controller,
    // and all three have to change together.
    car->SetTag("Untagged");
    GameObject* replacement = MakeCar("Player");
    coin->gameObject()->SendMessage(game::msg::OnChangePlayerCar);
    EXPECT_EQ(coin->playerRef.Get(), replacement);
    EXPECT_EQ(coin->playerRb.Get(), replacement->GetComponent<Rigidbody>());
    EXPECT_EQ(coin->playerKinematics.Get(), replacement->GetComponent<game::PlayerMovement>());

    // A car that is gone is looked up again on the next step.
    Object::DestroyImmediate(replacement);
    car->SetTag("Player");
    coin->MyFixedUpdate();
    EXPECT_EQ(coin->playerRef.Get(), car);
}

}  // namespace

/*
 * Drives ObjectsPool through the life of a pooled object: rows of templates become inactive
 * copies, requests hand copies out, and returns detach, deactivate and free them. AddRow only
 * appends to poolList, so no copy exists until FillPools has run. Most checks then read the pool's
 * own entries, whose isFree flag tells a copy in use from one at rest. The recording vehicles
 * write their reset calls to a journal shared by the whole process, which the fixture clears
 * before each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Reflect.h"
#include "game/foundation/ObjectsPool.h"
#include "game/foundation/Pool.h"
#include "game/multi/RivalCar.h"
#include "game/race/EffectActivity.h"
#include "game/race/OpponentMovement.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"

namespace pooltest {

using namespace engine;
using game::EffectActivity;
using game::ObjectsPool;
using game::OpponentMovement;
using game::Pool;
using game::RivalCar;
using Type = ObjectsPool::ObjectType;

// A function-local static, because the recording components have no pointer to the fixture. It
// outlives each test, so stale entries must be cleared before calls are compared.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// The overrides do not call the base class, so returning such a car journals the call and runs no
// game reset code. Entries combine object name and method, as in "TrafficVehicle_0_0.OnReset".
class RecordingOpponent : public OpponentMovement {
public:
    void OnReset() override { Journal().push_back(name() + ".OnReset"); }
    void OnStartGame() override { Journal().push_back(name() + ".OnStartGame"); }
};
// Journals the one reset call made on rivals, again without calling the base class.
class RecordingRival : public RivalCar {
public:
    void OnResetVehicle() override { Journal().push_back(name() + ".OnResetVehicle"); }
};

TR_REGISTER_TYPE(RecordingOpponent, OpponentMovement) {}
TR_REGISTER_TYPE(RecordingRival, RivalCar) {}

class ObjectsPoolTest : public testsupport::HeadlessTest {
protected:
    ObjectsPoolTest() {
        Journal().clear();
        // This component becomes ObjectsPool::Instance(), so a test that adds another one is
        // adding a duplicate.
        pools = Make("Pools")->AddComponent<ObjectsPool>();
    }
    // A row of `templates` templates, each tagged with its index so copies can be told apart.
    // Recording cars journal their resets (which allocates); plain ones carry the game's own components.
    void AddRow(Type type, int templates, int quantity, bool recordingCars = true) {
        ObjectsPool::PoolData row;
        row.objType = type;
        row.quantity = quantity;
        for (int i = 0; i < templates; ++i) {
            // The name joins type and index, for example "TrafficVehicleTemplate0". Copies do not
            // keep it: the pool names them itself, which is why the tag is needed to trace a copy
            // to its template.
            GameObject* t =
                MakeTemplate(std::string(ObjectsPool::ObjectTypeName(type)) + "Template" + std::to_string(i));
            t->SetTag("T" + std::to_string(i));
            // Vehicle components go on these two types alone. Templates of other types stay bare,
            // so an EffectActivity found on a smoke copy must have come from the pool.
            if (type == Type::TrafficVehicle) {
                if (recordingCars)
                    t->AddComponent<RecordingOpponent>();
                else
                    t->AddComponent<OpponentMovement>();
            }
            if (type == Type::MultModeCar) {
                if (recordingCars)
                    t->AddComponent<RecordingRival>();
                else
                    t->AddComponent<RivalCar>();
            }
            row.obj_Prefab.emplace_back(t);
        }
        // Moves the row into the list. Pools already filled do not change here; a row added later
        // needs another FillPools.
        pools->poolList.push_back(std::move(row));
    }
    std::vector<std::string> Names(Type type) const {
        std::vector<std::string> out;
        // Lists names in pool order. The result of PoolByType is dereferenced unchecked, so call
        // this only for a type that has a pool; UsedCount and IsFree have the same precondition.
        for (const Pool::PoolObject& e : pools->PoolByType(type)->Objects()) out.push_back(e.Object()->name());
        return out;
    }
    int UsedCount(Type type) const {
        int n = 0;
        // Adds 1 for each entry that is not free.
        for (const Pool::PoolObject& e : pools->PoolByType(type)->Objects()) n += !e.isFree;
        return n;
    }
    bool IsFree(Type type, GameObject* object) const {
        for (const Pool::PoolObject& e : pools->PoolByType(type)->Objects())
            if (e.Object() == object) return e.isFree;
        // ADD_FAILURE marks the test as failed but lets it run on, so a value still has to be
        // returned.
        ADD_FAILURE() << "not pooled";
        return false;
    }

    ObjectsPool* pools = nullptr;
};

TEST_F(ObjectsPoolTest, PoolHoldsQuantityCopiesOfEachTemplateNamedInTemplateOrder) {
    AddRow(Type::TrafficVehicle, 4, 5);
    pools->FillPools();
    Pool* pool = pools->PoolByType(Type::TrafficVehicle);
    ASSERT_NE(pool, nullptr);
    // Fatal on purpose: the loops below index twenty entries and would run past the end of a
    // smaller pool.
    ASSERT_EQ(pool->Count(), 20);
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back("TrafficVehicle_" + std::to_string(i) + "_" + std::to_string(i / 5));
    EXPECT_EQ(Names(Type::TrafficVehicle), expected);
    for (int i = 0; i < 20; ++i) {
        GameObject* g = pool->Objects()[static_cast<size_t>(i)].Object();
        SCOPED_TRACE(g->name());
        EXPECT_EQ(g->tag(), "T" + std::to_string(i / 5));
        EXPECT_FALSE(g->activeSelf());
        EXPECT_TRUE(pool->Objects()[static_cast<size_t>(i)].isFree);
        // Copies live in the scene that is kept across loads, not in the scene of the test's own
        // objects.
        EXPECT_EQ(g->scene(), &runtime().DontDestroyScene());
        EXPECT_EQ(g->transform()->position(), Vector3::zero());
        EXPECT_EQ(g->GetComponent<EffectActivity>(), nullptr);
    }
    EXPECT_EQ(pools->InstancesCount(Type::TrafficVehicle), 20);
    EXPECT_TRUE(log().Lines().empty());
}

TEST_F(ObjectsPoolTest, EffectsGetAnEffectComponentOfTheirType) {
    AddRow(Type::Smoke, 1, 2);
    // Two templates with one copy each. The first number in a name counts through the whole pool
    // while the second is the template, hence "Sparks_0_0" and "Sparks_1_1".
    AddRow(Type::Sparks, 2, 1);
    pools->FillPools();
    for (Type type : {Type::Smoke, Type::Sparks}) {
        for (const Pool::PoolObject& e : pools->PoolByType(type)->Objects()) {
            EffectActivity* effect = e.Object()->GetComponent<EffectActivity>();
            ASSERT_NE(effect, nullptr);
            // The component must carry the type of its own pool, not a default shared by all
            // effects.
            EXPECT_EQ(effect->effectType, type);
        }
    }
    EXPECT_EQ(Names(Type::Sparks), (std::vector<std::string>{"Sparks_0_0", "Sparks_1_1"}));
}

TEST_F(ObjectsPoolTest, TypesWithoutAPoolGiveNothingAndNeverGrow) {
    AddRow(Type::Checkpoint, 2, 0);     // quantity 0
    AddRow(Type::SideCollision, 0, 4);  // no templates
    pools->FillPools();
    GameObject* anchor = Make("Anchor");
    // Three ways to have no pool: a row with quantity 0, a row without templates, and no row at
    // all. All three must behave alike.
    for (Type type : {Type::Checkpoint, Type::SideCollision, Type::Smoke /* no row */}) {
        SCOPED_TRACE(ObjectsPool::ObjectTypeName(type));
        EXPECT_EQ(pools->PoolByType(type), nullptr);
        EXPECT_EQ(pools->GetUnusedObject(type), nullptr);
        EXPECT_EQ(pools->RequestObject(type), nullptr);
        // Asked twice because the first miss must not create anything that a second request could
        // find.
        EXPECT_EQ(pools->RequestObject(type), nullptr);
        pools->RequestEffect(anchor->transform(), Vector3::zero(), type, true);
        pools->RequestEffectInPoint(Vector3::one(), Vector3::zero(), type);
        EXPECT_EQ(anchor->transform()->childCount(), 0);
        EXPECT_FALSE(log().ContainsSubstring(LogLevel::Info, "Pool limit exceeded"));
        // Five calls have asked for this type by now, yet the warning may appear only once per
        // type.
        EXPECT_EQ(log().Count(LogLevel::Warning,
                              "ObjectsPool: no pool for " + std::string(ObjectsPool::ObjectTypeName(type))),
                  1);
    }
    // HasPoolEntry answers for the row, not the pool: Checkpoint has a row but no copies, while
    // Smoke has neither.
    EXPECT_TRUE(pools->HasPoolEntry(Type::Checkpoint));
    EXPECT_FALSE(pools->HasPoolEntry(Type::Smoke));
    EXPECT_EQ(runtime().DontDestroyScene().ObjectCount(), 0u) << "nothing was made";
}

TEST_F(ObjectsPoolTest, ExhaustedPoolGrowsByOneAndSaysSoOnce) {
    AddRow(Type::BonusCoin, 1, 3);
    pools->FillPools();
    // A set, so handing out the same coin twice would leave fewer than three entries.
    std::set<GameObject*> out;
    for (int i = 0; i < 3; ++i) {
        GameObject* g = pools->RequestObject(Type::BonusCoin);
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->activeSelf());
        out.insert(g);
    }
    EXPECT_EQ(out.size(), 3u);
    EXPECT_TRUE(log().Lines().empty());
    GameObject* fourth = pools->RequestObject(Type::BonusCoin);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(log().Count(LogLevel::Info, "Pool limit exceeded for BonusCoin Increasing size of pool now!"), 1);
    EXPECT_EQ(log().Lines().size(), 1u);
    // Growth continues the numbering: copies 0 to 2 exist, so the new one is number 3, made from
    // template 0.
    EXPECT_EQ(fourth->name(), "BonusCoin_3_0");
    EXPECT_TRUE(fourth->activeSelf());
    EXPECT_EQ(fourth->scene(), &runtime().DontDestroyScene());
    EXPECT_EQ(pools->PoolByType(Type::BonusCoin)->Count(), 4);
    // The added copy goes straight to the caller and must be marked in use, or the next request
    // could hand it out again.
    EXPECT_FALSE(IsFree(Type::BonusCoin, fourth));

    pools->NotifyDestroyingParent(fourth, Type::BonusCoin);
    EXPECT_TRUE(IsFree(Type::BonusCoin, fourth));
    EXPECT_FALSE(fourth->activeSelf());
    // With one free entry the random starting point cannot matter: the search has to reach it
    // wherever it begins.
    EXPECT_EQ(pools->RequestObject(Type::BonusCoin), fourth) << "the only free one";
    EXPECT_EQ(log().Lines().size(), 1u) << "no growth while one is free";
}

TEST_F(ObjectsPoolTest, TrafficGrowthPicksARandomTemplate) {
    AddRow(Type::TrafficVehicle, 4, 1);
    pools->FillPools();
    // Uses up the four prepared copies, one per template, so that each request after this has to
    // grow the pool.
    for (int i = 0; i < 4; ++i) pools->RequestObject(Type::TrafficVehicle);
    std::set<std::string> tags;
    for (int i = 0; i < 24; ++i) tags.insert(pools->RequestObject(Type::TrafficVehicle)->tag());
    // If the four templates are equally likely, 24 picks all giving the same tag has a chance of 4
    // in 4^24, so this does not fail by luck in practice.
    EXPECT_GT(tags.size(), 1u);
    EXPECT_EQ(log().Count(LogLevel::Info, "Pool limit exceeded for TrafficVehicle Increasing size of pool now!"), 24);
    // Other types always grow from their first template.
    AddRow(Type::RoadTimerSheet, 3, 1);
    pools->FillPools();
    // Takes the three prepared copies, tagged T0 to T2. Only copies made by growth are left for
    // the check that follows.
    for (int i = 0; i < 3; ++i) pools->RequestObject(Type::RoadTimerSheet);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pools->RequestObject(Type::RoadTimerSheet)->tag(), "T0");
}

TEST_F(ObjectsPoolTest, FreeObjectsAreHandedOutFromARandomStart) {
    AddRow(Type::PickupCoins, 1, 5);
    pools->FillPools();
    std::set<GameObject*> seen;
    for (int i = 0; i < 20; ++i) {
        GameObject* g = pools->RequestObject(Type::PickupCoins);
        seen.insert(g);
        pools->NotifyDestroyingParent(g, Type::PickupCoins);
    }
    // All five coins are free at every request, so a search from a fixed start would return the
    // same coin twenty times and leave one entry here.
    EXPECT_GT(seen.size(), 2u);
    EXPECT_EQ(UsedCount(Type::PickupCoins), 0);
}

TEST_F(ObjectsPoolTest, ReturningResetsVehiclesDetachesAndDeactivates) {
    AddRow(Type::TrafficVehicle, 1, 1);
    AddRow(Type::MultModeCar, 1, 1);
    pools->FillPools();
    GameObject* road = Make("Road");
    struct Case {
        Type type;
        std::vector<std::string> calls;
    };
    for (const Case& c : {Case{Type::TrafficVehicle, {"TrafficVehicle_0_0.OnReset", "TrafficVehicle_0_0.OnStartGame"}},
                          Case{Type::MultModeCar, {"MultModeCar_0_0.OnResetVehicle"}}}) {
        SCOPED_TRACE(ObjectsPool::ObjectTypeName(c.type));
        GameObject* g = pools->RequestObject(c.type);
        // Given a parent first, since a copy that never had one could not show that returning
        // detaches it.
        g->transform()->SetParent(road->transform());
        // Cleared after the request, so the comparison covers only the calls made by the return,
        // in their order: OnReset comes before OnStartGame.
        Journal().clear();
        pools->NotifyDestroyingParent(g, c.type);
        EXPECT_EQ(Journal(), c.calls);
        EXPECT_EQ(g->transform()->parent(), nullptr);
        EXPECT_FALSE(g->activeSelf());
        EXPECT_TRUE(IsFree(c.type, g));
    }
}

TEST_F(ObjectsPoolTest, ResetCallsFollowTheTypeNamedNotTheComponent) {
    AddRow(Type::TrafficVehicle, 1, 1);
    AddRow(Type::MultModeCar, 1, 1);
    pools->FillPools();
    GameObject* traffic = pools->RequestObject(Type::TrafficVehicle);
    GameObject* rival = pools->RequestObject(Type::MultModeCar);
    Journal().clear();
    // The type argument decides which component is looked for. The traffic car has no RivalCar and
    // the rival has no OpponentMovement, so with the types swapped neither reset runs.
    pools->NotifyDestroyingParent(traffic, Type::MultModeCar);
    pools->NotifyDestroyingParent(rival, Type::TrafficVehicle);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ObjectsPoolTest, ReturningToATypeWithoutAPoolIsReportedAndChangesNothing) {
    AddRow(Type::BonusCoin, 1, 1);
    pools->FillPools();
    GameObject* parent = Make("Parent");
    GameObject* stray = Make("StrayCoin", parent);
    // No pool exists for Checkpoint, so the call stops at the error: the stray keeps its parent
    // and stays active.
    pools->NotifyDestroyingParent(stray, Type::Checkpoint);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "ERROR - NO OBJECTS FOUND IN POOL Of Name>>> StrayCoin"));
    EXPECT_TRUE(stray->activeSelf());
    EXPECT_EQ(stray->transform()->parent(), parent->transform());
    // A pool that does not hold the object still detaches and deactivates it.
    pools->NotifyDestroyingParent(stray, Type::BonusCoin);
    EXPECT_FALSE(stray->activeSelf());
    EXPECT_EQ(stray->transform()->parent(), nullptr);
    // The pool's own coin was never handed out, and returning an object the pool does not hold
    // must not change its entry.
    EXPECT_EQ(UsedCount(Type::BonusCoin), 0);
}

TEST_F(ObjectsPoolTest, EffectRequestsPassTheirPlacementOn) {
    AddRow(Type::Smoke, 1, 1);
    AddRow(Type::Sparks, 1, 1);
    AddRow(Type::PickupCoins, 1, 1);
    pools->FillPools();
    Transform* car = Make("Car")->transform();
    struct Case {
        Type type;
        Vector3 offset;
        Vector3 passed;
    };
    // Smoke is raised by 1 on y when it is attached to a transform, so {1, 2, 3} arrives as {1, 3,
    // 3}. Sparks and PickupCoins receive the offset unchanged.
    for (const Case& c :
         {Case{Type::Smoke, {0, 0, 0}, {0, 1, 0}}, Case{Type::Smoke, {1, 2, 3}, {1, 3, 3}},
          Case{Type::Sparks, {0, 0, 0}, {0, 0, 0}}, Case{Type::PickupCoins, {0, 1, 1.7f}, {0, 1, 1.7f}}}) {
        SCOPED_TRACE(ObjectsPool::ObjectTypeName(c.type));
        // PickupCoins carries no effect component from the pool; its template would.
        GameObject* effectObject = pools->PoolByType(c.type)->Objects()[0].Object();
        EffectActivity* effect = effectObject->GetComponent<EffectActivity>();
        if (!effect) {
            effect = effectObject->AddComponent<EffectActivity>();
            effect->effectType = c.type;
        }
        pools->RequestEffect(car, c.offset, c.type, true);
        EXPECT_TRUE(effectObject->activeSelf());
        ASSERT_TRUE(effect->LastSpawn().has_value());
        EXPECT_EQ(effect->LastSpawn()->SpawnOffset(), c.passed);
        EXPECT_EQ(effect->LastSpawn()->SpawnTransform(), car);
        EXPECT_TRUE(effect->LastSpawn()->ParentToTransform());
        // Returns the copy so that the next case finds it free. Without this the second Smoke case
        // would grow the pool and effectObject would not be the one used.
        pools->EffectFinshed(effectObject);
        EXPECT_FALSE(effectObject->activeSelf());
    }
    GameObject* smoke = pools->PoolByType(Type::Smoke)->Objects()[0].Object();
    // The point form takes neither the smoke lift nor the offset into the spawn point: (4, 5, 6)
    // is passed on as it is.
    pools->RequestEffectInPoint(Vector3(4, 5, 6), Vector3(0, 9, 0), Type::Smoke);
    EXPECT_TRUE(smoke->activeSelf());
    EXPECT_EQ(smoke->GetComponent<EffectActivity>()->LastSpawnPoint(), Vector3(4, 5, 6)) << "no offset applied";
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(ObjectsPoolTest, EffectFinishedWithoutAnEffectComponentIsReported) {
    AddRow(Type::BonusCoin, 1, 1);
    pools->FillPools();
    GameObject* coin = pools->RequestObject(Type::BonusCoin);
    // A coin has no EffectActivity to tell its type, so the call reports an error and leaves the
    // coin active.
    pools->EffectFinshed(coin);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "ERROR - NO OBJECTS FOUND IN POOL Of Name>>> BonusCoin_0_0"));
    EXPECT_TRUE(coin->activeSelf());
}

TEST_F(ObjectsPoolTest, ExplosionWithoutAParentReturnsEverySmokeAndSparkInUse) {
    AddRow(Type::Smoke, 1, 3);
    AddRow(Type::Sparks, 1, 2);
    AddRow(Type::BonusCoin, 1, 2);
    pools->FillPools();
    Transform* car = Make("Car")->transform();
    // Attached and unattached requests are mixed because a return without a parent must collect
    // both kinds.
    pools->RequestEffect(car, Vector3::zero(), Type::Smoke, true);
    pools->RequestEffect(car, Vector3::zero(), Type::Smoke, false);
    pools->RequestEffect(car, Vector3::zero(), Type::Sparks, false);
    GameObject* coin = pools->RequestObject(Type::BonusCoin);
    ASSERT_EQ(UsedCount(Type::Smoke), 2);
    ASSERT_EQ(UsedCount(Type::Sparks), 1);
    pools->NotifyDestroyingExplosion(nullptr);
    for (Type type : {Type::Smoke, Type::Sparks}) {
        EXPECT_EQ(UsedCount(type), 0);
        // Goes over the whole pool, including the copies that were never requested, which must
        // still be inactive and without a parent.
        for (const Pool::PoolObject& e : pools->PoolByType(type)->Objects()) {
            EXPECT_FALSE(e.Object()->activeSelf());
            EXPECT_EQ(e.Object()->transform()->parent(), nullptr);
        }
    }
    EXPECT_TRUE(coin->activeSelf());
    // Coins are outside the reach of an explosion, so the requested one stays in use.
    EXPECT_EQ(UsedCount(Type::BonusCoin), 1);
}

TEST_F(ObjectsPoolTest, ExplosionWithAParentReturnsOnlyTheSmokeAttachedToIt) {
    AddRow(Type::Smoke, 1, 3);
    AddRow(Type::Sparks, 1, 1);
    pools->FillPools();
    Transform* vehicle = Make("Vehicle")->transform();
    Transform* other = Make("OtherVehicle")->transform();
    // An ordinary child that belongs to no pool. It checks that the sweep over the vehicle's
    // children leaves other objects attached.
    Transform* wheel = Make("Wheel", vehicle->gameObject())->transform();
    std::vector<GameObject*> smoke;
    // GetUnusedObject is followed by SetActive and SetParent here, so the test controls the parent
    // itself rather than going through an effect.
    for (int i = 0; i < 3; ++i) smoke.push_back(pools->GetUnusedObject(Type::Smoke));
    GameObject* sparks = pools->GetUnusedObject(Type::Sparks);
    for (GameObject* g : {smoke[0], smoke[1], sparks}) {
        g->SetActive(true);
        g->transform()->SetParent(vehicle);
    }
    smoke[2]->SetActive(true);
    smoke[2]->transform()->SetParent(other);
    pools->NotifyDestroyingExplosion(vehicle);
    for (GameObject* g : {smoke[0], smoke[1]}) {
        EXPECT_FALSE(g->activeSelf());
        EXPECT_EQ(g->transform()->parent(), nullptr);
        EXPECT_TRUE(IsFree(Type::Smoke, g));
    }
    EXPECT_TRUE(smoke[2]->activeSelf()) << "attached elsewhere";
    EXPECT_EQ(smoke[2]->transform()->parent(), other);
    EXPECT_EQ(sparks->transform()->parent(), vehicle);
    EXPECT_EQ(wheel->parent(), vehicle);
    // The wheel and the sparks remain: four children minus the two returned smokes.
    EXPECT_EQ(vehicle->childCount(), 2);
}

TEST_F(ObjectsPoolTest, DestroyingElementsEmptiesThePoolsAndRefillingStartsNamesAgain) {
    AddRow(Type::BonusCoin, 1, 2);
    AddRow(Type::Checkpoint, 2, 1);
    pools->FillPools();
    // Handles turn false once their object is gone, whereas raw pointers could not be examined
    // after the destruction.
    std::vector<Handle<GameObject>> old;
    for (Type type : {Type::BonusCoin, Type::Checkpoint})
        for (const Pool::PoolObject& e : pools->PoolByType(type)->Objects()) old.emplace_back(e.Object());
    // One coin is in use, so the clean-up has to cover handed-out copies as well as free ones.
    pools->RequestObject(Type::BonusCoin);
    pools->DestroyPoolElements();
    // The entries are dropped at once, while the objects themselves are checked after a frame has
    // passed.
    EXPECT_EQ(pools->PoolByType(Type::BonusCoin)->Count(), 0);
    Frames(1);
    for (const Handle<GameObject>& h : old) EXPECT_FALSE(h);
    pools->AddNewItems();
    // Numbering starts again at 0 after a refill; without that the coins would be numbers 2 and 3.
    EXPECT_EQ(Names(Type::BonusCoin), (std::vector<std::string>{"BonusCoin_0_0", "BonusCoin_1_0"}));
    EXPECT_EQ(Names(Type::Checkpoint), (std::vector<std::string>{"Checkpoint_0_0", "Checkpoint_1_1"}));
}

TEST_F(ObjectsPoolTest, SecondRowForATypeIsIgnoredWithAnError) {
    AddRow(Type::BonusCoin, 1, 2);
    AddRow(Type::BonusCoin, 1, 5);
    pools->FillPools();
    // The first row wins: 2 copies, not 5 and not the sum of 7.
    EXPECT_EQ(pools->PoolByType(Type::BonusCoin)->Count(), 2);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "ObjectsPool: second pool row for BonusCoin ignored"));
}

TEST_F(ObjectsPoolTest, PrefabLookupsUseTheFirstRowAndStayInRange) {
    AddRow(Type::Smoke, 2, 1);
    // FillPools is not called in this test, so these lookups have to work from poolList alone.
    EXPECT_EQ(pools->ObjectTypePrefabNumber(Type::Smoke), 2);
    EXPECT_TRUE(pools->IsObjectPrefabAvailable(Type::Smoke));
    EXPECT_FALSE(pools->IsObjectPrefabAvailable(Type::Sparks));
    EXPECT_EQ(pools->ObjectTypeToPrefab(Type::Smoke, 1), pools->poolList[0].obj_Prefab[1].Get());
    // Two templates make 0 and 1 the valid indices; index 2 gives null instead of reading past the
    // row.
    EXPECT_EQ(pools->ObjectTypeToPrefab(Type::Smoke, 2), nullptr);
    EXPECT_EQ(pools->ObjectTypeToPrefab(Type::Sparks, 0), nullptr);
    EXPECT_TRUE(ObjectsPool::IsABonus(Type::BonusCoin));
    EXPECT_FALSE(ObjectsPool::IsABonus(Type::PickupCoins));
}

TEST_F(ObjectsPoolTest, TheManagerIsASingletonThatSurvivesScenes) {
    EXPECT_EQ(ObjectsPool::Instance(), pools);
    GameObject* holder = Make("Holder");
    // The holder is inactive while the component is added and its flag set, so the flag is in
    // place before activation.
    holder->SetActive(false);
    auto* second = holder->AddComponent<ObjectsPool>();
    second->dontDestroyOnLoad = true;
    holder->SetActive(true);
    Frames(1);
    // Just the duplicate component is removed. The holder survives, and the pointer in second must
    // not be used from here on.
    EXPECT_EQ(holder->GetComponent<ObjectsPool>(), nullptr);
    EXPECT_EQ(ObjectsPool::Instance(), pools);
}

TEST_F(ObjectsPoolTest, RequestsAndReturnsAllocateNothingOnceWarm) {
    // Plain vehicles, because building journal strings would allocate and spoil the count.
    AddRow(Type::TrafficVehicle, 2, 1, false);
    AddRow(Type::MultModeCar, 1, 1, false);
    AddRow(Type::Smoke, 1, 4);
    AddRow(Type::Sparks, 1, 2);
    pools->FillPools();
    GameObject* rival = pools->RequestObject(Type::MultModeCar);
    Transform* vehicleParent = Make("Road")->transform();
    // Each round gives back what it takes. At most one car, two smokes and one spark are out at a
    // time, within the 2, 4 and 2 copies prepared, so no pool grows while allocations are counted.
    auto cycle = [&] {
        GameObject* car = pools->RequestObject(Type::TrafficVehicle);
        car->transform()->SetParent(vehicleParent);
        pools->RequestEffect(car->transform(), Vector3::zero(), Type::Smoke, true);
        GameObject* smoke = pools->GetUnusedObject(Type::Smoke);
        smoke->SetActive(true);
        smoke->transform()->SetParent(car->transform());
        pools->RequestEffectInPoint(Vector3::one(), Vector3::zero(), Type::Sparks);
        pools->NotifyDestroyingExplosion(car->transform());
        pools->NotifyDestroyingParent(car, Type::TrafficVehicle);
        // Collects the spark and any smoke that was not a child of the car; left in use, they
        // would exhaust the pools after a few rounds.
        pools->NotifyDestroyingExplosion(nullptr);
        pools->NotifyDestroyingParent(rival, Type::MultModeCar);
        // The single rival must be returned before it is requested again, or this would add a
        // second copy.
        rival = pools->RequestObject(Type::MultModeCar);
    };
    // Warm: every car has had a child once (the engine keeps each transform's child list).
    for (int i = 0; i < 12; ++i) cycle();
    Frames(2);
    // Counting starts when this object is built, so it has to come after the warm-up rounds and
    // the settling frames.
    testsupport::AllocationScope scope;
    for (int i = 0; i < 3; ++i) cycle();
    EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace pooltest

/*
 * Checks the spawner that fills the road ahead of the player with traffic, coins, checkpoints and
 * timer sheets. Each table row holds its next due distance; FixedUpdate compares it with the
 * player's position, picks among the due rows and places pooled objects about 200 m ahead, while
 * Update takes back those no longer wanted. Placed objects stand in the opponents list until they
 * return to their pool. The tests move the player by hand and call these methods directly, running
 * whole frames where the master clock matters. NewRace swaps the table, so that one spawner serves
 * many cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/ObjectsPool.h"
#include "game/foundation/Pool.h"
#include "game/foundation/TimeManager.h"
#include "game/frontend/GameSettings.h"
#include "game/multi/MultiModeUI.h"
#include "game/multi/RivalCar.h"
#include "game/race/Configurations.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/OpponentMovement.h"
#include "game/race/PlayerMovement.h"
#include "game/race/SpawnManager.h"
#include "game/race/SpawnableObjectClass.h"
#include "game/race/SpawnableObjectType.h"
#include "support/AllocationCounter.h"
#include "TrafficRaceScene.h"

namespace spawntest {

using namespace engine;
using game::GameMode;
using game::ObjectsPool;
using game::OpponentMovement;
using game::SpawnableObjectClass;
using game::SpawnableObjectType;
using game::SpawnManager;
using Type = ObjectsPool::ObjectType;

// Turns km/h into m/s: 150 km/h is about 41.67 m/s.
constexpr float KMH = 0.2777778f;

// What a placed coin line or timer sheet is told, standing in for the pickup code.
class SpawnLaneRecorder : public MonoBehaviour {
public:
    void ResetBonus(int lane) {
        bonusLane = lane;
        ++resets;
    }
    void ResetSheet(int lane) {
        sheetLane = lane;
        ++resets;
    }
    // -1 means that no lane was told, since 0 is a real lane.
    int bonusLane = -1;
    int sheetLane = -1;
    // Counts both messages, so a coin told its lane twice shows up as 2.
    int resets = 0;
};

// The spawner's messages reach the recorder through these two handlers; without them both lanes
// would stay at -1.
TR_REGISTER_TYPE(SpawnLaneRecorder, MonoBehaviour) {
    t.Handler<&SpawnLaneRecorder::ResetBonus>(game::msg::ResetBonus);
    t.Handler<&SpawnLaneRecorder::ResetSheet>(game::msg::ResetSheet);
}

// The same distance fills the start and end limits, so the interval has no spread and no change
// over the race. That lets the tests name exact due positions.
SpawnableObjectClass Row(Type type, int priority, float distance, bool always = false) {
    SpawnableObjectClass row(type, priority, distance, distance, distance, distance);
    row.alwaysSpawn = always;
    return row;
}

// The traffic scene without a physics world, pools of simple boxes and a spawner built from the
// rows each test gives it.
class SpawnManagerTest : public racetest::TrafficRaceScene {
protected:
    SpawnManagerTest() : TrafficRaceScene(false) {
        AddRow(Type::TrafficVehicle, VehicleTemplate(), 30);
        // The pool sizes matter to some tests: a coin line takes five of the 60 coins, and the
        // steady race must get by without growing a pool.
        AddRow(Type::BonusCoin, BoxTemplate("Coin", true, true), 60);
        AddRow(Type::Checkpoint, BoxTemplate("Checkpoint", true, false), 8);
        AddRow(Type::RoadTimerSheet, BoxTemplate("Sheet", true, true), 4);
        // The one template without a body, used to show that the removal pass leaves such objects
        // alone.
        AddRow(Type::PickupCoins, BoxTemplate("Loose", false, false), 4);
        GameObject* rival = BoxTemplate("Rival", true, false);
        rival->AddComponent<game::RivalCar>();
        AddRow(Type::MultModeCar, rival, 2);
        pools->FillPools();
    }
    ~SpawnManagerTest() override {
        // The bets and the chosen multi-mode bet are global, and tests overwrite them, so they are
        // put back for whatever runs next.
        game::Configurations::Reload();
        game::MultiModeUI::multGameMode = 0;
    }

    GameObject* BoxTemplate(const std::string& name, bool body, bool recorder) {
        GameObject* t = MakeTemplate(name);
        auto* box = t->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        if (body) t->AddComponent<Rigidbody>()->SetIsKinematic(true);
        if (recorder) t->AddComponent<SpawnLaneRecorder>();
        t->AddComponent<SpawnableObjectType>();
        return t;
    }
    SpawnManager* MakeSpawner(std::vector<SpawnableObjectClass> rows) {
        // The sheet row is handed over apart from the table: it is the row a time trial adds at
        // its start.
        return TrafficRaceScene::MakeSpawner(std::move(rows), Row(Type::RoadTimerSheet, 3, 250.0f));
    }
    // Replaces the table of the running spawner and starts a new race with it.
    void NewRace(std::vector<SpawnableObjectClass> rows) {
        // The order matters. OnGameover gives back the old race's objects, then the table is
        // swapped, and UpdateTrafficDataByPlayerLevel takes a fresh backup of the traffic
        // distances. OnStartGame writes that backup into the traffic row, so skipping the third
        // call would bring the previous table's distances back.
        spawner->OnGameover();
        spawner->objectsToSpawn = std::move(rows);
        spawner->UpdateTrafficDataByPlayerLevel();
        spawner->OnStartGame();
    }

    // Runs the schedule once without a frame. Update is not called, so nothing is removed between
    // steps and the counts of placed objects can only grow.
    void Step() { spawner->FixedUpdate(); }

    // An entry whose object was destroyed gives null and is passed over.
    int Placed(Type type) const {
        int n = 0;
        for (const auto& entry : spawner->opponents)
            if (GameObject* g = entry.Get()) n += g->GetComponent<SpawnableObjectType>()->type == type ? 1 : 0;
        return n;
    }
    std::vector<GameObject*> PlacedObjects(Type type) const {
        std::vector<GameObject*> out;
        for (const auto& entry : spawner->opponents)
            if (GameObject* g = entry.Get())
                if (g->GetComponent<SpawnableObjectType>()->type == type) out.push_back(g);
        return out;
    }
    bool Listed(GameObject* object) const {
        return std::any_of(spawner->opponents.begin(), spawner->opponents.end(),
                           [object](const Handle<GameObject>& h) { return h.Get() == object; });
    }
    // One object of the type, placed by the spawner and then put exactly at (x, y, z).
    GameObject* PlaceAt(Type type, const Vector3& p, int lane = 1) {
        // The row is made for this call and stays outside the spawner's table, so no schedule
        // changes. The new object is the last entry of the list, and it stays listed after being
        // moved, as the removal and clearing tests need.
        spawner->SpawnObject(Row(type, 0, 0.0f), 1, 0.0f, lane, Vector3::zero());
        GameObject* g = spawner->opponents.back().Get();
        if (auto* body = g->GetComponent<Rigidbody>())
            body->SetPosition(p);
        else
            g->transform()->SetPosition(p);
        return g;
    }

};

// ---- records ----

TEST_F(SpawnManagerTest, RowsStartUnscheduledExceptTheBareRecord) {
    // The bare record starts at distance 0, whereas a row built with distances starts at -1, the
    // mark for not yet scheduled, to which Reset returns.
    SpawnableObjectClass bare;
    EXPECT_EQ(bare.newObjectDistance, 0.0f);
    EXPECT_EQ(bare.priority, 0);
    EXPECT_EQ(bare.type, Type::BonusCoin);
    EXPECT_FALSE(bare.alwaysSpawn);

    SpawnableObjectClass row(Type::Checkpoint, 3, 1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(row.NextSpawnObjectDistance(), -1.0f);
    EXPECT_EQ(row.type, Type::Checkpoint);
    EXPECT_EQ(row.priority, 3);
    EXPECT_EQ(row.startMinSpawnDistance, 1.0f);
    EXPECT_EQ(row.startMaxSpawnDistance, 2.0f);
    EXPECT_EQ(row.endMinSpawnDistance, 3.0f);
    EXPECT_EQ(row.endMaxSpawnDistance, 4.0f);
    row.SetNextSpawnObjectDistance(42.0f);
    EXPECT_EQ(row.newObjectDistance, 42.0f);
    row.Reset();
    EXPECT_EQ(row.newObjectDistance, -1.0f);
}

TEST_F(SpawnManagerTest, CreationBacksUpTheTrafficRowAndFreesEveryLane) {
    // The traffic row stands second and has four different distances, so a wrong index or a
    // mixed-up order in the backup would show.
    SpawnableObjectClass traffic(Type::TrafficVehicle, 1, 40.0f, 45.0f, 60.0f, 65.0f);
    MakeSpawner({Row(Type::BonusCoin, 0, 100.0f), traffic, Row(Type::Checkpoint, 0, 5.0f)});
    spawner->checkpointDistance = 1234;  // read at creation already: the default applies there
    EXPECT_EQ(spawner->vehicleTrafficIndex, 1);
    EXPECT_EQ(spawner->backupTrafficValues, (std::array<float, 4>{40.0f, 45.0f, 60.0f, 65.0f}));
    EXPECT_EQ(spawner->objectsToSpawn[2].endMinSpawnDistance, 100000.0f);
    EXPECT_EQ(spawner->objectsToSpawn[2].newObjectDistance, -1.0f);
    EXPECT_EQ(spawner->objectsToSpawn[0].endMinSpawnDistance, 100.0f) << "other rows untouched";
    for (float lane : spawner->freeLanes) EXPECT_EQ(lane, -1.0f);
    EXPECT_FALSE(spawner->started);
    EXPECT_TRUE(spawner->opponents.empty());
    EXPECT_TRUE(spawner->LaneIsFree(0));
}

// ---- the schedule ----

TEST_F(SpawnManagerTest, FirstObjectOfARowIsDueOneMetreBeforeItsInterval) {
    MakeSpawner({});
    struct Case {
        Type type;
        float interval;
        int placed;
        float firstAhead;  // m from the player to the first object
        float spacing;
    };
    // Objects land 200 m ahead plus one spacing, so coins 5 m apart begin at 205. A vehicle has no
    // spacing but is carried on by one physics step at 150 km/h, about 0.83 m when a step is 0.02
    // s.
    const Case cases[] = {
        {Type::BonusCoin, 300.0f, 5, 205.0f, 5.0f},
        {Type::TrafficVehicle, 300.0f, 1, 200.0f + 150.0f * KMH * Time::fixedDeltaTime(), 0.0f},
        {Type::TrafficVehicle, 180.0f, 1, 200.0f + 150.0f * KMH * Time::fixedDeltaTime(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ObjectsPool::ObjectTypeName(c.type)) + " every " + std::to_string(c.interval));
        NewRace({Row(c.type, 0, c.interval)});
        SetPlayerZ(20.0f);
        Step();
        // The first due point counts from 0, not from the player's 20 m: an interval of 300 is due
        // at 299. Nothing comes at 298.9; at 299 the five coins lie at 504, 509 and so on to 524,
        // and the next line is due at 599.
        EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].newObjectDistance, c.interval - 1.0f);
        SetPlayerZ(c.interval - 1.1f);
        Step();
        EXPECT_EQ(Placed(c.type), 0);
        SetPlayerZ(c.interval - 1.0f);
        Step();
        std::vector<GameObject*> placed = PlacedObjects(c.type);
        ASSERT_EQ(static_cast<int>(placed.size()), c.placed);
        for (size_t i = 0; i < placed.size(); ++i) {
            Vector3 p = placed[i]->transform()->position();
            EXPECT_NEAR(p.z, c.interval - 1.0f + c.firstAhead + c.spacing * static_cast<float>(i), 1e-3f) << i;
        }
        EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].newObjectDistance, 2.0f * c.interval - 1.0f);
        EXPECT_FLOAT_EQ(spawner->lastPositionSpawn, c.interval - 1.0f);
    }
}

TEST_F(SpawnManagerTest, FirstCheckpointLiesOneIntervalBeyondWhereTheScheduleFirstRan) {
    MakeSpawner({});
    struct Case {
        GameMode mode;
        int32_t checkpointDistance;
        std::vector<int32_t> bets;  // race lengths of the multi-mode bets
        float interval;
        const char* warning;  // expected warning, or none
    };
    const Case cases[] = {
        {GameMode::Single, 1000, {}, 1000.0f, nullptr},
        {GameMode::TimeTrial, 700, {3000}, 700.0f, nullptr},
        {GameMode::Multi, 100000, {1000}, 1000.0f, "Current Distance in KM 1000"},
        {GameMode::Multi, 100000, {500, 2000}, 2000.0f, "Current Distance in KM 2000"},
        // No race length for the selected bet: the ordinary interval instead of one every step.
        {GameMode::Multi, 5000, {}, 5000.0f, "Current Distance in KM 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + std::to_string(c.interval));
        // Cleared for each case, since a warning left from the case before would upset the count
        // of zero.
        log().Clear();
        core->gameMode = c.mode;
        game::Configurations::Instance().bets.clear();
        for (int32_t distance : c.bets) {
            game::Configurations::WorldBetInfo bet;
            bet.distance = distance;
            game::Configurations::Instance().bets.push_back(bet);
        }
        // Picks the last bet: with lengths 500 and 2000 the index is 1 and the interval 2000.
        // Without bets it is -1, no length is found, and the interval falls back to
        // checkpointDistance.
        game::MultiModeUI::multGameMode = static_cast<int32_t>(c.bets.size()) - 1;
        spawner->checkpointDistance = c.checkpointDistance;
        NewRace({Row(Type::Checkpoint, 0, 5.0f)});
        // RaceStarted replaces the row's own 5 m with the interval of the mode, in all four
        // limits.
        spawner->RaceStarted();
        const SpawnableObjectClass& row = spawner->objectsToSpawn[0];
        EXPECT_EQ(row.startMinSpawnDistance, c.interval);
        EXPECT_EQ(row.startMaxSpawnDistance, c.interval);
        EXPECT_EQ(row.endMinSpawnDistance, c.interval);
        EXPECT_EQ(row.endMaxSpawnDistance, c.interval);
        if (c.warning)
            EXPECT_TRUE(log().Contains(LogLevel::Warning, c.warning));
        else
            EXPECT_EQ(log().Count(LogLevel::Warning), 0);

        SetPlayerZ(37.0f);
        Step();
        // Unlike other rows, a checkpoint counts from where the player was when the schedule first
        // ran. With 1000 m and the player at 37 it is due at 837, because it is placed 200 m ahead
        // and must lie at 1037. The next is due at 1837.
        EXPECT_FLOAT_EQ(spawner->NextCheckpointPosition(), 37.0f + c.interval - 200.0f);
        SetPlayerZ(37.0f + c.interval - 200.5f);
        Step();
        EXPECT_EQ(Placed(Type::Checkpoint), 0);
        SetPlayerZ(37.0f + c.interval - 200.0f);
        Step();
        std::vector<GameObject*> placed = PlacedObjects(Type::Checkpoint);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_NEAR(placed[0]->transform()->position().z, 37.0f + c.interval, 1e-3f);
        EXPECT_FLOAT_EQ(spawner->NextCheckpointPosition(), 37.0f + 2.0f * c.interval - 200.0f);
    }
}

// Checkpoint positions of one race: the player drives on and each placed checkpoint is noted.
TEST_F(SpawnManagerTest, TimeTrialCheckpointsGrowApartByTheFactorAndEachRaceStartsAfresh) {
    MakeSpawner({});
    struct Case {
        const char* name;
        GameMode mode;
        float growth;
        std::vector<float> checkpoints;  // z of the first three, the schedule starting at 0
    };
    // Each gap is the one before times the growth: doubling gives gaps of 1000, 2000 and 4000, so
    // checkpoints at 1000, 3000 and 7000.
    const Case cases[] = {
        {"time trial doubling", GameMode::TimeTrial, 2.0f, {1000.0f, 3000.0f, 7000.0f}},
        {"time trial even", GameMode::TimeTrial, 1.0f, {1000.0f, 2000.0f, 3000.0f}},
        {"single ignores the growth", GameMode::Single, 2.0f, {1000.0f, 2000.0f, 3000.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core->gameMode = c.mode;
        spawner->checkpointDistance = 1000;
        spawner->timeTrialCheckpointGrowth = c.growth;
        for (int race = 0; race < 2; ++race) {  // the second race must not inherit the grown spacing
            SCOPED_TRACE(race);
            NewRace({Row(Type::Checkpoint, 0, 5.0f)});
            spawner->RaceStarted();
            std::vector<float> seen;
            // The due points, 800, 2800 and 6800 in the doubling case, are multiples of the 10 m
            // step, so none is overshot. 8000 m leaves room for the third.
            for (float z = 0.0f; z < 8000.0f && seen.size() < c.checkpoints.size(); z += 10.0f) {
                SetPlayerZ(z);
                Step();
                std::vector<GameObject*> placed = PlacedObjects(Type::Checkpoint);
                // A longer list means a new checkpoint, and the newest is last, so its position is
                // noted once.
                if (placed.size() > seen.size()) seen.push_back(placed.back()->transform()->position().z);
            }
            ASSERT_EQ(seen.size(), c.checkpoints.size());
            for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.checkpoints[i], 1e-2f) << i;
        }
    }
}

TEST_F(SpawnManagerTest, CheckpointsIgnoreTheSpacingRule) {
    MakeSpawner({Row(Type::Checkpoint, 9, 1000.0f), Row(Type::TrafficVehicle, 0, 500.0f)});
    spawner->OnStartGame();
    // A race starts with the last spawn position at 80, so ordinary rows have to wait until the
    // player is more than 15 m beyond it, past 95.
    SetPlayerZ(50.0f);  // within 15 m of the start spawn position: no traffic may be chosen
    // Both rows are made due at once. The checkpoint has the worse priority, 9 against 0, and
    // still comes, so the spacing rule and not the contest keeps the traffic away.
    spawner->objectsToSpawn[0].newObjectDistance = 50.0f;
    spawner->objectsToSpawn[1].newObjectDistance = 50.0f;
    Step();
    EXPECT_EQ(Placed(Type::Checkpoint), 1);
    EXPECT_EQ(Placed(Type::TrafficVehicle), 0);
}

TEST_F(SpawnManagerTest, PriorityContestLowerNumberWinsEqualGoesToTheEarlierRowLoserIsDropped) {
    MakeSpawner({});
    struct Case {
        Type first;
        int firstPriority;
        Type second;
        int secondPriority;
        Type winner;
    };
    const Case cases[] = {
        {Type::TrafficVehicle, 2, Type::BonusCoin, 1, Type::BonusCoin},
        {Type::TrafficVehicle, 1, Type::BonusCoin, 2, Type::TrafficVehicle},
        {Type::TrafficVehicle, 1, Type::BonusCoin, 1, Type::TrafficVehicle},
        {Type::BonusCoin, 4, Type::TrafficVehicle, 4, Type::BonusCoin},
        {Type::BonusCoin, 0, Type::TrafficVehicle, 998, Type::BonusCoin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstPriority) + " vs " + std::to_string(c.secondPriority));
        NewRace({Row(c.first, c.firstPriority, 500.0f), Row(c.second, c.secondPriority, 500.0f)});
        Type loser = c.winner == c.first ? c.second : c.first;
        // Both rows are set due at the same point, which forces the contest that different
        // intervals might never bring about.
        spawner->objectsToSpawn[0].newObjectDistance = 1000.0f;
        spawner->objectsToSpawn[1].newObjectDistance = 1000.0f;
        SetPlayerZ(1000.0f);
        Step();
        EXPECT_GT(Placed(c.winner), 0);
        EXPECT_EQ(Placed(loser), 0);
        // Winner and loser alike move on by their 500 m interval. The loser is not kept waiting in
        // wantToSpawn.
        EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].newObjectDistance, 1500.0f);
        EXPECT_FLOAT_EQ(spawner->objectsToSpawn[1].newObjectDistance, 1500.0f);
        // The loser waits for its next interval rather than coming next.
        for (float z : {1020.0f, 1100.0f, 1499.0f}) {
            SetPlayerZ(z);
            Step();
        }
        EXPECT_EQ(Placed(loser), 0);
        EXPECT_TRUE(spawner->wantToSpawn.empty());
    }
}

TEST_F(SpawnManagerTest, AlwaysSpawnRowWaitsWhileTheLastVehicleIsStill195MetresAhead) {
    MakeSpawner({Row(Type::BonusCoin, 5, 500.0f, true), Row(Type::TrafficVehicle, 0, 500.0f)});
    spawner->OnStartGame();
    SetPlayerZ(1000.0f);
    OpponentMovement* last = spawner->SpawnObject(Row(Type::TrafficVehicle, 0, 0.0f), 1, 0.0f, 1, Vector3::zero());
    ASSERT_NE(last, nullptr);
    const float lastZ = 1200.0f;
    last->OpponentRigidbody()->SetPosition(Vector3(last->transform()->position().x, 0.0f, lastZ));
    // Set by hand, because a direct SpawnObject call does not make its vehicle the last one
    // spawned.
    spawner->lastOpponentSpawn = last;
    // 100 m behind the player, so the 15 m spacing rule is met and the vehicle ahead is the one
    // thing that can hold the row back.
    spawner->lastPositionSpawn = 900.0f;
    spawner->objectsToSpawn[0].newObjectDistance = 1000.0f;
    spawner->objectsToSpawn[1].newObjectDistance = 1000.0f;

    struct Case {
        float aheadOfPlayer;  // m from the player to the last vehicle
        bool spawned;
    };
    // The vehicle stays at 1200 while the player moves up from 1000 to 1005.5. At exactly 195 m
    // the row still waits; it needs less than that.
    const Case cases[] = {{200.0f, false}, {195.5f, false}, {195.0f, false}, {194.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aheadOfPlayer);
        SetPlayerZ(lastZ - c.aheadOfPlayer);
        Step();
        EXPECT_EQ(Placed(Type::BonusCoin), c.spawned ? 5 : 0);
        // The count of one is the vehicle placed by hand above. The traffic row has the better
        // priority 0, yet it gets no turn while the coin row is held.
        EXPECT_EQ(Placed(Type::TrafficVehicle), 1) << "the held row blocks every other row";
        EXPECT_EQ(spawner->spawnDelayed, SpawnManager::NO_ROW);
        if (c.spawned)
            EXPECT_TRUE(spawner->wantToSpawn.empty());
        else
            EXPECT_EQ(spawner->wantToSpawn, std::vector<int32_t>{0}) << "retried in the next step";
    }
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[1].newObjectDistance, 1500.0f) << "the blocked traffic row was dropped";
    EXPECT_EQ(spawner->lastOpponentSpawn.Get(), nullptr) << "a coin line is no vehicle";
}

// Traffic and coin lines the car keeps pace with are never passed: a row due while its pool
// lacks the objects is left out, so the road does not fill up and the pool does not grow.
TEST_F(SpawnManagerTest, ARowDueWhileItsPoolLacksTheObjectsIsLeftOutAndThePoolKeepsItsSize) {
    struct Case {
        const char* name;
        Type held;       // the pool whose objects are taken out
        int leftFree;    // of them
        bool placed;     // whether the held row's objects come
    };
    // A coin line needs five free coins at once, so four are as good as none; a vehicle needs just
    // one.
    const Case cases[] = {
        {"every vehicle out", Type::TrafficVehicle, 0, false},
        {"one vehicle free", Type::TrafficVehicle, 1, true},
        {"four coins free for a line of five", Type::BonusCoin, 4, false},
        {"five coins free", Type::BonusCoin, 5, true},
    };
    MakeSpawner({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Type other = c.held == Type::TrafficVehicle ? Type::BonusCoin : Type::TrafficVehicle;
        // The held row wins the contest and always spawns; the other row comes only without it.
        NewRace({Row(c.held, 0, 500.0f, true), Row(other, 1, 500.0f)});
        game::Pool* pool = pools->PoolByType(c.held);
        const int size = pool->Count();
        // Takes objects out past the spawner, so they are missing from the pool without being in
        // its list.
        std::vector<GameObject*> out;
        while (pool->FreeCount() > c.leftFree) out.push_back(pools->RequestObject(c.held));
        spawner->objectsToSpawn[0].newObjectDistance = 1000.0f;
        spawner->objectsToSpawn[1].newObjectDistance = 1000.0f;
        SetPlayerZ(1000.0f);
        Step();
        // The held row would win the contest, so its absence can only come from the pool check,
        // and the other row then gets the place.
        EXPECT_EQ(Placed(c.held) > 0, c.placed);
        EXPECT_EQ(Placed(other) > 0, !c.placed) << "a row left out gives way to the next";
        EXPECT_EQ(pool->Count(), size) << "the pool did not grow";
        EXPECT_EQ(spawner->spawnDelayed, SpawnManager::NO_ROW);
        EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].newObjectDistance, 1500.0f) << "it comes again at its next interval";
        // The spawner does not know these objects, so they are given back here. What it placed
        // itself goes back through OnGameover in the next NewRace.
        for (GameObject* g : out) pools->NotifyDestroyingParent(g, c.held);
    }
}

TEST_F(SpawnManagerTest, NothingIsScheduledBeforeTheRaceStarts) {
    MakeSpawner({Row(Type::TrafficVehicle, 0, 100.0f), Row(Type::Checkpoint, 0, 100.0f)});
    // OnStartGame is never called, so even a drive far beyond both 100 m rows must leave the due
    // distances at -1.
    for (float z : {0.0f, 500.0f, 5000.0f}) {
        SetPlayerZ(z);
        Step();
    }
    EXPECT_TRUE(spawner->opponents.empty());
    EXPECT_EQ(spawner->objectsToSpawn[0].newObjectDistance, -1.0f);
    EXPECT_EQ(spawner->NextCheckpointPosition(), -1.0f);
}

TEST_F(SpawnManagerTest, MissingPlayerIsFoundByTagAtTheNextStep) {
    MakeSpawner({Row(Type::TrafficVehicle, 0, 100.0f)});
    // Clears the reference the scene gave, so that the step has to look for the car itself.
    spawner->player = nullptr;
    spawner->OnStartGame();
    SetPlayerZ(300.0f);
    Step();
    EXPECT_EQ(spawner->player.Get(), car);
}

// ---- lanes ----

TEST_F(SpawnManagerTest, CoinLineBlocksItsLaneForTwoSecondsOfMasterTime) {
    MakeSpawner({});
    Frames(2);
    SetPlayerZ(100.0f);
    spawner->SpawnObject(Row(Type::BonusCoin, 0, 0.0f), 5, 5.0f, 2, Vector3::zero());
    // freeLanes holds the seconds a lane stays blocked, with values below zero meaning free.
    // Placing the coin line in lane 2 sets that lane to 2.0.
    EXPECT_FLOAT_EQ(spawner->freeLanes[2], 2.0f);
    for (GameObject* coin : PlacedObjects(Type::BonusCoin)) {
        EXPECT_EQ(coin->GetComponent<SpawnLaneRecorder>()->bonusLane, 2);
        EXPECT_EQ(coin->GetComponent<SpawnLaneRecorder>()->resets, 1);
    }

    auto lanesChosen = [this] {
        std::set<int32_t> seen;
        // The lane is drawn at random. With four or five lanes to choose from, 200 draws miss one
        // of them with a vanishingly small chance, so the set shows which lanes can be drawn.
        for (int i = 0; i < 200; ++i) seen.insert(spawner->ChooseFreeLane(false));
        return seen;
    };
    // Sixty frames take about one second off the block, which leaves it near 1.0.
    Frames(60);
    EXPECT_NEAR(spawner->freeLanes[2], 1.0f, 0.05f);
    EXPECT_EQ(lanesChosen(), (std::set<int32_t>{0, 1, 3, 4}));

    time->MasterSource()->Pause();
    const float held = spawner->freeLanes[2];
    Frames(120);
    EXPECT_FLOAT_EQ(spawner->freeLanes[2], held) << "a paused clock holds the block";
    time->MasterSource()->Resume();

    // About 1.1 more seconds of running clock end the block; the 120 paused frames have not
    // counted.
    Frames(66);
    EXPECT_LT(spawner->freeLanes[2], 0.0f);
    EXPECT_EQ(lanesChosen(), (std::set<int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(SpawnManagerTest, ChooseFreeLaneGivesUpDrawingAndTakesTheLaneThatFreesFirst) {
    MakeSpawner({});
    struct Case {
        const char* name;
        std::array<float, 5> freeLanes;
        bool rival;
        int32_t playerPosition;  // index into the player's lane positions
        std::set<int32_t> expected;
    };
    // Player positions run three to a lane, so 7 lies in lane 2, 4 in lane 1 and 1 in lane 0. In
    // the last case lane 1 is free but belongs to the player: the rival takes lane 2, which at 0.5
    // s frees soonest among the others.
    const Case cases[] = {
        {"one free lane", {1.0f, -1.0f, 2.0f, 0.5f, 1.0f}, false, 7, {1}},
        {"the far oncoming lane takes new objects too", {1.0f, 2.0f, 1.5f, 0.5f, -1.0f}, false, 7, {4}},
        {"all blocked: soonest free", {2.0f, 1.5f, 0.25f, 3.0f, 2.0f}, false, 7, {2}},
        {"rival avoids the player's lane", {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f}, true, 7, {0, 1, 3, 4}},
        {"rival, player in lane 0", {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f}, true, 1, {1, 2, 3, 4}},
        {"rival, only the player's lane free", {1.0f, -1.0f, 0.5f, 2.0f, 3.0f}, true, 4, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spawner->freeLanes = c.freeLanes;
        car->currentLane = c.playerPosition;
        std::set<int32_t> seen;
        for (int i = 0; i < 300; ++i) seen.insert(spawner->ChooseFreeLane(c.rival));
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(SpawnManagerTest, TrafficVehiclesAreToldToGiveUpOrToAvoidRoadWorks) {
    MakeSpawner({});
    SetPlayerZ(0.0f);
    std::vector<OpponentMovement*> cars;
    for (int lane : {1, 1, 2}) {
        cars.push_back(spawner->SpawnObject(Row(Type::TrafficVehicle, 0, 0.0f), 1, 0.0f, lane, Vector3::zero()));
        // The flags are given values that differ from the expected ones, so that a call which does
        // nothing cannot pass.
        cars.back()->canChangeLane = true;
        cars.back()->finalTargetLane = 3;
    }
    spawner->SpawnObject(Row(Type::BonusCoin, 0, 0.0f), 5, 5.0f, 1, Vector3::zero());
    // A car that has chosen its target lane is passed over by the pause; the other two lose theirs
    // and go back to -1.
    cars[0]->laneChoosen = true;
    log().Clear();

    spawner->OnPauseChangeLaneUpdate();
    EXPECT_TRUE(cars[0]->canChangeLane) << "its target is chosen already";
    EXPECT_EQ(cars[0]->finalTargetLane, 3);
    for (OpponentMovement* c : {cars[1], cars[2]}) {
        EXPECT_FALSE(c->canChangeLane);
        EXPECT_EQ(c->finalTargetLane, -1);
        EXPECT_FALSE(c->laneChoosen);
    }
    EXPECT_EQ(log().Count(LogLevel::Error), 0) << "coins are not asked";

    cars[2]->laneAlreadyChanged = true;
    // Road works in lane 1 override even the car that had already chosen. The arrow timer may be
    // anything from 0 up to, but not including, arrowChangeLaneTime, so the test checks a range.
    spawner->AvoidLaneForRoadWork(1);
    for (OpponentMovement* c : {cars[0], cars[1]}) {
        EXPECT_TRUE(c->forceChangeLane);
        EXPECT_TRUE(c->canChangeLane);
        EXPECT_FALSE(c->laneAlreadyChanged);
        EXPECT_FALSE(c->laneChoosen);
        EXPECT_GE(c->changeLaneArrowTimer, 0.0f);
        EXPECT_LT(c->changeLaneArrowTimer, c->arrowChangeLaneTime);
    }
    EXPECT_FALSE(cars[2]->canChangeLane) << "another lane: untouched";
    EXPECT_TRUE(cars[2]->laneAlreadyChanged);
}

// ---- placing ----

TEST_F(SpawnManagerTest, ReadyGoTrafficIsFourCars72MetresApartInFreeLanes) {
    MakeSpawner({});
    SetPlayerZ(20.0f);
    spawner->SpawnTrafficRandomly(0.0f, 4, 72.0f);
    std::vector<GameObject*> placed = PlacedObjects(Type::TrafficVehicle);
    ASSERT_EQ(placed.size(), 4u);
    const float reset = 150.0f * KMH * Time::fixedDeltaTime();
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        auto* vehicle = placed[i]->GetComponent<OpponentMovement>();
        Vector3 p = placed[i]->transform()->position();
        // The cars come at about 220.83, 292.83, 364.83 and 436.83: the player's 20 m, 200 m
        // ahead, 72 m per car and one step's travel at 150 km/h.
        EXPECT_NEAR(p.z, 20.0f + 200.0f + 72.0f * static_cast<float>(i) + reset, 1e-3f);
        EXPECT_GE(vehicle->CurrentLane(), 0);
        EXPECT_LE(vehicle->CurrentLane(), 4);
        EXPECT_NEAR(p.x, LaneX(vehicle->CurrentLane()), 1e-4f);
        EXPECT_TRUE(placed[i]->activeSelf());
    }
    // These opening cars do not count as the last vehicle spawned, so they cannot hold back an
    // always-spawn row.
    EXPECT_EQ(spawner->lastOpponentSpawn.Get(), nullptr);
    EXPECT_EQ(spawner->liveOpponents.Count(), 4) << "the cars joined the spawner's list";
}

TEST_F(SpawnManagerTest, PlacedObjectsAreTypedAndToldTheirLane) {
    MakeSpawner({});
    SetPlayerZ(10.0f);
    spawner->SpawnObject(Row(Type::RoadTimerSheet, 0, 0.0f), 1, 0.0f, 3, Vector3(1.0f, 2.0f, 7.0f));
    GameObject* sheet = spawner->opponents.back().Get();
    EXPECT_EQ(sheet->GetComponent<SpawnLaneRecorder>()->sheetLane, 3);
    EXPECT_EQ(sheet->GetComponent<SpawnableObjectType>()->type, Type::RoadTimerSheet);
    // The offset's x and y are used as they are, while its z is added to the spawn point: 10 + 200
    // + 7 = 217.
    EXPECT_EQ(sheet->transform()->position(), Vector3(1.0f, 2.0f, 217.0f));
    EXPECT_EQ(spawner->freeLanes[3], -1.0f) << "only coins block a lane";

    // A pooled object that comes without a type marker gets one.
    GameObject* loose = PlaceAt(Type::PickupCoins, Vector3(0.0f, 0.0f, 50.0f));
    ASSERT_NE(loose->GetComponent<SpawnableObjectType>(), nullptr);
    EXPECT_EQ(loose->GetComponent<SpawnableObjectType>()->type, Type::PickupCoins);

    SpawnManager::SpawnObstacleData obstacle;
    obstacle.obstaclesType = Type::Checkpoint;
    obstacle.selectedLane = 3;
    obstacle.zOffset = 12.0f;
    // An obstacle takes its x from the lane and its z from 10 + 200 + 12 = 222, and it is turned
    // round to face the player. Unlike the sheet above, it blocks its lane for two seconds.
    spawner->SpawnSingleObstacle(obstacle);
    GameObject* placed = spawner->opponents.back().Get();
    EXPECT_NEAR(placed->transform()->position().x, LaneX(3), 1e-4f);
    EXPECT_NEAR(placed->transform()->position().z, 222.0f, 1e-4f);
    EXPECT_NEAR(placed->transform()->eulerAngles().y, 180.0f, 1e-2f);
    EXPECT_EQ(placed->GetComponent<SpawnableObjectType>()->type, Type::Checkpoint);
    EXPECT_FLOAT_EQ(spawner->freeLanes[3], 2.0f);

    SetPlayerZ(345.0f);
    // Makes the player's present position the last spawn position, from which the spacing rule
    // then counts.
    spawner->ForceSpawn();
    EXPECT_FLOAT_EQ(spawner->lastPositionSpawn, 345.0f);
}

TEST_F(SpawnManagerTest, RivalIsPlacedBehindThePlayerOutsideTheSpawnList) {
    MakeSpawner({});
    SetPlayerZ(300.0f);
    GameObject* model = Make("OpponentModel");
    for (int i = 0; i < 30; ++i) {
        // 4 and 15 share no factor, so the steps 0, 4, 8, 12, 1 and on visit all 15 player
        // positions, twice in 30 rounds.
        car->currentLane = (i * 4) % 15;
        spawner->ActivateMulCar(i == 0 ? model : nullptr, nullptr);
        GameObject* rivalObject = nullptr;
        // The rival is kept out of the opponents list, so it is found as the pool's one object in
        // use.
        for (const auto& e : pools->PoolByType(Type::MultModeCar)->Objects())
            if (!e.isFree) rivalObject = e.Object();
        ASSERT_NE(rivalObject, nullptr);
        auto* rival = rivalObject->GetComponent<game::RivalCar>();
        EXPECT_NE(rival->CurrentLane(), car->CurrLaneTraffic()) << i;
        EXPECT_LE(rival->CurrentLane(), 4);
        // The player's 300 m less 10 m; x stays 0 whatever lane was chosen.
        EXPECT_EQ(rivalObject->transform()->position(), Vector3(0.0f, 0.0f, 290.0f));
        EXPECT_EQ(rivalObject->GetComponent<SpawnableObjectType>()->type, Type::MultModeCar);
        EXPECT_FALSE(Listed(rivalObject));
        if (i == 0) {
            EXPECT_EQ(model->transform()->parent(), rivalObject->transform());
        }
        // Given back each round, so that the next search again finds a single object in use and
        // the pool of two is not used up.
        pools->NotifyDestroyingParent(rivalObject, Type::MultModeCar);
    }
}

// ---- removal ----

TEST_F(SpawnManagerTest, RemovalPassTakesBackWhatIsBehindThrownUpOrFarAhead) {
    MakeSpawner({});
    struct Case {
        const char* name;
        Type type;
        float dz;           // object z - player z
        float y;
        float runDistance;  // the player's distance in this run
        float minGap;       // a vehicle's smallest gap to the player so far
        bool removed;
    };
    const float never = std::numeric_limits<float>::max();
    // Each limit is tested from both sides: vehicles go between 7 and 9 m behind, checkpoints
    // between 29 and 31. A vehicle far ahead goes when it is beyond some point between 240 and 260
    // m, the run is long enough and its smallest gap never fell below zero, so one the player has
    // passed stays.
    const Case cases[] = {
        {"car 9 m behind", Type::TrafficVehicle, -9.0f, 0.0f, 0.0f, never, true},
        {"car 7 m behind", Type::TrafficVehicle, -7.0f, 0.0f, 0.0f, never, false},
        {"car thrown up ahead", Type::TrafficVehicle, 50.0f, 10.5f, 0.0f, never, true},
        {"car at 9 m height", Type::TrafficVehicle, 50.0f, 9.0f, 0.0f, never, false},
        {"car far ahead, never reached", Type::TrafficVehicle, 260.0f, 0.0f, 250.0f, 100.0f, true},
        {"car far ahead early in the run", Type::TrafficVehicle, 260.0f, 0.0f, 150.0f, 100.0f, false},
        {"car far ahead after being passed", Type::TrafficVehicle, 260.0f, 0.0f, 250.0f, -3.0f, false},
        {"car 240 m ahead", Type::TrafficVehicle, 240.0f, 0.0f, 250.0f, 100.0f, false},
        {"checkpoint 29 m behind", Type::Checkpoint, -29.0f, 0.0f, 0.0f, never, false},
        {"checkpoint 31 m behind", Type::Checkpoint, -31.0f, 0.0f, 0.0f, never, true},
        {"coin thrown up", Type::BonusCoin, 20.0f, 11.0f, 0.0f, never, true},
        {"no body: stays", Type::PickupCoins, -100.0f, 0.0f, 0.0f, never, false},
    };
    SetPlayerZ(1000.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spawner->DestroyAllObjects();
        car->distance = c.runDistance;
        GameObject* object = PlaceAt(c.type, Vector3(0.0f, c.y, 1000.0f + c.dz));
        if (auto* vehicle = object->GetComponent<OpponentMovement>()) vehicle->minPlayerDistance = c.minGap;
        // Keeps the tested object from being the last entry, which a pass does not reach on its
        // own.
        PlaceAt(Type::Checkpoint, Vector3(0.0f, 0.0f, 1100.0f));  // the last entry waits for a later pass
        // The rotation starts at the first entry and the timer has run out, so this one Update
        // does a pass that looks at the object under test.
        spawner->carCounter = 0;
        spawner->updateTimer = -1.0f;
        spawner->Update();
        EXPECT_EQ(Listed(object), !c.removed);
        EXPECT_EQ(object->activeSelf(), !c.removed);
        // Hidden, unlisted and free in its pool have to go together, or the object would be lost
        // to later spawns.
        EXPECT_EQ(IsFree(c.type, object), c.removed);
        EXPECT_EQ(spawner->opponents.size(), c.removed ? 1u : 2u);
    }
}

TEST_F(SpawnManagerTest, RemovalPassRotatesThroughFourEntriesAndNeverReachesTheLastAlone) {
    MakeSpawner({});
    struct Case {
        int count;
        std::vector<std::vector<int>> remainingAfterPass;
    };
    // Every checkpoint is 100 m behind, so a survivor was not looked at. With six, removing one
    // moves the rest down while the index goes on: 0, 2 and 4 go and 1, 3, 5 stay. The second pass
    // takes nothing, and the third takes 1 and 5 the same way.
    const Case cases[] = {
        {1, {{0}, {0}}},
        {2, {{1}, {1}, {1}}},
        {6, {{1, 3, 5}, {1, 3, 5}, {3}, {3}}},
    };
    SetPlayerZ(1000.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        spawner->DestroyAllObjects();
        spawner->carCounter = 0;
        std::vector<GameObject*> placed;
        for (int i = 0; i < c.count; ++i) placed.push_back(PlaceAt(Type::Checkpoint, Vector3(0.0f, 0.0f, 900.0f)));
        for (size_t pass = 0; pass < c.remainingAfterPass.size(); ++pass) {
            spawner->updateTimer = -1.0f;
            spawner->Update();
            std::vector<int> remaining;
            for (const auto& entry : spawner->opponents)
                remaining.push_back(static_cast<int>(std::find(placed.begin(), placed.end(), entry.Get()) - placed.begin()));
            EXPECT_EQ(remaining, c.remainingAfterPass[pass]) << "pass " << pass;
        }
    }
}

TEST_F(SpawnManagerTest, RemovalPassesRunEveryHundredthOfASecondOfMasterTime) {
    MakeSpawner({});
    Frames(2);
    SetPlayerZ(1000.0f);
    PlaceAt(Type::Checkpoint, Vector3(0.0f, 0.0f, 900.0f));
    PlaceAt(Type::Checkpoint, Vector3(0.0f, 0.0f, 900.0f));
    time->MasterSource()->Pause();
    // Less than one frame's worth is left, so the first frame with a running clock sets off a
    // pass, and 30 paused frames must not.
    spawner->updateTimer = 0.005f;
    Frames(30);
    EXPECT_EQ(spawner->opponents.size(), 2u) << "no pass while the clock is paused";
    time->MasterSource()->Resume();
    Frames(1);
    // One of two goes because a pass does not reach the last entry alone. The timer is then back
    // at 0.01.
    EXPECT_EQ(spawner->opponents.size(), 1u);
    EXPECT_FLOAT_EQ(spawner->updateTimer, 0.01f);
}

// ---- clearing ----

TEST_F(SpawnManagerTest, ResurrectionClearsTrafficButKeepsCoinsAndCheckpoints) {
    MakeSpawner({Row(Type::TrafficVehicle, 0, 500.0f)});
    spawner->OnStartGame();
    SetPlayerZ(500.0f);
    GameObject* traffic = PlaceAt(Type::TrafficVehicle, Vector3(0.0f, 0.0f, 600.0f));
    spawner->SpawnObject(Row(Type::BonusCoin, 0, 0.0f), 5, 5.0f, 2, Vector3::zero());
    GameObject* checkpoint = PlaceAt(Type::Checkpoint, Vector3(0.0f, 0.0f, 650.0f));
    GameObject* sheet = PlaceAt(Type::RoadTimerSheet, Vector3(0.0f, 0.0f, 660.0f));
    std::vector<GameObject*> coins = PlacedObjects(Type::BonusCoin);
    spawner->lastPositionSpawn = 500.0f;

    spawner->PlayerIsResurrected();
    // Coins were placed before the checkpoint, and the lists are compared in order, so clearing
    // must also keep the order of what remains.
    std::vector<GameObject*> expected = coins;
    expected.push_back(checkpoint);
    std::vector<GameObject*> remaining;
    for (const auto& entry : spawner->opponents) remaining.push_back(entry.Get());
    EXPECT_EQ(remaining, expected);
    EXPECT_TRUE(IsFree(Type::TrafficVehicle, traffic));
    EXPECT_TRUE(IsFree(Type::RoadTimerSheet, sheet));
    EXPECT_FALSE(traffic->activeSelf());
    // 80 m beyond the 500 where player and last spawn both stood, the same lead a race start
    // gives.
    EXPECT_FLOAT_EQ(spawner->lastPositionSpawn, 580.0f);

    // No new traffic until the player is 15 m past the moved spawn position.
    spawner->objectsToSpawn[0].newObjectDistance = 590.0f;
    SetPlayerZ(595.0f);
    Step();
    EXPECT_EQ(Placed(Type::TrafficVehicle), 0);
    spawner->objectsToSpawn[0].newObjectDistance = 595.5f;
    SetPlayerZ(595.5f);
    Step();
    EXPECT_EQ(Placed(Type::TrafficVehicle), 1);
}

TEST_F(SpawnManagerTest, GameOverStopsSpawningAndReturnsEverythingStillThere) {
    MakeSpawner({Row(Type::TrafficVehicle, 0, 100.0f)});
    spawner->OnStartGame();
    SetPlayerZ(500.0f);
    GameObject* traffic = PlaceAt(Type::TrafficVehicle, Vector3(0.0f, 0.0f, 600.0f));
    GameObject* gone = PlaceAt(Type::Checkpoint, Vector3(0.0f, 0.0f, 650.0f));
    spawner->SpawnObject(Row(Type::BonusCoin, 0, 0.0f), 5, 5.0f, 2, Vector3::zero());
    std::vector<GameObject*> coins = PlacedObjects(Type::BonusCoin);
    // Destroys the object behind the spawner's back. Its entry now gives null, which OnGameover
    // has to step over without failing or stopping early.
    Object::DestroyImmediate(gone);

    spawner->OnGameover();
    EXPECT_FALSE(spawner->started);
    ASSERT_EQ(spawner->opponents.size(), 1u) << "an entry whose object vanished stays";
    EXPECT_EQ(spawner->opponents[0].Get(), nullptr);
    EXPECT_TRUE(IsFree(Type::TrafficVehicle, traffic));
    for (GameObject* coin : coins) EXPECT_TRUE(IsFree(Type::BonusCoin, coin));

    // Far beyond the row's 100 m interval, yet the count stays at one because the spawner is
    // stopped.
    SetPlayerZ(5000.0f);
    Step();
    EXPECT_EQ(spawner->opponents.size(), 1u);
}

// ---- race starts ----

TEST_F(SpawnManagerTest, StartOfARaceAddsOrDropsTheTimeTrialRow) {
    MakeSpawner({});
    struct Case {
        GameMode mode;
        int rowsBefore;
        int rowsAfter;
    };
    // A time trial adds its sheet row to a table of exactly three rows, so a second start does not
    // add another. The other modes drop one row when there are more than three: 4 becomes 3, 5
    // becomes 4.
    const Case cases[] = {
        {GameMode::TimeTrial, 3, 4},
        {GameMode::TimeTrial, 4, 4},
        {GameMode::TimeTrial, 2, 2},
        {GameMode::Single, 4, 3},
        {GameMode::Double, 3, 3},
        {GameMode::Multi, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " from " + std::to_string(c.rowsBefore));
        core->gameMode = c.mode;
        std::vector<SpawnableObjectClass> rows = {Row(Type::TrafficVehicle, 0, 40.0f), Row(Type::BonusCoin, 0, 90.0f),
                                                  Row(Type::Checkpoint, 0, 1000.0f),
                                                  Row(Type::RoadTimerSheet, 0, 250.0f),
                                                  Row(Type::RoadTimerSheet, 0, 260.0f)};
        // Five rows are written out and cut down to the number the case wants.
        rows.resize(static_cast<size_t>(c.rowsBefore));
        spawner->objectsToSpawn = rows;
        spawner->UpdateTrafficDataByPlayerLevel();
        // From here to the vehicle placed below, the state is spoiled on purpose, so that each
        // reset in OnStartGame has something to undo.
        for (auto& row : spawner->objectsToSpawn) row.newObjectDistance = 77.0f;
        spawner->objectsToSpawn[0].endMinSpawnDistance = 5.0f;  // to be restored from the backup
        spawner->freeLanes.fill(1.0f);
        spawner->lastOpponentSpawn = spawner->SpawnObject(Row(Type::TrafficVehicle, 0, 0.0f), 1, 0.0f, 0, Vector3::zero());

        spawner->OnStartGame();
        ASSERT_EQ(static_cast<int>(spawner->objectsToSpawn.size()), c.rowsAfter);
        if (c.mode == GameMode::TimeTrial && c.rowsBefore == 3) {
            EXPECT_EQ(spawner->objectsToSpawn[3].type, Type::RoadTimerSheet);
        }
        for (const auto& row : spawner->objectsToSpawn) EXPECT_EQ(row.newObjectDistance, -1.0f);
        // The 5.0 written above is gone: the traffic row has its 40 back from the backup that
        // UpdateTrafficDataByPlayerLevel took.
        EXPECT_EQ(spawner->objectsToSpawn[0].endMinSpawnDistance, 40.0f);
        for (float lane : spawner->freeLanes) EXPECT_EQ(lane, -1.0f);
        EXPECT_TRUE(spawner->started);
        EXPECT_EQ(spawner->lastPositionSpawn, 80.0f);
        EXPECT_EQ(spawner->lastOpponentSpawn.Get(), nullptr);
        spawner->OnGameover();
    }
}

TEST_F(SpawnManagerTest, RaceStartedReschedulesTrafficCoinsAndCheckpoints) {
    SpawnableObjectClass traffic(Type::TrafficVehicle, 0, 40.0f, 50.0f, 60.0f, 70.0f);
    MakeSpawner({traffic, Row(Type::BonusCoin, 0, 90.0f), Row(Type::Checkpoint, 0, 10.0f),
                 Row(Type::RoadTimerSheet, 0, 250.0f)});
    spawner->checkpointDistance = 3000;
    core->gameMode = GameMode::TimeTrial;  // keeps the four rows
    spawner->OnStartGame();
    ASSERT_EQ(spawner->objectsToSpawn.size(), 4u);
    // 77 is neither a due distance these rows would get nor the -1 of a reset, so it tells the
    // rescheduled rows from the sheet row, which is left alone.
    for (auto& row : spawner->objectsToSpawn) row.newObjectDistance = 77.0f;
    spawner->objectsToSpawn[0].startMinSpawnDistance = 1.0f;
    spawner->lastPositionSpawn = 400.0f;
    spawner->lastOpponentSpawn = spawner->SpawnObject(Row(Type::TrafficVehicle, 0, 0.0f), 1, 0.0f, 0, Vector3::zero());

    spawner->RaceStarted();
    const auto& rows = spawner->objectsToSpawn;
    EXPECT_EQ(rows[0].newObjectDistance, -1.0f);
    EXPECT_EQ(rows[1].newObjectDistance, -1.0f);
    EXPECT_EQ(rows[2].newObjectDistance, -1.0f);
    EXPECT_EQ(rows[3].newObjectDistance, 77.0f) << "the sheet row keeps its schedule";
    EXPECT_EQ(rows[2].endMinSpawnDistance, 3000.0f);
    EXPECT_EQ(rows[0].startMinSpawnDistance, 1.0f) << "the backup is taken again first, so it holds the edit";
    EXPECT_EQ(spawner->lastPositionSpawn, 80.0f);
    EXPECT_EQ(spawner->lastOpponentSpawn.Get(), nullptr);
}

TEST_F(SpawnManagerTest, ChangingThePlayerCarFindsTheNewCarByTag) {
    MakeSpawner({});
    // Takes the tag off the first car, so that the search by tag has one possible answer.
    car->gameObject()->SetTag("Untagged");
    GameObject* other = Make("Player");
    other->SetTag("Player");
    auto* otherCar = other->AddComponent<game::PlayerMovement>();
    otherCar->SetEnabled(false);
    spawner->OnChangePlayerCar();
    EXPECT_EQ(spawner->player.Get(), otherCar);
    // With no tagged car left the reference becomes null rather than keeping the previous car.
    other->SetTag("Untagged");
    spawner->OnChangePlayerCar();
    EXPECT_EQ(spawner->player.Get(), nullptr);
}

// ---- the frame budget ----

TEST_F(SpawnManagerTest, SteadyRaceAllocatesNothingPerStep) {
    MakeSpawner({Row(Type::TrafficVehicle, 1, 40.0f), Row(Type::BonusCoin, 0, 120.0f),
                 Row(Type::Checkpoint, 0, 1000.0f)});
    // Every pooled object has been out once, so none wakes for the first time during the race.
    for (Type type : {Type::TrafficVehicle, Type::BonusCoin, Type::Checkpoint}) {
        std::vector<GameObject*> out;
        const int count = pools->PoolByType(type)->Count();
        for (int i = 0; i < count; ++i) {
            GameObject* g = pools->GetUnusedObject(type);
            g->SetActive(true);
            out.push_back(g);
        }
        Frames(1);
        for (GameObject* g : out) pools->NotifyDestroyingParent(g, type);
    }
    log().Clear();
    spawner->OnStartGame();
    spawner->RaceStarted();
    Frames(2);

    float z = 20.0f;
    auto drive = [&](int steps, uint64_t* allocations, int* placedCount) {
        for (int i = 0; i < steps; ++i) {
            z += 1.0f;
            SetPlayerZ(z);
            // The run distance moves with the car, since the removal of vehicles far ahead depends
            // on it.
            car->distance = z - 20.0f;
            size_t before = spawner->opponents.size();
            // The scope begins after the player is moved and is read right after Update, so it
            // counts the spawner's two calls and not the test's own work.
            testsupport::AllocationScope scope;
            spawner->FixedUpdate();
            spawner->Update();
            if (allocations) *allocations += scope.Count();
            if (placedCount && spawner->opponents.size() > before) ++*placedCount;
        }
    };
    // A first stretch of 4000 m runs uncounted, so that lists and pools reach the size they need;
    // the instances are counted after it.
    drive(4000, nullptr, nullptr);
    Frames(1);
    const int instances = pools->InstancesCount(Type::TrafficVehicle) + pools->InstancesCount(Type::BonusCoin);

    uint64_t allocations = 0;
    int placed = 0;
    drive(4000, &allocations, &placed);
    EXPECT_EQ(allocations, 0u);
    // A stretch that placed nothing would pass the allocation check for free. At one vehicle per
    // 40 m and one coin line per 120 m, 4000 m offers about 130 due points, so 50 leaves a wide
    // margin for dropped ones.
    EXPECT_GT(placed, 50) << "the measured stretch places traffic and coins";
    EXPECT_EQ(pools->InstancesCount(Type::TrafficVehicle) + pools->InstancesCount(Type::BonusCoin), instances);
    EXPECT_FALSE(log().ContainsSubstring(LogLevel::Info, "Pool limit exceeded"));
}

// Free ride takes the player's traffic settings at its start; the other modes keep the table.
TEST_F(SpawnManagerTest, FreeRideTrafficFollowsTheDensityAndSpeedSettings) {
    struct Case {
        const char* name;
        GameMode mode;
        int density;
        int speed;
        int readyGoCars;
        float factor;  // of every vehicle's top speed
    };
    // Both settings are percentages: density 50 leaves two of the four opening cars and speed 150
    // gives 1.5 times the top speed. The single race gets the same low values as the empty road
    // and must ignore them.
    const Case cases[] = {
        {"free ride as authored", GameMode::FreeRide, 100, 100, 4, 1.0f},
        {"free ride, half the traffic, fast", GameMode::FreeRide, 50, 150, 2, 1.5f},
        {"free ride, empty road", GameMode::FreeRide, 0, 50, 0, 0.5f},
        {"single ignores the sliders", GameMode::Single, 0, 50, 4, 1.0f},
    };
    MakeSpawner({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core->gameMode = c.mode;
        // Set before NewRace, because free ride takes the settings over when the race starts.
        game::GameSettings::Current().trafficDensity = c.density;
        game::GameSettings::Current().trafficSpeed = c.speed;
        NewRace({SpawnableObjectClass(Type::TrafficVehicle, 0, 30.0f, 30.0f, 30.0f, 30.0f)});
        SetPlayerZ(20.0f);
        spawner->SpawnTrafficRandomly(0.0f, 4, 72.0f);
        const std::vector<GameObject*> placed = PlacedObjects(Type::TrafficVehicle);
        EXPECT_EQ(static_cast<int>(placed.size()), c.readyGoCars);
        for (GameObject* g : placed) {
            const auto* vehicle = g->GetComponent<OpponentMovement>();
            // Oncoming vehicles have a top speed of their own, so the factor is checked against
            // the one for the vehicle's direction.
            const float authored = vehicle->forwardDirectionOnLane > 0 ? vehicle->maxSpeed : vehicle->maxSpeedBackwards;
            EXPECT_FLOAT_EQ(vehicle->currentMaxSpeed, authored * c.factor);
        }
        // The schedule over a kilometre: an empty road stays empty, half density half as often.
        for (float z = 20.0f; z < 1020.0f; z += 2.0f) {
            SetPlayerZ(z);
            Step();
        }
        // Step removes nothing, so what exceeds the opening cars came from the schedule.
        const int scheduled = Placed(Type::TrafficVehicle) - c.readyGoCars;
        if (c.mode == GameMode::FreeRide && c.density == 0) EXPECT_EQ(scheduled, 0);
        else EXPECT_GT(scheduled, 0);
        spawner->OnGameover();
    }
    // The settings are global; reloading drops the densities and speeds written above.
    game::GameSettings::Reload();
}

}  // namespace spawntest

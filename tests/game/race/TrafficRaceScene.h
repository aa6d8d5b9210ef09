#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/ObjectsPool.h"
#include "game/foundation/TimeManager.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/OpponentMovement.h"
#include "game/race/PlayerMovement.h"
#include "game/race/SpawnManager.h"
#include "game/race/SpawnableObjectClass.h"
#include "game/race/SpawnableObjectType.h"
#include "support/HeadlessFixture.h"

namespace racetest {

// The scene traffic lives in: the master clock, the game core (Single mode), a parked player car
// tagged "Player" whose body the test moves by hand, the race controller (switched off, it only
// points at the car and the spawner) and an empty pool object. With `physics` the scene has a
// physics world and the car is kinematic in it.
class TrafficRaceScene : public testsupport::HeadlessTest {
protected:
    using Type = game::ObjectsPool::ObjectType;

    explicit TrafficRaceScene(bool physics) {
        if (physics) {
            engine::Physics::ResetSettings();
            _world = std::make_unique<engine::PhysicsWorld>(runtime());
        }
        time = Make("Time")->AddComponent<game::TimeManager>();
        core = Make("Core")->AddComponent<game::GameCore>();
        core->gameMode = game::GameMode::Single;

        engine::GameObject* carObject = Make("Player");
        carObject->SetTag("Player");
        carObject->SetActive(false);
        carObject->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(2.0f, 1.5f, 4.5f));
        carBody = carObject->AddComponent<engine::Rigidbody>();
        carBody->SetUseGravity(false);
        if (physics) carBody->SetIsKinematic(true);
        car = carObject->AddComponent<game::PlayerMovement>();
        car->SetEnabled(false);
        carObject->SetActive(true);

        race = Make("GamePlay")->AddComponent<game::GamePlay>();
        race->SetEnabled(false);
        race->player = car;
    }
    ~TrafficRaceScene() override {
        if (pools) engine::Object::DestroyImmediate(pools->gameObject());
        if (_world) {
            _world.reset();
            engine::Physics::ResetSettings();
        }
    }

    // The spawner wakes with its rows in place, as it does when the scene loads.
    game::SpawnManager* MakeSpawner(std::vector<game::SpawnableObjectClass> rows = {},
                                    std::optional<game::SpawnableObjectClass> roadSheet = std::nullopt) {
        engine::GameObject* go = Make("Spawner");
        go->SetActive(false);
        spawner = go->AddComponent<game::SpawnManager>();
        spawner->objectsToSpawn = std::move(rows);
        if (roadSheet) spawner->roadSheetSpawn = *roadSheet;
        spawner->player = car;
        race->spawnManager = spawner;
        go->SetActive(true);
        return spawner;
    }
    game::ObjectsPool* Pools() {
        if (!pools) pools = Make("Pools")->AddComponent<game::ObjectsPool>();
        return pools;
    }
    // A traffic car: a 2 x 1.5 x 4 m box of 1000 kg without gravity.
    engine::GameObject* VehicleTemplate() {
        engine::GameObject* t = MakeTemplate("Car");
        t->SetTag("Traffic");
        t->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(2.0f, 1.5f, 4.0f));
        auto* body = t->AddComponent<engine::Rigidbody>();
        body->SetMass(1000.0f);
        body->SetUseGravity(false);
        t->AddComponent<game::OpponentMovement>();
        t->AddComponent<game::SpawnableObjectType>();
        return t;
    }
    void AddRow(Type type, engine::GameObject* t, int quantity) {
        game::ObjectsPool::PoolData row;
        row.objType = type;
        row.quantity = quantity;
        row.obj_Prefab.emplace_back(t);
        Pools()->poolList.push_back(std::move(row));
    }
    bool IsFree(Type type, engine::GameObject* object) const {
        for (const auto& e : pools->PoolByType(type)->Objects())
            if (e.Object() == object) return e.isFree;
        ADD_FAILURE() << "not pooled";
        return false;
    }

    void SetPlayerZ(float z) { carBody->SetPosition(engine::Vector3(0.0f, 0.0f, z)); }
    static float LaneX(int lane) { return game::GameCore::lanes[static_cast<size_t>(lane)] * game::GameCore::LANE_MULT; }

    game::TimeManager* time = nullptr;
    game::GameCore* core = nullptr;
    game::GamePlay* race = nullptr;
    game::PlayerMovement* car = nullptr;
    engine::Rigidbody* carBody = nullptr;
    game::ObjectsPool* pools = nullptr;
    game::SpawnManager* spawner = nullptr;

private:
    std::unique_ptr<engine::PhysicsWorld> _world;
};

}  // namespace racetest

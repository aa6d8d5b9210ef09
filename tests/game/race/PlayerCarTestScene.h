#pragma once

// A small race scene around the player car: a time manager, a game core, a level root, a race
// controller in the Racing state, a physics world with the road floor, and the car itself
// (rigid body, box collider, controller) below the level root. Physics runs one step per frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/foundation/TimeManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"
#include "game/track/LevelManager.h"
#include "support/HeadlessFixture.h"

namespace cartest {

constexpr float DT = 0.02f;
constexpr float CAR_MASS = 1000.0f;

inline float LaneX(int lane) { return game::GameCore::playerLanes[static_cast<size_t>(lane)] * game::GameCore::LANE_MULT; }

class CarTest : public testsupport::HeadlessTest {
protected:
    CarTest() : _store(engine::PreferenceStore::OpenInMemory()) {
        engine::PlayerPrefs::SetStore(_store.get());
        game::PlayerDataPersistant::ResetInstance();
        engine::Physics::ResetSettings();
        clock().SetFrameTime(DT);
        engine::AudioSystem::Install(runtime());
        _world = std::make_unique<engine::PhysicsWorld>(runtime());

        Make("Time")->AddComponent<game::TimeManager>();
        core = Make("Core")->AddComponent<game::GameCore>();
        level = Make("Level");
        level->AddComponent<game::LevelManager>();
        race = Make("Race")->AddComponent<game::GamePlay>();
        race->gameState = game::GamePlay::GameplayStates::Racing;

        // The road sits below the car's frozen height, clear of the body's roll in lane changes.
        engine::GameObject* floor = Make("Ground");
        floor->transform()->SetPosition(engine::Vector3(0.0f, -0.8f, 0.0f));
        floor->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(40.0f, 1.0f, 20000.0f));
    }
    ~CarTest() override {
        _world.reset();
        engine::Physics::ResetSettings();
        game::PlayerDataPersistant::ResetInstance();
        engine::PlayerPrefs::SetStore(nullptr);
    }

    // The car at lane `lane`, z = `z`, running at `speed` m/s; started (one frame run) unless told
    // otherwise. It is the race controller's player.
    game::PlayerMovement* MakeCar(int lane = 7, float z = 100.0f, float speed = 0.0f, bool run = true,
                                  engine::GameObject* parent = nullptr) {
        engine::GameObject* go = Make("Player", parent ? parent : level);
        go->SetTag("Player");
        go->transform()->SetPosition(engine::Vector3(LaneX(lane), 0.0f, z));
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(engine::Vector3(2.0f, 1.5f, 4.5f));
        box->SetCenter(engine::Vector3(0.0f, 0.75f, 0.0f));
        body = go->AddComponent<engine::Rigidbody>();
        body->SetMass(CAR_MASS);
        body->SetUseGravity(false);
        body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
        body->SetConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
        body->SetVelocity(engine::Vector3(0.0f, 0.0f, speed));
        car = go->AddComponent<game::PlayerMovement>();
        car->customizationData.carId = game::CarID::Car2;
        car->currentLane = lane;
        race->player = car;
        if (run) Step();
        return car;
    }

    // `count` frames of one physics step each.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Frames(1);
            EXPECT_EQ(runtime().LastFixedSteps(), 1);
        }
    }
    void Seconds(float s) { Step(static_cast<int>(s / DT + 0.5f)); }

    // A static traffic box tagged "Traffic" right in front of the car, overlapping its nose.
    engine::GameObject* TrafficAhead() {
        engine::GameObject* go = Make("Traffic");
        go->SetTag("Traffic");
        go->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(2.0f, 1.5f, 4.0f));
        PlaceAhead(go);
        return go;
    }
    void PlaceAhead(engine::GameObject* traffic) {
        const engine::Vector3 p = body->position();
        traffic->transform()->SetPosition(engine::Vector3(p.x, 0.75f, p.z + 4.2f));
    }
    static void Remove(engine::GameObject* traffic) { traffic->transform()->SetPosition(engine::Vector3(500.0f, 0.0f, 0.0f)); }

    // One hit on a traffic box: placed at the car, one step, taken away again.
    void HitTraffic(engine::GameObject* traffic) {
        PlaceAhead(traffic);
        Step();
        Remove(traffic);
    }

    float MasterTime() { return game::TimeManager::Instance()->MasterSource()->TotalTime(); }

    game::GameCore* core = nullptr;
    engine::GameObject* level = nullptr;
    game::GamePlay* race = nullptr;
    game::PlayerMovement* car = nullptr;
    engine::Rigidbody* body = nullptr;

private:
    std::unique_ptr<engine::PreferenceStore> _store;
    std::unique_ptr<engine::PhysicsWorld> _world;
};

}  // namespace cartest

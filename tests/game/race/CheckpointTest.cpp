#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frontend/UIManager.h"
#include "game/multi/RivalCar.h"
#include "game/race/Checkpoint.h"
#include "support/HeadlessFixture.h"

namespace {

using namespace engine;
using game::Checkpoint;

// A gate across the road at z = 20, the screen manager that hears about the player passing it,
// and cars that drive through it at 30 m/s.
class CheckpointTest : public testsupport::HeadlessTest {
protected:
    CheckpointTest() {
        PlayerPrefs::DeleteAll();
        Physics::ResetSettings();
        _world = std::make_unique<PhysicsWorld>(runtime());
        Make("UI")->AddComponent<game::UIManager>();
        GameObject* gate = Make("Gate");
        gate->transform()->SetPosition(Vector3(0, 0, 20));
        auto* trigger = gate->AddComponent<BoxCollider>();
        trigger->SetSize(Vector3(17, 4, 1));
        trigger->SetIsTrigger(true);
        checkpoint = gate->AddComponent<Checkpoint>();
        Frames(1);
    }
    ~CheckpointTest() override {
        _world.reset();
        Physics::ResetSettings();
        PlayerPrefs::DeleteAll();
    }

    Rigidbody* MakeCar(const std::string& name, const std::string& tag) {
        GameObject* go = Make(name);
        go->SetTag(tag);
        go->AddComponent<BoxCollider>()->SetSize(Vector3(2.0f, 1.5f, 4.5f));
        auto* body = go->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        return body;
    }
    // From 10 m before the gate to well past it.
    void DriveThrough(Rigidbody* body, float x = 0.0f) {
        body->SetPosition(Vector3(x, 0, 10));
        body->SetVelocity(Vector3(0, 0, 30));
        Frames(40);
        body->SetVelocity(Vector3());
    }
    int Announced() { return log().Count(LogLevel::Info, "Checkpoint Entered"); }

    Checkpoint* checkpoint = nullptr;

private:
    std::unique_ptr<PhysicsWorld> _world;
};

TEST_F(CheckpointTest, ThePlayerCountsOncePerActivation) {
    Rigidbody* player = MakeCar("Player", "Player");
    DriveThrough(player);
    EXPECT_TRUE(checkpoint->entered);
    EXPECT_EQ(Announced(), 1);

    // Touching it again, in another lane too, does not count again.
    DriveThrough(player);
    DriveThrough(player, 6.0f);
    EXPECT_EQ(Announced(), 1);

    // The pool hands the same gate out again: a fresh activation counts once more.
    checkpoint->gameObject()->SetActive(false);
    checkpoint->gameObject()->SetActive(true);
    EXPECT_FALSE(checkpoint->entered);
    DriveThrough(player);
    DriveThrough(player);
    EXPECT_EQ(Announced(), 2);
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(CheckpointTest, TrafficPassesWithoutCounting) {
    DriveThrough(MakeCar("Van", "Traffic"));
    EXPECT_FALSE(checkpoint->entered);
    EXPECT_FALSE(checkpoint->rivalEntered);
    EXPECT_EQ(Announced(), 0);
}

TEST_F(CheckpointTest, TheRivalIsMarkedAsArrivedOnce) {
    Rigidbody* rivalBody = MakeCar("Rival", "RivalCar");
    auto* rival = rivalBody->gameObject()->AddComponent<game::RivalCar>();
    rival->SetEnabled(false);  // parked: only its finish flag matters here
    DriveThrough(rivalBody);
    EXPECT_TRUE(checkpoint->rivalEntered);
    EXPECT_TRUE(rival->reached);
    EXPECT_FALSE(checkpoint->entered) << "the rival does not pass the checkpoint for the player";
    EXPECT_EQ(Announced(), 0);

    rival->reached = false;
    DriveThrough(rivalBody);
    EXPECT_FALSE(rival->reached) << "a second pass of the same activation changes nothing";

    // The player still counts after the rival.
    DriveThrough(MakeCar("Player", "Player"));
    EXPECT_EQ(Announced(), 1);
}

}  // namespace

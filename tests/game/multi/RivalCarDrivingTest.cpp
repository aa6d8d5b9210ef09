// The rival on real physics beside a player car: its gap, its lane and its speed limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/multi/RivalCar.h"
#include "game/race/GameUtils.h"
#include "game/race/PlayerCarTestScene.h"

namespace {

using cartest::LaneX;
using engine::GameObject;
using engine::Vector3;
using game::RivalCar;

// Turns the km/h of the rival's limits into the m/s of a body's velocity; 200 km/h becomes about
// 55.6 m/s.
constexpr float KMH = game::GameUtils::ToMetersPerSecs;

class RivalDrivingTest : public cartest::CarTest {
protected:
    // The player cruising at `speed` m/s in player position `position`; the rival set up 10 m
    // behind it in traffic lane `lane`, with this gap to keep.
    void Race(float speed, int position, int lane, float keep) {
        // The player car has to exist first, because the rival's start position is taken from its
        // body.
        MakeCar(position, 100.0f, speed);
        GameObject* go = Make("Rival");
        go->SetTag("RivalCar");
        go->transform()->SetPosition(Vector3(game::GameCore::lanes[static_cast<size_t>(lane)] * game::GameCore::LANE_MULT,
                                             0.0f, body->position().z - 10.0f));
        go->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1.86f, 1.14f, 4.6f));
        rivalBody = go->AddComponent<engine::Rigidbody>();
        rivalBody->SetMass(1250.0f);
        rivalBody->SetUseGravity(false);
        rivalBody->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
        rival = go->AddComponent<RivalCar>();
        rival->clampSpeedAt = 320.0f;
        rival->SetupCar(nullptr, lane, nullptr);
        // SetupCar draws a distance at random, so the test's own value must be written after it.
        rival->keepDistance = keep;
    }
    // Positive while the rival is ahead. It is -10 straight after Race, so keeping a gap of 10
    // means passing the player.
    float Gap() const { return rivalBody->position().z - body->position().z; }

    RivalCar* rival = nullptr;
    engine::Rigidbody* rivalBody = nullptr;
};

TEST_F(RivalDrivingTest, HoversAtItsGapAheadOrBehindAPlayerAtSteadySpeed) {
    for (const float keep : {10.0f, -10.0f}) {
        SCOPED_TRACE(keep);
        Race(40.0f, 7, 1, keep);  // in the next lane, so that it can pass
        // The running timer and the range for later draws are both set far beyond the length of
        // the test, so no lane change disturbs the gap.
        rival->minChangeLaneTimer = rival->maxChangeLaneTimer = 1000.0f;
        rival->changeLaneTimer = 1000.0f;
        // Lets the approach and any overshoot die down, so that the steps measured below show only
        // the steady state.
        Seconds(20.0f);
        float lowest = Gap();
        float highest = Gap();
        for (int i = 0; i < 250; ++i) {
            Step();
            lowest = std::min(lowest, Gap());
            highest = std::max(highest, Gap());
        }
        EXPECT_NEAR(lowest, keep, 1.5f);
        EXPECT_NEAR(highest, keep, 1.5f);
        EXPECT_NEAR(rivalBody->velocity().z, 40.0f, 1.0f);
        // The next round builds a new pair and overwrites these pointers; the old cars would
        // otherwise stay on the road with it.
        engine::Object::DestroyImmediate(rival->gameObject());
        engine::Object::DestroyImmediate(car->gameObject());
    }
}

TEST_F(RivalDrivingTest, FollowsTheLaneTheFollowingThreeToFiveSecondsLate) {
    Race(40.0f, 7, 1, 10.0f);
    // Steps until the rival takes `lane`, or -1 within `limit`.
    auto stepsUntilLane = [this](int lane, int limit) {
        // Counting from 1 makes the result the number of steps run, so multiplying it by DT gives
        // the elapsed time.
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (rival->CurrentLane() == lane) return i;
        }
        return -1;
    };
    const int first = stepsUntilLane(2, 400);
    // A timeout fails here too, since -1 steps give a negative time. The 0.05 s above the upper
    // limit allows for the timer ending between steps.
    EXPECT_GE(first * cartest::DT, 3.0f);
    EXPECT_LE(first * cartest::DT, 5.05f);
    Seconds(3.0f);  // into the lane and ahead of the player

    car->currentLane = 12;  // traffic lane 4
    const int second = stepsUntilLane(4, 400);
    EXPECT_GE(second * cartest::DT, 3.0f);
    EXPECT_LE(second * cartest::DT, 5.05f);
    Seconds(3.0f);

    // A lane change undone within a second is not followed.
    car->currentLane = 9;
    // One second is shorter than the three the rival waits at least, so the player is back in lane
    // 4 before the change could be followed.
    Seconds(1.0f);
    car->currentLane = 12;
    EXPECT_EQ(stepsUntilLane(3, 350), -1);
    // Lane 3 was ruled out by the line above; this also rules out a move to some other lane.
    EXPECT_EQ(rival->CurrentLane(), 4);
}

TEST_F(RivalDrivingTest, NeverExceedsItsSpeedLimitWhateverThePlayersSpeed) {
    Race(120.0f, 7, 1, 10.0f);  // 432 km/h
    // Replaces the 320 from Race. The player's 432 km/h is well above it, so keeping the gap and
    // keeping the limit pull against each other.
    rival->clampSpeedAt = 200.0f;
    float fastest = 0.0f;
    for (int i = 0; i < 500; ++i) {
        Step();
        fastest = std::max(fastest, rivalBody->velocity().z);
    }
    EXPECT_LE(fastest, 200.0f * KMH + 1e-3f);
    // The lower bound is needed because a rival that barely moved would also pass the check above.
    EXPECT_GT(fastest, 200.0f * KMH - 1.0f) << "it still goes as fast as it may";
    // This field is in km/h like clampSpeedAt, so it is compared without KMH.
    EXPECT_LE(rival->maxSpeed, 200.0f);
}

TEST_F(RivalDrivingTest, AHitChangesNothingOnIt) {
    Race(40.0f, 7, 1, 10.0f);
    rival->minChangeLaneTimer = rival->maxChangeLaneTimer = 1000.0f;
    rival->changeLaneTimer = 1000.0f;
    Seconds(10.0f);
    const float speed = rivalBody->velocity().z;
    const float timer = rival->changeLaneTimer;

    // A heavy car rams it from behind in its own lane.
    GameObject* ram = Make("Ram");
    ram->SetTag("Traffic");
    // With centres 5 m apart and boxes 4.6 m long, 0.4 m lies between them, which the extra 30 m/s
    // closes in about 0.013 s.
    ram->transform()->SetPosition(rivalBody->position() - Vector3(0.0f, 0.0f, 5.0f));
    ram->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1.86f, 1.14f, 4.6f));
    auto* ramBody = ram->AddComponent<engine::Rigidbody>();
    // Four times the rival's mass. If the two moved on together after the hit, momentum alone
    // would add 5000 * 30 / 6250 = 24 m/s to the rival, far beyond the 2 m/s allowed below.
    ramBody->SetMass(5000.0f);
    ramBody->SetUseGravity(false);
    ramBody->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    ramBody->SetVelocity(Vector3(0.0f, 0.0f, speed + 30.0f));
    float fastest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        Step();
        fastest = std::max(fastest, rivalBody->velocity().z);
    }
    EXPECT_LT(fastest, speed + 2.0f);
    EXPECT_EQ(rival->CurrentLane(), 1);
    // Traffic lane 1 has its centre at player position 3, as position 12 belongs to lane 4.
    EXPECT_NEAR(std::fabs(rivalBody->position().x - LaneX(3)), 0.0f, 0.5f);
    EXPECT_NEAR(rival->changeLaneTimer, timer - 10 * cartest::DT, 1e-3f) << "its timers run on as before";
}

}  // namespace

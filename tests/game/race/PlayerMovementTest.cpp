/*
 * Checks how the player's car turns profile levels, input, traffic hits, nitro, pickups and run
 * messages into speed, lane, health and run state. A scene test typically prepares the profile
 * record, race or UI, builds the car with MakeCar, sets velocity or input and advances time with
 * Step or Seconds before reading car, body and race. Profile levels have to be in place before
 * MakeCar, because the car takes its performance values from them as it starts. Expected speed
 * changes are written as DT times an acceleration, so they hold for one step. The race object
 * shares health, nitro and game state with the car, so several tests set both sides. The last test
 * reads the car templates from the asset folder and drives with their drag.
 */
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <memory>
#include <vector>

#include "PlayerCarTestScene.h"
#include <nlohmann/json.hpp>

#include "engine/input/InputFeed.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/GameMessages.h"
#include "game/frontend/UIManager.h"
#include "game/progression/CarCustomizations.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerEffects.h"

namespace {

using cartest::CarTest;
using cartest::DT;
using cartest::LaneX;
using engine::GameObject;
using engine::Vector3;
using game::GameMode;
using game::PlayerDataType;
using game::PlayerMovement;

// Body velocities are in m/s while the car's speed limits are in km/h. The factor is 1 / 3.6, so a
// limit of 300 km/h is compared as about 83.3 m/s.
constexpr float MS_PER_KMH = 0.2777778f;

// Counts the messages the car broadcasts and sends.
class CarMessageRecorder : public engine::MonoBehaviour {
public:
    // The count tells a message sent once from one repeated on every step after the death.
    void PlayerIsDead() { ++playerIsDead; }
    // Keeps the sounds in the order of arrival, so a test can check both how many were asked for
    // and which came first.
    void PlayPlayerSound(int type) { sounds.push_back(type); }
    int playerIsDead = 0;
    std::vector<int> sounds;
};

// Binds each message to the method that counts it. A further message needs both a method above and
// a Handler line here.
TR_REGISTER_TYPE(CarMessageRecorder, engine::MonoBehaviour) {
    t.Handler<&CarMessageRecorder::PlayerIsDead>(game::msg::PlayerIsDead);
    t.Handler<&CarMessageRecorder::PlayPlayerSound>(game::msg::PlayPlayerSound);
}

// Returns a reference into the shared profile, so a level written through it is what the next car
// with this id starts with. Writing after MakeCar leaves the values already worked out for that
// car as they were.
game::PlayerCustomizeData& Record(game::CarID id) { return game::PlayerDataPersistant::Instance().GetPlayerData(id); }

// --- upgrades ------------------------------------------------------------------------------

TEST(PlayerMovementStats, GetDataFromIndexMapsLevelsOntoTheTuningRanges) {
    PlayerMovement car;  // tuning defaults, no scene needed
    struct Case {
        PlayerDataType type;
        int level;
        float expected;
    };
    // The ranges are linear in the level: acceleration runs from 15 to 25, so level 5 gives 15 + 5
    // x 1 = 20, and speed from 180 to 300 km/h gains 12 per level. Resistance falls as the level
    // rises. A type value outside the known ones yields 0 rather than a neighbouring stat.
    const Case cases[] = {
        {PlayerDataType::MaxAcceleration, 0, 15.0f}, {PlayerDataType::MaxAcceleration, 5, 20.0f},
        {PlayerDataType::MaxAcceleration, 10, 25.0f}, {PlayerDataType::MaxSpeed, 0, 180.0f},
        {PlayerDataType::MaxSpeed, 10, 300.0f},       {PlayerDataType::MaxResistance, 4, 0.6f},
        {PlayerDataType::MaxNitroSpeed, 0, 120.0f},   {PlayerDataType::MaxNitroSpeed, 10, 400.0f},
        {PlayerDataType::MaxGrip, 10, 0.0f},          {static_cast<PlayerDataType>(9), 3, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(car.GetDataFromIndex(c.type, c.level), c.expected, 1e-4f)
            << static_cast<int>(c.type) << " level " << c.level;
}

TEST_F(CarTest, StartTurnsTheProfileLevelsIntoTheCarsPerformance) {
    // A new profile entry is raised to level 1 in the four driving stats.
    MakeCar();
    // Level 1 is one tenth of the way through each range: 15 + 1 = 16 for acceleration, 180 + 12 =
    // 192 km/h for speed, and 120 + 28 = 148 for nitro.
    EXPECT_EQ(Record(game::CarID::Car2).acceleration, 1);
    EXPECT_FLOAT_EQ(car->forwardAcc, 16.0f);
    EXPECT_FLOAT_EQ(car->initialMaxSpeed, 192.0f);
    EXPECT_FLOAT_EQ(car->CurrentSpeed(), 192.0f);
    EXPECT_FLOAT_EQ(car->nitroSpeed, 148.0f);
    EXPECT_FLOAT_EQ(car->distance, 0.0f);
    EXPECT_EQ(car->prevLane, 7);
}

TEST_F(CarTest, AtUpgradeLevelTenTheCarReachesItsTopValuesAndTheNitroCap) {
    game::PlayerCustomizeData& record = Record(game::CarID::Car2);
    // Written before MakeCar, since the performance values are worked out from the record when the
    // car starts.
    record.acceleration = record.speed = record.nitroSpeed = 10;
    MakeCar(7, 100.0f, 0.0f);
    EXPECT_FLOAT_EQ(car->forwardAcc, 25.0f);
    EXPECT_FLOAT_EQ(car->initialMaxSpeed, 300.0f);
    EXPECT_FLOAT_EQ(car->nitroSpeed, 400.0f);

    // Burning nitro with a full meter the cap is 400 x 1.35 km/h = 150 m/s.
    race->_nitroPressed = true;
    // The race passes its own button and meter state on to the car, so both are set here besides
    // the direct call. With the button up the race would switch the nitro off again.
    race->_nitroRatio = 1.0f;
    car->OnNitroActive(true);
    car->autoAcc = true;
    struct Case {
        float speed;
        float change;
    };
    // Around the cap of 150 m/s there are three zones: 149 still accelerates with 25, 151 is over
    // the cap by less than the braking margin and coasts, and 161 is 11 over and brakes with 75.
    const Case cases[] = {{149.0f, DT * 25.0f}, {151.0f, 0.0f}, {161.0f, DT * -75.0f}};
    for (const Case& c : cases) {
        // Setting the speed anew for each case keeps the change of one case from shifting the
        // start of the next.
        body->SetVelocity(Vector3(0.0f, 0.0f, c.speed));
        Step();
        EXPECT_NEAR(body->velocity().z - c.speed, c.change, 1e-3f) << c.speed;
    }
    // Below a quarter of a meter the ordinary cap (300 km/h) holds again.
    car->nitroRatio = 0.2f;
    // 300 km/h is 83.3 m/s, so 100 m/s lies 16.7 above the ordinary cap and brakes. Under the
    // nitro cap of 150 m/s the same speed would have accelerated.
    body->SetVelocity(Vector3(0.0f, 0.0f, 100.0f));
    Step();
    EXPECT_NEAR(body->velocity().z, 100.0f + DT * -75.0f, 1e-3f);
}

// --- throttle ------------------------------------------------------------------------------

TEST_F(CarTest, ForwardChangeFollowsTheThrottleModeAndTheCap) {
    MakeCar();
    // 192 km/h comes to about 53.3 m/s, and the cases are placed relative to it so that they
    // follow the level 1 tuning.
    const float cap = car->maxSpeed * MS_PER_KMH;  // 192 km/h
    struct Case {
        const char* name;
        bool autoAcc, up, down;
        float speed;
        float change;
    };
    // Automatic throttle still pushes at exactly the cap, coasts a little above it and brakes hard
    // at 12 m/s above. Manual throttle has no such braking and just stops pushing. The brake pedal
    // cancels the thrust in both modes without slowing the car itself, hence the expected 0.
    const Case cases[] = {
        {"auto below cap", true, false, false, cap - 5.0f, DT * 16.0f},
        {"auto at cap", true, false, false, cap, DT * 16.0f},
        {"auto coasting above cap", true, false, false, cap + 5.0f, 0.0f},
        {"auto 12 above cap brakes", true, false, false, cap + 12.0f, DT * -75.0f},
        {"auto brake pedal", true, false, true, cap - 5.0f, 0.0f},
        {"throttle below cap", false, true, false, cap - 5.0f, DT * 16.0f},
        {"throttle above cap", false, true, false, cap + 12.0f, 0.0f},
        {"no throttle", false, false, false, cap - 5.0f, 0.0f},
        {"throttle and brake", false, true, true, cap - 5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        car->autoAcc = c.autoAcc;
        car->OnUpInput(c.up);
        car->OnDownInput(c.down);
        body->SetVelocity(Vector3(0.0f, 0.0f, c.speed));
        Step();
        EXPECT_NEAR(body->velocity().z - c.speed, c.change, 1e-3f) << c.name;
    }
}

TEST_F(CarTest, InputIsIgnoredOutsideTheRacingState) {
    MakeCar();
    // The state is changed after MakeCar, so the car is fully set up and the state alone is what
    // makes it refuse the input.
    race->gameState = game::GamePlay::GameplayStates::Start;
    car->OnUpInput(true);
    car->OnRightInput(true);
    body->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
    Step();
    EXPECT_FALSE(car->inputUp);
    EXPECT_FALSE(car->inputRight);
    // No change of speed in either direction: the refused throttle adds nothing, and the step has
    // no other force on the car at 10 m/s.
    EXPECT_NEAR(body->velocity().z, 10.0f, 1e-4f);
    EXPECT_EQ(car->CurrentLane(), 7);
}

TEST_F(CarTest, KeepSpeedPushesBackToTopSpeedAndTheHitSlowdownCutsItToATenth) {
    MakeCar();
    // While this timer runs the car is pushed with 75 instead of its own 16, although no throttle
    // is pressed.
    car->SetKeepSpeedTimer(2.0f);
    body->SetVelocity(Vector3(0.0f, 0.0f, 20.0f));
    Step();
    EXPECT_NEAR(body->velocity().z, 20.0f + DT * 75.0f, 1e-3f);
    // The time lost for a hit scales the push rather than replacing it: 75 x 0.1 = 7.5 for as long
    // as it lasts.
    car->timeLostForHit = 0.3f;
    body->SetVelocity(Vector3(0.0f, 0.0f, 20.0f));
    Step();
    EXPECT_NEAR(body->velocity().z, 20.0f + DT * 75.0f * 0.1f, 1e-3f);
    EXPECT_TRUE(car->IsOnCollisionEffect());
    Seconds(2.0f);
    // -1 marks the timer as off. Both timers were shorter than the time passed, so neither effect
    // may remain.
    EXPECT_FLOAT_EQ(car->keepSpeedTimer, -1.0f);
    EXPECT_FALSE(car->IsOnCollisionEffect());
}

TEST_F(CarTest, TiltSteersInTheTiltMode) {
    auto input = std::make_unique<engine::InputSystem>();
    // The runtime gets a bare pointer while the test owns the system, which is why it is taken out
    // again before the test ends.
    runtime().AddSystem(input.get());
    auto* ui = Make("UI")->AddComponent<game::UIManager>();
    ui->SetInputMode(0);
    MakeCar();
    struct Case {
        float tilt;
        bool left, right;
    };
    // A small tilt such as 0.05 lies in a dead zone and steers neither way, so an almost level
    // device does not make the car wander. Each case also has to clear the direction set by the
    // one before.
    for (const Case c : {Case{-0.5f, true, false}, Case{0.05f, false, false}, Case{0.3f, false, true}}) {
        engine::InputFeed::Acceleration(Vector3(c.tilt, 0.0f, -1.0f));
        Step();
        EXPECT_EQ(car->inputLeft, c.left) << c.tilt;
        EXPECT_EQ(car->inputRight, c.right) << c.tilt;
        EXPECT_FALSE(car->autoAcc);
    }
    // The acceleration feed is reached through static calls, so a tilt left in it could steer the
    // car of a later test.
    engine::InputFeed::ClearAcceleration();
    runtime().RemoveSystem(input.get());
}

TEST_F(CarTest, TheInputModeSetsTheAutomaticThrottle) {
    auto* ui = Make("UI")->AddComponent<game::UIManager>();
    MakeCar();
    // Indexed by input mode: only mode 2 drives by itself.
    const bool expected[] = {false, false, true};
    for (int mode = 0; mode < 3; ++mode) {
        ui->SetInputMode(mode);
        // Starting from the opposite value means that the check can only pass if the step really
        // wrote the flag.
        car->autoAcc = !expected[mode];
        Step();
        EXPECT_EQ(car->autoAcc, expected[mode]) << mode;
    }
}

// --- lanes ---------------------------------------------------------------------------------

TEST_F(CarTest, HoldingRightStepsFromTheCentreToTheLastPositionAndStaysThere) {
    MakeCar(7, 100.0f, 40.0f);
    car->OnRightInput(true);
    // Lane positions run from 0 to 14 with 7 in the centre. The last one seen is kept so that each
    // step can be checked for going back or skipping a position.
    int lastLane = car->CurrentLane();
    for (int i = 0; i < 150; ++i) {
        Step();
        EXPECT_GE(car->CurrentLane(), lastLane) << "never back";
        EXPECT_LE(car->CurrentLane() - lastLane, 1) << "one position per step at most";
        lastLane = car->CurrentLane();
        // Repeated after every step like a key held down. Outside the tap mode this makes the car
        // go on from one position to the next until the last.
        car->OnRightInput(true);
    }
    EXPECT_EQ(car->CurrentLane(), 14);
    // The 15 steering positions are finer than the traffic lanes, so position 14 falls into
    // traffic lane 4.
    EXPECT_EQ(car->CurrLaneTraffic(), 4);
    EXPECT_NEAR(body->position().x, 6.75f, car->laneDelta + 0.05f);
    EXPECT_TRUE(car->IsOnLane());
    EXPECT_LE(body->position().x, PlayerMovement::MAX_XVAL);
}

TEST_F(CarTest, ReversingBetweenTwoPositionsReturnsToThePositionLeft) {
    MakeCar(7, 100.0f, 40.0f);
    car->OnRightInput(true);
    // The limit of 50 steps ends the loop even if the car never sets off. In that case target and
    // previous position stay equal and the assertion below reports it.
    for (int i = 0; i < 50 && car->IsOnLane(); ++i) Step();  // until it is under way between positions
    const int left = car->PrevLane();
    const int heading = car->CurrentLane();
    ASSERT_GT(heading, left);

    // Steering on past the target is refused while between positions...
    Step();
    EXPECT_EQ(car->CurrentLane(), heading);
    // ...turning back is accepted at once.
    car->OnRightInput(false);
    // The release comes first, so that the two directions are never held together. The left input
    // then makes the previous position the target again, without the car having to arrive first.
    car->OnLeftInput(true);
    Step();
    car->OnLeftInput(false);
    EXPECT_EQ(car->CurrentLane(), left);
    Seconds(2.0f);
    EXPECT_EQ(car->CurrentLane(), left);
    EXPECT_NEAR(body->position().x, LaneX(left), car->laneDelta + 0.05f);
}

TEST(PlayerMovementSteer, AStickValueStandsForTheLaneInProportion) {
    struct Case {
        float steer;
        int32_t lane;
    };
    // The stick covers seven positions to each side of 7. Half way is 3.5, which rounds away from
    // the centre: 7 + 4 = 11 and 7 - 4 = 3. 0.05 gives 0.35 and stays at 7, 0.3 gives 2.1 and so
    // 9. Values beyond 1 or -1 stop at the edge.
    const Case cases[] = {{0.0f, 7},  {1.0f, 14}, {-1.0f, 0}, {0.5f, 11}, {-0.5f, 3},
                          {0.05f, 7}, {2.0f, 14}, {-3.0f, 0}, {0.3f, 9},  {-0.3f, 5}};
    for (const Case& c : cases) EXPECT_EQ(PlayerMovement::LaneForSteer(c.steer), c.lane) << c.steer;
}

TEST_F(CarTest, TheStickAtHalfDeflectionHoldsTheCarHalfWayToTheEdge) {
    MakeCar(7, 100.0f, 40.0f);
    const float laneStep = LaneX(1) - LaneX(0);
    // Ends with 0 so that the car also has to find its way back from a side to the centre.
    for (const float steer : {0.5f, -0.5f, 0.0f}) {
        SCOPED_TRACE(steer);
        for (int i = 0; i < 200; ++i) {
            // The target is handed over before every step, as a stick that is held would do.
            car->SteerTowardLane(PlayerMovement::LaneForSteer(steer));
            Step();
        }
        const float halfWay = steer * LaneX(14);
        EXPECT_TRUE(car->IsOnLane());
        // Half deflection falls exactly between two positions, so the chosen one is a full half
        // step away. The small extra allows for float error in that tie.
        EXPECT_NEAR(LaneX(car->CurrentLane()), halfWay, laneStep / 2.0f + 1e-4f) << "the nearest position to half way";
        EXPECT_NEAR(body->position().x, halfWay, laneStep / 2.0f + car->laneDelta) << "the car is there";
        car->SteerTowardLane(PlayerMovement::LaneForSteer(steer));
        Seconds(1.0f);
        EXPECT_NEAR(body->position().x, LaneX(car->CurrentLane()), car->laneDelta + 0.05f) << "and stays";
    }
}

TEST_F(CarTest, AKnockWinsOverTheLaneTheStickHeadsFor) {
    MakeCar(7, 100.0f, 40.0f);
    car->SteerTowardLane(12);
    // The flag asks for one position to the left. It beats the pending target of 12 and drops it,
    // leaving -1 for no target, so the car does not steer back into what it was knocked away from.
    car->goOneLaneSx = true;
    Step();
    EXPECT_EQ(car->SteerLane(), -1);
    EXPECT_EQ(car->CurrentLane(), 6);
}

// "Tap per lane" for the length of a test.
struct TapPerLane {
    // The flag is static and so shared by every car. Clearing it in the destructor restores the
    // normal steering even when a failed assertion leaves the test early.
    TapPerLane() { PlayerMovement::tapPerLane = true; }
    ~TapPerLane() { PlayerMovement::tapPerLane = false; }
};

TEST_F(CarTest, InTapModeAPressMovesOneLaneHoweverLongItIsHeld) {
    const TapPerLane tap;
    MakeCar(7, 100.0f, 40.0f);
    car->OnRightInput(true);
    Seconds(3.0f);
    // Three seconds would be enough to cross several positions in the normal mode, yet the press
    // counts once: 7 + 1 = 8.
    EXPECT_EQ(car->CurrentLane(), 8);
    EXPECT_NEAR(body->position().x, LaneX(8), car->laneDelta + 0.05f);
    car->OnRightInput(true);  // still held: no new press
    Seconds(1.0f);
    EXPECT_EQ(car->CurrentLane(), 8);

    car->OnRightInput(false);
    // Press and release both come before the next step, and the tap must still count. It is the
    // press that is remembered, not the key's state at the time of the step.
    car->OnLeftInput(true);
    car->OnLeftInput(false);
    Seconds(2.0f);
    EXPECT_EQ(car->CurrentLane(), 7);
}

TEST_F(CarTest, InTapModeQuickTapsAddUpAndStopAtTheSide) {
    const TapPerLane tap;
    // Two positions short of the side, so of four taps the first two are used and the other two
    // have nowhere to go.
    MakeCar(12, 100.0f, 40.0f);
    for (int i = 0; i < 4; ++i) {  // faster than the car changes lane
        car->OnRightInput(true);
        car->OnRightInput(false);
        Step();
    }
    Seconds(4.0f);
    EXPECT_EQ(car->CurrentLane(), 14) << "two taps past the side are dropped";
    EXPECT_TRUE(car->IsOnLane());

    // Two taps without a step between them still add up: 14 - 2 = 12. Taps kept from the earlier
    // push against the side would show here as a different position.
    car->OnLeftInput(true);
    car->OnLeftInput(false);
    car->OnLeftInput(true);
    car->OnLeftInput(false);
    Seconds(4.0f);
    EXPECT_EQ(car->CurrentLane(), 12);
}

TEST_F(CarTest, TheCarNeverLeavesTheRoadSides) {
    MakeCar(14, 100.0f, 10.0f);
    body->SetPosition(Vector3(9.5f, 0.0f, 100.0f));
    Step();
    EXPECT_LE(body->position().x, PlayerMovement::MAX_XVAL + 1e-4f);
    // The road limit has to hold for a dead car as well, even one that has no speed of its own and
    // was merely placed elsewhere.
    car->SetPlayerIsDead(true);
    body->SetVelocity(Vector3::zero());
    body->SetPosition(Vector3(-12.0f, 0.0f, 100.0f));
    Step();
    EXPECT_GE(body->position().x, -PlayerMovement::MAX_XVAL - 1e-4f);
}

TEST_F(CarTest, WrongDirectionFollowsTheOncomingLanesOfTheDoubleMode) {
    auto* ui = Make("UI")->AddComponent<game::UIManager>();
    auto* page = Make("HUD")->AddComponent<game::InGameUIPage>();
    GameObject* sign = Make("WrongLane");
    sign->SetActive(false);
    // The page and its sign are linked to the UI before the car is made; the car's step then shows
    // or hides the sign.
    page->wrongLaneObj = sign;
    ui->inGamePage = page;
    MakeCar(12);
    EXPECT_FALSE(car->WrongDirection());
    // Position 12 was fine a moment ago; it becomes the wrong side only through the mode, since
    // oncoming traffic exists in Double. Position 8 below lies on the car's own side.
    core->gameMode = GameMode::Double;
    Step();
    EXPECT_TRUE(car->WrongDirection());
    EXPECT_TRUE(sign->activeSelf());
    car->SetCurrentLane(8);
    Step();
    EXPECT_FALSE(car->WrongDirection());
    EXPECT_FALSE(sign->activeSelf());
}

// --- hits ----------------------------------------------------------------------------------

TEST_F(CarTest, ATrafficHitCostsHealthHalvesTheSpeedAndSlowsTheCar) {
    MakeCar(7, 100.0f, 30.0f);
    auto* sounds = car->gameObject()->AddComponent<CarMessageRecorder>();
    GameObject* traffic = TrafficAhead();
    Step();
    // Taken away after a single step so that the contact cannot go on and add to the numbers
    // checked below.
    Remove(traffic);
    EXPECT_EQ(race->CarHealth(), 2);
    // The speed along the road is halved, 30 to 15 m/s.
    EXPECT_NEAR(body->velocity().z, 15.0f, 1e-3f);
    // The top of the resistance scale follows the highest resistance level, 0 here.
    EXPECT_FLOAT_EQ(car->timeLostForHit, 0.5f);
    // An assertion rather than an expectation, because the next line reads the first element and
    // needs the list to be non-empty.
    ASSERT_EQ(sounds->sounds.size(), 1u);
    EXPECT_EQ(sounds->sounds[0], 0);  // Hit
    // The hit leaves its time on the master clock, which is what later hits are measured against.
    // It happened within the last step, hence the tolerance of one DT.
    EXPECT_NEAR(car->avoidFrequentCollisionTime, MasterTime(), DT + 1e-4f);
}

TEST_F(CarTest, TwoHitsLessThanASecondApartCountOnce) {
    MakeCar(7, 100.0f, 20.0f);
    GameObject* traffic = TrafficAhead();
    // Removed before the first step, so the hits counted here are the ones passed in by the
    // HitTraffic calls.
    Remove(traffic);
    Step();
    HitTraffic(traffic);
    ASSERT_EQ(race->CarHealth(), 2);
    const float first = car->avoidFrequentCollisionTime;
    Seconds(0.5f);
    HitTraffic(traffic);
    EXPECT_EQ(race->CarHealth(), 2);
    // An ignored hit must not renew the stored time. If it did, a car in steady contact with
    // traffic would keep moving the limit ahead of itself and never lose health again.
    EXPECT_FLOAT_EQ(car->avoidFrequentCollisionTime, first);
    while (MasterTime() - first < 1.05f) Step();
    HitTraffic(traffic);
    EXPECT_EQ(race->CarHealth(), 1);
}

TEST_F(CarTest, AHitKnocksTheCarOneWayAndStepsItTheOther) {
    struct Case {
        int lane;
        float knock;  // expected sideways velocity after the impulse, m/s
        int laneAfter;
    };
    // At an edge there is no choice: the impulse goes outwards and the lane step inwards. At
    // position 0 that is -2.5 m/s and a step to 1, at 14 it is +2.5 m/s and a step to 13.
    const Case edges[] = {{0, -2.5f, 1}, {14, 2.5f, 13}};
    core->gameMode = GameMode::FreeRide;  // hits without an end of the run
    MakeCar(7, 100.0f, 10.0f);
    car->sideAcc = 0.0f;  // only the knock moves the car sideways
    car->grip = 0.0f;
    GameObject* traffic = TrafficAhead();
    Remove(traffic);
    for (const Case& c : edges) {
        body->SetPosition(Vector3(LaneX(c.lane), 0.0f, body->position().z));
        body->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
        car->SetCurrentLane(c.lane);
        Step();
        HitTraffic(traffic);
        // The hit only raises a flag, Dx for the higher position and Sx for the lower one; the
        // next step carries it out and changes the lane.
        EXPECT_EQ(c.lane == 0, car->goOneLaneDx) << c.lane;
        EXPECT_EQ(c.lane == 14, car->goOneLaneSx) << c.lane;
        Step();
        EXPECT_NEAR(body->velocity().x, c.knock, 1e-3f) << c.lane;
        EXPECT_EQ(car->CurrentLane(), c.laneAfter) << c.lane;
        // Longer than the one second in which further hits are ignored, so the next case counts as
        // a new hit.
        Seconds(1.1f);
    }
    // Between the edges a coin decides; the knock and the step still point apart.
    int knockedRight = 0;
    // With a fair coin, twelve equal results in a row have a chance of 2 in 4096, so finding both
    // directions is practically certain.
    for (int i = 0; i < 12; ++i) {
        body->SetPosition(Vector3(LaneX(7), 0.0f, body->position().z));
        body->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
        car->SetCurrentLane(7);
        Step();
        HitTraffic(traffic);
        Step();
        const float vx = body->velocity().x;
        ASSERT_NEAR(std::fabs(vx), 2.5f, 1e-3f) << i;
        // A knock to the right goes with a step to the left and the other way round, from position
        // 7 to 6 or 8.
        EXPECT_EQ(car->CurrentLane(), vx > 0.0f ? 6 : 8);
        knockedRight += vx > 0.0f ? 1 : 0;
        Seconds(1.1f);
    }
    EXPECT_GT(knockedRight, 0);
    EXPECT_LT(knockedRight, 12);
}

TEST_F(CarTest, FreeRideAndMultiHitsCostNoHealthButStillSlowAndBlink) {
    struct Case {
        GameMode mode;
        int health;
    };
    const Case cases[] = {{GameMode::Single, 2},   {GameMode::Double, 2}, {GameMode::TimeTrial, 2},
                          {GameMode::FreeRide, 3}, {GameMode::Multi, 3}};
    for (const Case& c : cases) {
        core->gameMode = c.mode;
        // Health belongs to the race and outlives the car, so it is filled up again for each mode.
        race->_carHealth = 3;
        MakeCar(7, 100.0f, 30.0f, false);
        auto* effects = car->gameObject()->AddComponent<game::PlayerEffects>();
        car->gameObject()->AddComponent<game::CarCustomizations>();
        Step();
        GameObject* traffic = TrafficAhead();
        Step();
        Remove(traffic);
        EXPECT_EQ(race->CarHealth(), c.health) << static_cast<int>(c.mode);
        EXPECT_NEAR(body->velocity().z, 15.0f, 1e-3f) << static_cast<int>(c.mode);
        EXPECT_TRUE(effects->alreadyBlinking) << static_cast<int>(c.mode);
        // The old car is switched off so that it takes no part in the next round, which builds its
        // own at the same place.
        car->gameObject()->SetActive(false);
    }
}

TEST_F(CarTest, NonTrafficHitsSlowTheCarButCostNoHealth) {
    MakeCar(7, 100.0f, 30.0f);
    GameObject* wall = TrafficAhead();
    // The tag alone decides whether a hit costs health. The body and its collider stay the same,
    // so the speed is still halved.
    wall->SetTag("Untagged");
    Step();
    EXPECT_EQ(race->CarHealth(), 3);
    EXPECT_NEAR(body->velocity().z, 15.0f, 1e-3f);
}

TEST_F(CarTest, HitsEmptyTheHeartOfTheHealthLeft) {
    auto* ui = Make("UI")->AddComponent<game::UIManager>();
    auto on = engine::Sprite::Create(nullptr, engine::Rect(0, 0, 1, 1), {0.5f, 0.5f}, "on");
    auto off = engine::Sprite::Create(nullptr, engine::Rect(0, 0, 1, 1), {0.5f, 0.5f}, "off");
    ui->heartOn = on.get();
    ui->heartOff = off.get();
    for (int i = 0; i < 3; ++i) {
        auto* heart = Make("Heart" + std::to_string(i))->AddComponent<engine::Image>();
        // All hearts start full, so a wrong index would show up as a change in the wrong place.
        heart->sprite = on.get();
        ui->lifes.push_back(heart);
    }
    MakeCar(7, 100.0f, 10.0f);
    GameObject* traffic = TrafficAhead();
    Remove(traffic);
    HitTraffic(traffic);
    // The heart to empty has the index of the health left: 3 to 2 empties lifes[2], and the next
    // hit, 2 to 1, empties lifes[1].
    EXPECT_EQ(ui->lifes[2]->sprite.Get(), off.get());
    EXPECT_EQ(ui->lifes[1]->sprite.Get(), on.get());
    // Waits out the second in which another hit would not count.
    Seconds(1.1f);
    HitTraffic(traffic);
    EXPECT_EQ(ui->lifes[1]->sprite.Get(), off.get());
    EXPECT_EQ(race->CarHealth(), 1);
}

TEST_F(CarTest, HitsAreIgnoredWhileTheCollisionProtectionRuns) {
    MakeCar(7, 100.0f, 10.0f);
    GameObject* traffic = TrafficAhead();
    Remove(traffic);
    // Sent as a message with the argument true, the way other components start the protection. The
    // timer then takes its length from the race.
    car->gameObject()->SendMessage(game::msg::OnCollisionProtectionActivation, engine::MessageArg(true));
    EXPECT_FLOAT_EQ(car->collisionProtectionTimer, race->CollisionProtectionTime());
    HitTraffic(traffic);
    EXPECT_EQ(race->CarHealth(), 3);
    Seconds(1.1f);
    // -1 means that no protection is running, so the following hit has its full effect.
    EXPECT_FLOAT_EQ(car->collisionProtectionTimer, -1.0f);
    HitTraffic(traffic);
    EXPECT_EQ(race->CarHealth(), 2);
}

// --- nitro ---------------------------------------------------------------------------------

TEST_F(CarTest, TheEndOfANitroBurnStartsTheProtectionButAnIdleMeterDoesNot) {
    MakeCar();
    // The race keeps the nitro off every frame while the button is up.
    Seconds(0.5f);
    // Only the change from burning to off may start the protection. If each repeated "off" did so,
    // a car that never used nitro could not be hit.
    EXPECT_FLOAT_EQ(car->collisionProtectionTimer, -1.0f);
    race->_nitroPressed = true;
    race->_nitroRatio = 1.0f;
    car->OnNitroActive(true);
    EXPECT_TRUE(car->NitroActive());
    EXPECT_FLOAT_EQ(car->nitroRatio, 1.0f);
    Seconds(0.5f);
    EXPECT_TRUE(car->NitroActive());
    // While it burns, the car's ratio follows the race's meter, so the two must agree at any
    // moment.
    EXPECT_NEAR(car->nitroRatio, race->NitroRatio(), 1e-5f);
    // Just the button is released here; the race notices it and turns the car's nitro off within
    // the next step.
    race->_nitroPressed = false;
    Step();
    EXPECT_FALSE(car->NitroActive());
    EXPECT_FLOAT_EQ(car->nitroRatio, 0.0f);
    EXPECT_GT(car->collisionProtectionTimer, 0.9f);
}

TEST_F(CarTest, ABackwashEndsWithTheNextNitroChange) {
    MakeCar();
    car->OnBackwashActive(true);
    EXPECT_TRUE(car->BackwashOn());
    // A backwash uses the same ratio as the nitro and sets it to full, so whatever ends it has to
    // set the ratio back to 0.
    EXPECT_FLOAT_EQ(car->nitroRatio, 1.0f);
    car->RemovePreviousEffects();
    EXPECT_FALSE(car->BackwashOn());
    EXPECT_FLOAT_EQ(car->nitroRatio, 0.0f);
    car->OnBackwashActive(true);
    // Nitro takes over from a running backwash, so the two are not active together.
    car->OnNitroActive(true);
    EXPECT_FALSE(car->BackwashOn());
    EXPECT_TRUE(car->NitroActive());
}

// --- life pickups --------------------------------------------------------------------------

class LifePickupTest : public CarTest {
protected:
    // Places a pickup on the car for the next step to find. Needs MakeCar first, since it reads
    // the body's position. The collider is a trigger, so it reports the overlap without pushing
    // the car, and the 0.75 m lift puts it at body height.
    GameObject* LifeAtCar() {
        GameObject* life = Make("Life");
        life->SetTag("life");
        auto* box = life->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize(Vector3(1.0f, 1.0f, 1.0f));
        life->transform()->SetPosition(body->position() + Vector3(0.0f, 0.75f, 0.0f));
        return life;
    }
};

TEST_F(LifePickupTest, ALifeRestoresOneHeart) {
    auto* ui = Make("UI")->AddComponent<game::UIManager>();
    auto on = engine::Sprite::Create(nullptr, engine::Rect(0, 0, 1, 1), {0.5f, 0.5f}, "on");
    ui->heartOn = on.get();
    for (int i = 0; i < 3; ++i) ui->lifes.push_back(Make("Heart" + std::to_string(i))->AddComponent<engine::Image>());
    MakeCar(7, 100.0f, 0.0f);
    // One below the maximum of 3, so the pickup has something to restore. The heart filled is
    // lifes[2], indexed by the health before the pickup.
    race->_carHealth = 2;
    GameObject* life = LifeAtCar();
    Step();
    EXPECT_EQ(race->CarHealth(), 3);
    EXPECT_FALSE(life->activeSelf());
    EXPECT_EQ(ui->lifes[2]->sprite.Get(), on.get());
    // Moved out of reach first. If it did come back at the car it would be collected again at
    // once, and the check for being inactive would pass for the wrong reason.
    life->transform()->SetPosition(Vector3(100.0f, 0.0f, 0.0f));
    Seconds(6.0f);
    EXPECT_FALSE(life->activeSelf()) << "a life used up stays gone";
}

TEST_F(LifePickupTest, ALifeAtFullHealthChangesNothingAndComesBackAfterFiveSeconds) {
    MakeCar(7, 100.0f, 0.0f);
    GameObject* life = LifeAtCar();
    Step();
    EXPECT_EQ(race->CarHealth(), 3);
    EXPECT_FALSE(life->activeSelf());
    life->transform()->SetPosition(Vector3(100.0f, 0.0f, 0.0f));
    // The two waits bracket the five seconds: still gone after 4.8, back after 5.2.
    Seconds(4.8f);
    EXPECT_FALSE(life->activeSelf());
    Seconds(0.4f);
    EXPECT_TRUE(life->activeSelf());
}

// --- run start and end ---------------------------------------------------------------------

TEST_F(CarTest, ARunStartsFrozenAtTheCentreAndIsFreedAtGo) {
    MakeCar(3, 500.0f, 10.0f);
    // Leaves traces of an earlier run in input, death, nitro and hit time, so that the start
    // message has something to clear in each.
    car->OnUpInput(true);
    car->isDead = true;
    car->nitroActive = true;
    car->avoidFrequentCollisionTime = 12.0f;
    level->BroadcastMessage(game::msg::OnStartGame);
    EXPECT_FALSE(car->inputUp);
    EXPECT_FALSE(car->PlayerIsDead());
    EXPECT_FALSE(car->NitroActive());
    EXPECT_FLOAT_EQ(car->avoidFrequentCollisionTime, -1.0f);
    EXPECT_EQ(car->CurrentLane(), 7);
    EXPECT_EQ(car->PrevLane(), 7);
    // Everything is frozen during the countdown; the car cannot roll or be pushed before the run
    // begins.
    EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(body->position(), Vector3::zero());

    // Moves the car 20 m along the road. RaceStarted below takes that place as the start, so these
    // metres do not count as distance driven.
    car->ShiftPlayerForward();
    car->OnStartPlayerRun();
    // Height and rotation stay frozen during the run, so hits can shift the car along and across
    // the road but not tip or lift it.
    EXPECT_EQ(body->constraints(),
              engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(body->position(), Vector3(0.0f, 0.0f, 20.0f));
    car->SetKeepSpeedTimer(1.0f);
    car->RaceStarted();
    EXPECT_EQ(car->StartDistance(), Vector3(0.0f, 0.0f, 20.0f));
    EXPECT_FLOAT_EQ(car->keepSpeedTimer, -1.0f);

    race->GamePlayStarted = true;
    body->SetVelocity(Vector3(0.0f, 0.0f, 50.0f));
    // A second at about 50 m/s covers some 50 m, so more than 45 shows that the distance is really
    // being counted.
    Seconds(1.0f);
    EXPECT_NEAR(car->Distance(), body->position().z - 20.0f, 1.1f);
    EXPECT_GT(car->Distance(), 45.0f);
}

TEST_F(CarTest, TheEndOfARunStopsTheCarForGood) {
    // Sits on the level and not on the car, because that is where the death message is expected.
    auto* recorder = level->AddComponent<CarMessageRecorder>();
    MakeCar(9, 100.0f, 0.0f);
    // Moves the start back instead of driving: 100 - 123.7 = -23.7, so the car at 100 has 123.7 m
    // behind it.
    car->startDistance = Vector3(0.0f, 0.0f, 100.0f - 123.7f);
    race->GamePlayStarted = true;
    Step();
    EXPECT_NEAR(car->Distance(), 123.7f, 1e-3f);

    race->FinishGame();  // "OnTimeEnded" to the car
    // The end of time only begins the stop. The death follows in the next step, since the car is
    // already standing.
    EXPECT_TRUE(car->PlayerIsStopping());
    EXPECT_FALSE(car->PlayerIsDead());
    Step();
    EXPECT_TRUE(car->PlayerIsDead());
    EXPECT_FALSE(car->isStopping);
    // The best distance is stored in whole metres with the fraction cut off: 123.7 becomes 123,
    // not 124.
    EXPECT_EQ(game::PlayerDataPersistant::Instance().BestMeters(), 123);
    EXPECT_EQ(recorder->playerIsDead, 1);
    EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(body->velocity(), Vector3::zero());
    // Dead: it stays where it is and hits no longer count.
    Step(5);
    EXPECT_EQ(recorder->playerIsDead, 1);
    GameObject* traffic = TrafficAhead();
    Step();
    Remove(traffic);
    EXPECT_EQ(race->CarHealth(), 3);
}

TEST_F(CarTest, TheStoppedCarIsReplacedByAFreshDeadCopyInPlace) {
    GameObject* selected = MakeTemplate("Selected");
    selected->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2.0f, 1.5f, 4.5f));
    selected->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    selected->AddComponent<PlayerMovement>()->customizationData.carId = game::CarID::Car2;
    // Gives the race a template from which to build the replacement. It needs its own collider,
    // body and car id, as the copy is driven like any other car.
    race->carSelectedRef = selected;

    MakeCar(9, 100.0f, 0.0f);
    // A handle, unlike a plain pointer, turns empty when its object is destroyed, so it can still
    // be asked afterwards.
    engine::Handle<PlayerMovement> old = car;
    race->FinishGame();
    Step();
    EXPECT_FALSE(old) << "the old car is destroyed";
    // The race points to the new car from here on; body and car of the fixture belonged to the old
    // one.
    PlayerMovement* replacement = race->player.Get();
    ASSERT_NE(replacement, nullptr);
    EXPECT_TRUE(replacement->PlayerIsDead());
    Step();
    EXPECT_EQ(replacement->PlayerRigidbody()->constraints(), engine::RigidbodyConstraints::FreezeAll);
    EXPECT_NEAR(replacement->transform()->position().z, 100.0f, 1e-3f);
    // The position is carried over too, otherwise the copy would steer back to the centre.
    EXPECT_EQ(replacement->CurrentLane(), 9);

    // A resurrection frees it again.
    level->BroadcastMessage(game::msg::PlayerIsResurrected);
    EXPECT_FALSE(replacement->PlayerIsDead());
    EXPECT_FALSE(replacement->isStopping);
    EXPECT_EQ(replacement->PlayerRigidbody()->constraints(),
              engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
}

TEST_F(CarTest, AStoppingReplacementCoastsOnAtTheOldSpeed) {
    MakeCar(7, 100.0f, 0.0f, false);
    car->autoAcc = true;
    car->SetPlayerIsStopping(true);
    // The speed handed over is applied in the next step and then cleared, so it acts once and does
    // not hold the car at 120 m/s.
    car->SetPlayerOldSpeed(120.0f);
    Step();
    // A negative forward acceleration marks the stopping phase; it turns positive again once the
    // car is dead.
    EXPECT_LT(car->ForwardAcceleration(), 0.0f);
    EXPECT_FLOAT_EQ(car->playerOldSpeed, 0.0f);
    EXPECT_NEAR(body->velocity().z, 120.0f - DT * 75.0f, 1e-3f) << "far above its cap it brakes";
    EXPECT_FALSE(car->PlayerIsDead());
    // Below 100 m/s the stop follows.
    Seconds(0.5f);
    EXPECT_TRUE(car->PlayerIsDead());
    EXPECT_GT(car->ForwardAcceleration(), 0.0f);
    EXPECT_EQ(body->velocity(), Vector3::zero());
}

TEST_F(CarTest, ACheckpointEndsAStop) {
    MakeCar();
    // The negative sign is the state of a stopping car. The checkpoint turns it back and keeps the
    // size, from -16 to 16.
    car->forwardAcc = -16.0f;
    car->ResumeInStoppingState();
    EXPECT_TRUE(car->isStopping);
    car->OnCheckpointEnter();
    EXPECT_FALSE(car->isStopping);
    EXPECT_FLOAT_EQ(car->forwardAcc, 16.0f);
}

TEST_F(CarTest, AReplacementDuringANitroBurnKeepsBurningWhileTheButtonIsHeld) {
    struct Case {
        bool held;
        bool burning;
    };
    // The button decides, not the handed-over state: with it released the replacement starts
    // without nitro, although the meter still holds 0.6.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        race->_nitroPressed = c.held;
        race->_nitroRatio = 0.6f;
        MakeCar(7, 100.0f, 30.0f, false);
        car->SetStateInNitro(true);
        Frames(1);
        EXPECT_EQ(car->NitroActive(), c.burning) << c.held;
        // Used up in both cases, so the handover cannot light the nitro again later on.
        EXPECT_FALSE(car->_stateInNitro);
        car->gameObject()->SetActive(false);
    }
}

TEST_F(CarTest, ResetHandsTheOldCarsRunToTheReplacement) {
    MakeCar();
    // The arguments are top speed in km/h, velocity in m/s, start position and lane. The previous
    // lane is not among them and stays at 7.
    car->Reset(210.0f, Vector3(0.0f, 0.0f, 33.0f), Vector3(0.0f, 0.0f, 5.0f), 11);
    EXPECT_FLOAT_EQ(car->CurrentSpeed(), 210.0f);
    EXPECT_EQ(car->StartDistance(), Vector3(0.0f, 0.0f, 5.0f));
    EXPECT_EQ(body->velocity(), Vector3(0.0f, 0.0f, 33.0f));
    EXPECT_EQ(car->prevVel, Vector3(0.0f, 0.0f, 33.0f));
    EXPECT_EQ(car->CurrentLane(), 11);
    EXPECT_EQ(car->PrevLane(), 7);
}

TEST_F(CarTest, TheMessagesResetTheRunFlags) {
    MakeCar();
    // Each flag is set to the opposite of what the reset has to leave behind.
    car->isStopping = car->isDead = true;
    car->isOnLane = false;
    car->distance = 50.0f;
    car->gameObject()->SendMessage(game::msg::OnReset);
    EXPECT_FALSE(car->isStopping);
    EXPECT_FALSE(car->isDead);
    EXPECT_TRUE(car->isOnLane);
    EXPECT_FLOAT_EQ(car->distance, 0.0f);

    car->OnLeftInput(true);
    car->OnDownInput(true);
    level->BroadcastMessage(game::msg::OnGameover);
    EXPECT_FALSE(car->inputLeft);
    EXPECT_FALSE(car->inputDown);

    // Starting to run makes the acceleration positive whatever state the last run ended in.
    car->forwardAcc = -3.0f;
    car->gameObject()->SendMessage(game::msg::OnStartRunning);
    EXPECT_FLOAT_EQ(car->forwardAcc, 3.0f);
    car->gameObject()->SendMessage(game::msg::OnDead);
    EXPECT_TRUE(car->PlayerIsDead());

    // Set on the race, not on the car: PlayerIsStopping also looks at the race's health, so it can
    // be true while isStopping is false.
    race->_carHealth = 0;
    EXPECT_TRUE(car->PlayerIsStopping()) << "out of health counts as stopping";
}

TEST_F(CarTest, ACarWithoutABodyReadsSpeedZero) {
    GameObject* go = Make("Bare", level);
    auto* bare = go->AddComponent<PlayerMovement>();
    // The steps have to get by without a body, so each access to it must allow for null.
    Step(3);
    EXPECT_FLOAT_EQ(bare->Speed(), 0.0f);
    EXPECT_EQ(bare->PlayerRigidbody(), nullptr);
}

// --- braking on the shipped car bodies ----------------------------------------------------

// The drag each shipped player car template gives its body.
std::vector<std::pair<std::string, float>> ShippedCarDrags() {
    std::vector<std::pair<std::string, float>> drags;
    for (const char* name : {"Hatchback", "Coupe", "Muscle", "Supercar"}) {
        std::ifstream file(std::string(TR_SOURCE_DIR) + "/assets/templates/Cars/" + name + ".json");
        const nlohmann::json car = nlohmann::json::parse(file);
        for (const auto& component : car.at("components"))
            if (component.at("type") == "Rigidbody") drags.emplace_back(name, component.at("fields").value("drag", 0.0f));
    }
    return drags;
}

TEST_F(CarTest, BrakingFromTopSpeedStopsShortOfACarSixtyMetresAhead) {
    const auto drags = ShippedCarDrags();
    // Four names with one body each. A template that lost its Rigidbody would otherwise drop out
    // of the loop unnoticed.
    ASSERT_EQ(drags.size(), 4u);
    for (const auto& [name, drag] : drags) {
        SCOPED_TRACE(name);
        game::PlayerCustomizeData& record = Record(game::CarID::Car2);
        record.acceleration = record.speed = 10;  // the fastest a car gets
        MakeCar(7, 100.0f, 300.0f * MS_PER_KMH);
        // In the throttle table the brake pedal only takes the thrust away, so the drag does the
        // slowing here and a lower value lengthens the braking distance.
        body->SetDrag(drag);
        car->autoAcc = true;

        // A traffic car in the same lane, 60 m ahead, at the traffic's top speed.
        GameObject* traffic = Make("Traffic");
        traffic->SetTag("Traffic");
        traffic->transform()->SetPosition(Vector3(LaneX(7), 0.0f, body->position().z + 60.0f));
        traffic->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2.0f, 1.5f, 4.5f));
        auto* trafficBody = traffic->AddComponent<engine::Rigidbody>();
        trafficBody->SetUseGravity(false);
        // So heavy that a bump would hardly change its speed, which keeps the traffic car from
        // being pushed out of the way.
        trafficBody->SetMass(1e6f);
        trafficBody->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                                    engine::RigidbodyConstraints::FreezeRotation);
        // The gap closes at 300 - 150 = 150 km/h, about 41.7 m/s, so without slowing the 60 m
        // would be gone in under 1.5 s.
        trafficBody->SetVelocity(Vector3(0.0f, 0.0f, 150.0f * MS_PER_KMH));

        car->OnDownInput(true);
        // The smallest distance between the two centres over the whole run, not the one at the
        // end, because the gap opens again once the player is slower.
        float closest = 60.0f;
        for (int i = 0; i < 1000; ++i) {
            Step();
            closest = std::min(closest, trafficBody->position().z - body->position().z);
        }
        // With two bodies 4.5 m long, the half lengths of 2.25 m each make 4.5 m the distance at
        // which they touch.
        EXPECT_GT(closest, 4.5f) << "bumpers apart";
        EXPECT_EQ(race->CarHealth(), game::GamePlay::MAX_HEALTH);
        EXPECT_LT(body->velocity().z, 150.0f * MS_PER_KMH);

        // Let go of the brake: the slowest car still gets up to its top speed.
        record.acceleration = record.speed = 0;
        // Removed at once, since the next car is placed on the same spot and must not meet the old
        // one or the traffic.
        engine::Object::DestroyImmediate(traffic);
        engine::Object::DestroyImmediate(car->gameObject());
        MakeCar(7, 100.0f, 0.0f);
        body->SetDrag(drag);
        car->autoAcc = true;
        Seconds(20.0f);
        // 180 km/h is 50 m/s, so 49.5 must be passed. Too much drag would fail here, too little in
        // the braking part, so the two checks hold the value from both sides.
        EXPECT_GT(body->velocity().z, 180.0f * MS_PER_KMH - 0.5f);
        engine::Object::DestroyImmediate(car->gameObject());
    }
}

}  // namespace

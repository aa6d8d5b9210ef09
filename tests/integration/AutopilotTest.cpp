// The autopilot's road reading and decisions on hand-made snapshots, its key presses through
// the input feed, and the UI presser on a small canvas.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/RaceRunner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/StandardActions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/GameMessages.h"
#include "support/HeadlessFixture.h"

using autopilot::Controls;
using autopilot::DriveMode;
using autopilot::RoadAhead;
using autopilot::RoadSnapshot;

namespace {

// A thing's closing speed in these tests is this minus its own speed: a car at 40 is caught at 10
// m/s, one at -4 comes up at 54, and one at 60 ahead pulls away.
constexpr float SPEED = 50.0f;  // m/s of the car in the snapshots

float X(int position) { return RoadSnapshot::PositionX(position); }
// Lane centres are 3.375 m apart, so lane 0 is at -6.75, lane 2 at 0 and lane 4 at 6.75. Lanes 0,
// 2 and 4 fall on positions 0, 7 and 14; lanes 1 and 3 fall halfway between two positions (3.5 and
// 10.5).
float LaneX(int lane) { return -6.75f + 3.375f * static_cast<float>(lane); }

// A live snapshot of an empty road. Position and x are set together and must agree, so a test that
// moves the car afterwards has to change both.
RoadSnapshot Road(int position = 7) {
    RoadSnapshot r;
    r.live = true;
    r.position = position;
    r.x = X(position);
    r.speed = SPEED;
    return r;
}

// x and targetX are equal, which makes a car that keeps its lane; a lane changer is made by moving
// targetX afterwards. A negative `ahead` puts the car behind, a negative speed makes it oncoming.
// The size stays at the Thing's defaults.
RoadSnapshot::Thing Car(float x, float ahead, float speed = 40.0f) {
    RoadSnapshot::Thing t;
    t.kind = RoadSnapshot::Kind::Traffic;
    t.x = x;
    t.targetX = x;
    t.ahead = ahead;
    t.speed = speed;
    return t;
}

// A coin stands still and is 1 m wide and long, so both its kind and its size differ from the car
// it is built from.
RoadSnapshot::Thing Coin(float x, float ahead) {
    RoadSnapshot::Thing t = Car(x, ahead, 0.0f);
    t.kind = RoadSnapshot::Kind::Coin;
    t.halfWidth = 0.5f;
    t.halfLength = 0.5f;
    return t;
}

// Whether a car at position p would touch the thing sideways.
bool InTheWay(int p, const RoadSnapshot::Thing& t) { return std::fabs(X(p) - t.x) < 1.0f + t.halfWidth + 0.3f; }

// Drive modes must match in exact lower case, while game modes are read in any case and also by
// number. Unknown words, numbers out of range and empty text give no value instead of a default.
TEST(AutopilotNames, ParseTheCommandLineWords) {
    EXPECT_EQ(autopilot::ParseDriveMode("survive"), DriveMode::Survive);
    EXPECT_EQ(autopilot::ParseDriveMode("seek"), DriveMode::Seek);
    EXPECT_FALSE(autopilot::ParseDriveMode("Seek").has_value());
    EXPECT_FALSE(autopilot::ParseDriveMode("").has_value());
    struct Case {
        const char* text;
        std::optional<game::GameMode> mode;
    };
    const Case cases[] = {
        {"Single", game::GameMode::Single},
        {"double", game::GameMode::Double},
        {"TIMETRIAL", game::GameMode::TimeTrial},
        {"FreeRide", game::GameMode::FreeRide},
        {"2", game::GameMode::TimeTrial},
        {"multi", game::GameMode::Multi},
        {"Time Trial", std::nullopt},
        {"7", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseGameMode(c.text), c.mode) << c.text;
    EXPECT_STREQ(GameModeName(game::GameMode::FreeRide), "FreeRide");
}

// Fifteen positions leave fourteen steps over 13.5 m, about 0.964 m each. Numbers off either end
// are clamped to the edge, so -3 reads as 0 and 20 as 14.
TEST(AutopilotRoad, PositionsSpanTheRoadInFifteenSteps) {
    EXPECT_FLOAT_EQ(X(0), -6.75f);
    EXPECT_NEAR(X(7), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(X(14), 6.75f);
    EXPECT_FLOAT_EQ(X(-3), X(0)) << "clamped";
    EXPECT_FLOAT_EQ(X(20), X(14));
}

TEST(AutopilotRoad, GapsAndTimesPerPosition) {
    RoadSnapshot road = Road();
    road.Add(Car(0.0f, 50.0f, 40.0f));  // 10 m/s slower, dead ahead
    const RoadAhead a = autopilot::ReadAhead(road);
    // The gap runs from bumper to bumper: half of each car's length, 2.2 m, comes off the 50 m
    // between centres. That leaves 45.6 m, closed at 10 m/s in 4.56 s.
    const float gap = 50.0f - 2.2f - 2.2f;
    for (int p = 0; p < RoadSnapshot::POSITIONS; ++p) {
        const auto i = static_cast<size_t>(p);
        // Positions that clearly touch the car must report it and those more than 2.5 m from the
        // middle must be free. The ones in between are left unchecked for the gap, so the test
        // does not pin down the exact side margin.
        if (InTheWay(p, road.things[0])) {
            EXPECT_NEAR(a.gap[i], gap, 1e-3f) << p;
            EXPECT_NEAR(a.timeToReach[i], gap / 10.0f, 1e-3f) << p;
        } else if (std::fabs(X(p)) > 2.5f) {
            EXPECT_EQ(a.gap[i], RoadAhead::FAR) << p;
            EXPECT_EQ(a.timeToReach[i], RoadAhead::FAR) << p;
        }
        EXPECT_FALSE(a.alongside[i]) << p;
    }
}

TEST(AutopilotRoad, TimesFollowTheClosingSpeed) {
    struct Case {
        const char* what;
        float ahead;
        float speed;
        float expectTime;  // FAR: never reached
    };
    // Both half lengths together. An oncoming car 100 m ahead is reached after (100 - 4.4) / 54,
    // about 1.77 s; a car 20 m behind and 10 m/s faster arrives after 15.6 / 10 = 1.56 s. At 1 m
    // the two overlap lengthwise, so the time is 0.
    const float reach = 4.4f;
    const Case cases[] = {
        {"slower ahead", 60.0f, 30.0f, (60.0f - reach) / 20.0f},
        {"oncoming ahead", 100.0f, -4.0f, (100.0f - reach) / 54.0f},
        {"faster ahead pulls away", 30.0f, 60.0f, RoadAhead::FAR},
        {"faster behind comes up", -20.0f, 60.0f, (20.0f - reach) / 10.0f},
        {"slower behind stays behind", -20.0f, 30.0f, RoadAhead::FAR},
        {"alongside", 1.0f, 40.0f, 0.0f},
    };
    for (const Case& c : cases) {
        RoadSnapshot road = Road();
        road.Add(Car(0.0f, c.ahead, c.speed));
        const RoadAhead a = autopilot::ReadAhead(road);
        if (c.expectTime == RoadAhead::FAR)
            EXPECT_EQ(a.timeToReach[7], RoadAhead::FAR) << c.what;
        else
            EXPECT_NEAR(a.timeToReach[7], c.expectTime, 1e-3f) << c.what;
        // Alongside and a time of zero go together: the flag must be set in the overlapping case
        // and clear in the other five.
        EXPECT_EQ(a.alongside[7], c.expectTime == 0.0f) << c.what;
    }
}

TEST(AutopilotRoad, ALaneChangerBlocksBothLanes) {
    RoadSnapshot road = Road();
    RoadSnapshot::Thing changer = Car(LaneX(1), 40.0f);
    // Only targetX moves, so the car is still in lane 1 while heading for lane 2. Position 3 lies
    // 0.48 m from its present place and position 7 on its goal; position 14 is far from both and
    // has to stay free.
    changer.targetX = LaneX(2);
    road.Add(changer);
    const RoadAhead a = autopilot::ReadAhead(road);
    EXPECT_LT(a.gap[7], RoadAhead::FAR) << "heading into the middle lane";
    EXPECT_LT(a.gap[3], RoadAhead::FAR) << "still in its own";
    EXPECT_EQ(a.gap[14], RoadAhead::FAR);
}

// Coins are reported in an array of their own, here 40 - 0.5 - 2.2 = 37.3 m at position 14, and
// leave the gaps untouched. A thing of kind Other counts for neither, even 20 m straight ahead.
TEST(AutopilotRoad, CoinsAndOtherThingsAreNoObstacles) {
    RoadSnapshot road = Road();
    road.Add(Coin(X(14), 40.0f));
    RoadSnapshot::Thing sheet = Car(0.0f, 20.0f, 0.0f);
    sheet.kind = RoadSnapshot::Kind::Other;
    road.Add(sheet);
    const RoadAhead a = autopilot::ReadAhead(road);
    EXPECT_NEAR(a.coin[14], 40.0f - 0.5f - 2.2f, 1e-3f);
    EXPECT_EQ(a.coin[7], RoadAhead::FAR);
    for (int p = 0; p < RoadSnapshot::POSITIONS; ++p) EXPECT_EQ(a.gap[static_cast<size_t>(p)], RoadAhead::FAR) << p;
}

// The snapshot holds a fixed number of things. Add ignores what comes after the last free place,
// so the count stops at MAX_THINGS and does not run past the storage.
TEST(AutopilotRoad, ThingsBeyondTheCapacityAreDropped) {
    RoadSnapshot road = Road();
    for (int i = 0; i < RoadSnapshot::MAX_THINGS + 5; ++i) road.Add(Car(0.0f, 10.0f + static_cast<float>(i)));
    EXPECT_EQ(road.thingCount, RoadSnapshot::MAX_THINGS);
}

// The survivor, on road situations and what it must do in each.
TEST(AutopilotSurvive, ChoosesAClearPosition) {
    struct Case {
        const char* what;
        int position;
        std::vector<RoadSnapshot::Thing> things;
        int lowest, highest;  // the target must lie in [lowest, highest]
    };
    // Positions 10 to 14 are the right side from x = 2.89 on, 0 to 4 the left side up to -2.89.
    // Where the range is the whole road, as in "blocked ahead", the InTheWay check below is what
    // forces the car out of its lane.
    const Case cases[] = {
        {"empty road: stays", 7, {}, 7, 7},
        {"far traffic ahead: stays", 7, {Car(0.0f, 240.0f, 45.0f)}, 7, 7},
        {"blocked ahead: leaves the lane", 7, {Car(0.0f, 35.0f, 30.0f)}, 0, 14},
        {"left half blocked: goes right",
         7,
         {Car(LaneX(0), 45.0f, 30.0f), Car(LaneX(1), 40.0f, 30.0f), Car(LaneX(2), 35.0f, 30.0f)},
         10,
         14},
        {"right half blocked: goes left",
         7,
         {Car(LaneX(4), 45.0f, 30.0f), Car(LaneX(3), 40.0f, 30.0f), Car(LaneX(2), 35.0f, 30.0f)},
         0,
         4},
        {"a car beside on the left: not through it",
         7,
         {Car(LaneX(2), 30.0f, 30.0f), Car(LaneX(1), 0.0f, 50.0f)},
         10,
         14},
        {"oncoming in the right lanes: keeps left",
         7,
         {Car(LaneX(2), 40.0f, 30.0f), Car(LaneX(3), 150.0f, -4.0f), Car(LaneX(4), 170.0f, -4.0f)},
         0,
         4},
    };
    for (const Case& c : cases) {
        RoadSnapshot road = Road(c.position);
        for (const auto& t : c.things) road.Add(t);
        const RoadAhead a = autopilot::ReadAhead(road);
        const int target = autopilot::ChooseTarget(DriveMode::Survive, road, a);
        EXPECT_GE(target, c.lowest) << c.what;
        EXPECT_LE(target, c.highest) << c.what;
        // Only things less than 60 m ahead must be cleared. The car 240 m away may stay in line
        // with the target, and the one beside at 0 m and the oncoming ones at 150 m and more are
        // covered by the allowed range instead.
        for (const auto& t : c.things)
            if (t.ahead > 0.0f && t.ahead < 60.0f) {
                EXPECT_FALSE(InTheWay(target, t)) << c.what << ": target " << target;
            }
    }
}

TEST(AutopilotSurvive, TakesACoinLineOnAClearRoad) {
    RoadSnapshot road = Road(7);
    // Five coins from 50 to 70 m ahead in the rightmost lane, whose centre is position 14. A
    // target of 13 or more means the driver crosses half the road for them.
    for (int i = 0; i < 5; ++i) road.Add(Coin(LaneX(4), 50.0f + 5.0f * static_cast<float>(i)));
    const int target = autopilot::ChooseTarget(DriveMode::Survive, road, autopilot::ReadAhead(road));
    EXPECT_GE(target, 13);
    // The same coins behind a slow car in their lane are left alone.
    road.Add(Car(LaneX(4), 25.0f, 20.0f));
    // The slow car is 20.6 m away bumper to bumper and closes at 30 m/s, so it would be hit in
    // about 0.7 s, before the first coin. Position 10 is the nearest allowed, 3.86 m to the side
    // of that lane.
    const int wary = autopilot::ChooseTarget(DriveMode::Survive, road, autopilot::ReadAhead(road));
    EXPECT_LE(wary, 10);
}

TEST(AutopilotSurvive, KeysForEachSituation) {
    struct Case {
        const char* what;
        RoadSnapshot road;
        // The values stand in the order steer, throttle, brake, nitro, slow motion; steer is -1
        // for left and 1 for right.
        Controls expect;
    };
    std::vector<Case> cases;
    {
        // The car 10 m ahead would call for action in a live race. With `live` off the snapshot's
        // contents must not matter, and no key is held.
        RoadSnapshot r = Road();
        r.live = false;
        r.Add(Car(0.0f, 10.0f));
        cases.push_back({"no live race: nothing held", r, Controls{}});
    }
    {
        RoadSnapshot r = Road();
        r.nitroRatio = 1.0f;
        cases.push_back({"clear road and a full meter: nitro", r, Controls{0, true, false, true, false}});
    }
    {
        RoadSnapshot r = Road();
        r.nitroRatio = 0.1f;
        cases.push_back({"clear road, meter too low: no nitro", r, Controls{0, true, false, false, false}});
    }
    {
        // The car ahead is only 5 m/s slower and some 23 s away, yet nitro stays off: a full meter
        // is not enough without a clear road.
        RoadSnapshot r = Road();
        r.nitroRatio = 1.0f;
        r.Add(Car(LaneX(2), 120.0f, 45.0f));
        cases.push_back({"traffic within reach: no nitro", r, Controls{0, true, false, false, false}});
    }
    {
        // The slow motion key is a toggle, so the wish is true here in order to end slow motion,
        // while in the boxed-in case below the same value starts it.
        RoadSnapshot r = Road();
        r.slowmoOn = true;
        cases.push_back({"calm with slow motion on: a tap turns it off", r, Controls{0, true, false, false, true}});
    }
    {
        // Every position shut just ahead, the car boxed in: stop pushing and slow time.
        RoadSnapshot r = Road();
        r.slowmoRatio = 1.0f;
        // One car in each of the five lanes leaves no position to steer to. The gap is 12 - 4.4 =
        // 7.6 m at 20 m/s, about 0.38 s, so the answer is to keep straight, brake and slow time.
        for (int lane = 0; lane < 5; ++lane) r.Add(Car(LaneX(lane), 12.0f, 30.0f));
        cases.push_back({"boxed in: brake and slow motion", r, Controls{0, false, true, false, true}});
    }
    for (const Case& c : cases) EXPECT_EQ(autopilot::DecideSurvive(c.road), c.expect) << c.what;

    autopilot::DriverTuning noNitro;
    noNitro.useNitro = false;
    // The same clear road and full meter that gave nitro in the table above, so the tuning flag
    // alone makes the difference.
    RoadSnapshot clear = Road();
    clear.nitroRatio = 1.0f;
    EXPECT_FALSE(autopilot::DecideSurvive(clear, noNitro).nitro) << "a driver told to leave the nitro alone";
}

TEST(AutopilotSurvive, SteersTowardsTheTargetOneSideOnly) {
    RoadSnapshot road = Road(7);
    // The middle lane and both left lanes are blocked, which leaves the right as the one way out.
    road.Add(Car(LaneX(2), 30.0f, 30.0f));
    road.Add(Car(LaneX(1), 35.0f, 30.0f));
    road.Add(Car(LaneX(0), 40.0f, 30.0f));
    EXPECT_EQ(autopilot::DecideSurvive(road).steer, 1);
    // With x moved along with the position, the car already stands where the road is free, so the
    // steering has to rest and not push on against the edge.
    road.position = 14;
    road.x = X(14);
    EXPECT_EQ(autopilot::DecideSurvive(road).steer, 0) << "already clear at the right edge";
}

TEST(AutopilotSeek, MakesForTheNearestVehicleAhead) {
    struct Case {
        const char* what;
        int position;
        std::vector<RoadSnapshot::Thing> things;
        float preyX;  // NAN: no prey, it drives as the survivor does
    };
    // Prey has to be traffic, ahead, within reach and not already touching. At 4.5 m the oncoming
    // car is only 0.1 m from the bumper, so it is passed over for the one at 60 m, or for none if
    // the road has no other.
    const Case cases[] = {
        {"nearest of two", 7, {Car(LaneX(4), 120.0f), Car(LaneX(1), 60.0f)}, LaneX(1)},
        {"behind does not count", 7, {Car(LaneX(0), -10.0f), Car(LaneX(3), 90.0f)}, LaneX(3)},
        {"beyond reach", 7, {Car(LaneX(0), 250.0f)}, NAN},
        {"pinned by an oncoming car, nothing else", 7, {Car(LaneX(2), 4.5f, -4.0f)}, NAN},
        {"empty road", 3, {}, NAN},
        {"coins are no prey", 7, {Coin(LaneX(0), 30.0f)}, NAN},
        {"one already touching is passed over", 7, {Car(LaneX(2), 4.5f, -4.0f), Car(LaneX(4), 60.0f)}, LaneX(4)},
    };
    for (const Case& c : cases) {
        RoadSnapshot road = Road(c.position);
        for (const auto& t : c.things) road.Add(t);
        const RoadAhead ahead = autopilot::ReadAhead(road);
        const int target = autopilot::ChooseTarget(DriveMode::Seek, road, ahead);
        // NAN never equals itself, so it is tested with isnan. The tolerance of 0.5 m is needed
        // because the centres of lanes 1 and 3 lie between two positions, 0.48 m from either, and
        // both neighbours are good answers.
        if (std::isnan(c.preyX))
            EXPECT_EQ(target, autopilot::ChooseTarget(DriveMode::Survive, road, ahead)) << c.what;
        else
            EXPECT_LE(std::fabs(X(target) - c.preyX), 0.5f) << c.what;
    }
    // Pinned at a stand in front of an oncoming bus, with prey behind it in the same lane: out
    // of the bus's way first.
    RoadSnapshot pinned = Road(10);
    // Both speeds are negative, so the car is moving backwards almost as fast as the bus: they
    // close at just 0.1 m/s. The distance of 7.7 m is less than the two half lengths, 5.57 + 2.2 =
    // 7.77 m, so they already overlap lengthwise.
    pinned.speed = -4.3f;
    RoadSnapshot::Thing bus = Car(LaneX(3), 7.7f, -4.4f);
    bus.halfWidth = 1.25f;
    bus.halfLength = 5.57f;
    pinned.Add(bus);
    pinned.Add(Car(LaneX(3), 125.0f, -5.0f));
    const int out = autopilot::ChooseTarget(DriveMode::Seek, pinned, autopilot::ReadAhead(pinned));
    EXPECT_FALSE(InTheWay(out, bus)) << "target " << out;

    RoadSnapshot road = Road(7);
    road.nitroRatio = 1.0f;
    road.Add(Car(LaneX(0), 50.0f));
    const Controls c = autopilot::DecideSeek(road);
    EXPECT_EQ(c.steer, -1);
    EXPECT_TRUE(c.throttle);
    EXPECT_FALSE(c.nitro) << "no nitro: it only makes the run longer";
    EXPECT_FALSE(c.brake);
}

// The driver's keys reach the engine's actions as a keyboard's would.
class AutopilotKeysTest : public testsupport::HeadlessTest {
protected:
    // The runtime is given a pointer to the fixture's own input system. The destructor has to take
    // it out again, and its body runs before the member is destroyed, so the runtime is not left
    // with a dangling pointer.
    AutopilotKeysTest() { runtime().AddSystem(&input); }
    ~AutopilotKeysTest() override { runtime().RemoveSystem(&input); }
    engine::InputSystem input;
};

TEST_F(AutopilotKeysTest, WithoutARaceNothingIsHeld) {
    autopilot::Autopilot pilot(DriveMode::Survive);
    // The fixture has no race in it, so Drive reads a snapshot that is not live and ends up
    // holding nothing.
    pilot.Drive();
    Frames(2);
    EXPECT_FALSE(pilot.road().live);
    EXPECT_EQ(pilot.held(), Controls{});
    EXPECT_EQ(engine::Input::GetActionAxis(engine::StandardActions::STEER), 0.0f);
    EXPECT_FALSE(engine::Input::GetAction(engine::StandardActions::THROTTLE));
}

TEST_F(AutopilotKeysTest, HeldControlsReachTheActionsAsKeysWould) {
    using engine::Input;
    namespace A = engine;
    autopilot::Autopilot pilot(DriveMode::Survive);
    // Press only feeds key events. The frame after it lets the input system turn them into
    // actions, so each check must follow a Frames call.
    pilot.Press(Controls{1, true, false, true, false});
    Frames(1);
    EXPECT_GT(Input::GetActionAxis(A::StandardActions::STEER), 0.5f);
    EXPECT_TRUE(Input::GetAction(A::StandardActions::THROTTLE));
    EXPECT_TRUE(Input::GetAction(A::StandardActions::NITRO));
    EXPECT_FALSE(Input::GetAction(A::StandardActions::BRAKE));
    EXPECT_TRUE(Input::GetKey(A::KeyCode::RightArrow));

    // The new controls replace the old ones: keys no longer wanted are let go in the same call,
    // which is why the right arrow must be up before the axis can swing fully left.
    pilot.Press(Controls{-1, false, true, false, false});
    Frames(1);
    EXPECT_LT(Input::GetActionAxis(A::StandardActions::STEER), -0.5f);
    EXPECT_FALSE(Input::GetKey(A::KeyCode::RightArrow));
    EXPECT_TRUE(Input::GetAction(A::StandardActions::BRAKE));
    EXPECT_FALSE(Input::GetAction(A::StandardActions::THROTTLE));
    EXPECT_FALSE(Input::GetAction(A::StandardActions::NITRO));
    EXPECT_EQ(pilot.nitroPresses(), 1);

    pilot.ReleaseAll();
    Frames(1);
    EXPECT_EQ(Input::GetActionAxis(A::StandardActions::STEER), 0.0f);
    EXPECT_FALSE(Input::GetAction(A::StandardActions::BRAKE));
    EXPECT_EQ(pilot.held(), Controls{});
}

TEST_F(AutopilotKeysTest, SlowMotionIsATapWithAPauseAfterIt) {
    using engine::Input;
    autopilot::Autopilot pilot(DriveMode::Survive);
    const Controls wantSlow{0, true, false, false, true};
    int presses = 0;
    int framesHeld = 0;
    // The wish is repeated on every frame, as it would be until the race reports slow motion on.
    // Since the key is a toggle, holding or repeating it at once could switch it straight back, so
    // only two taps may come out of 20 frames.
    for (int frame = 0; frame < 20; ++frame) {
        pilot.Press(wantSlow);  // the wish stays: the race has not answered it
        Frames(1);
        // GetActionDown counts the frames a press begins and GetAction those it is held. Equal
        // totals of 2 mean that each tap lasts a single frame.
        presses += Input::GetActionDown(engine::StandardActions::SLOW_MOTION) ? 1 : 0;
        framesHeld += Input::GetAction(engine::StandardActions::SLOW_MOTION) ? 1 : 0;
    }
    EXPECT_EQ(presses, 2) << "one tap, a pause for the race to take it in, then the next";
    EXPECT_EQ(framesHeld, 2) << "each tap is held for one frame";
    EXPECT_EQ(pilot.slowMotionTaps(), 2);
}

// Bound handlers for the presser's canvas.
class PresserTarget : public engine::MonoBehaviour {
public:
    void OnClickQuitRestart(bool quit) { calls.push_back(quit ? "quit" : "restart"); }
    void DontContinue() { calls.push_back("decline"); }
    std::vector<std::string> calls;
};

}  // namespace

using engine::MonoBehaviour;
// The buttons name their handlers by text, so a click can only reach this class through the names
// registered here. The macro stands outside the unnamed namespace, which is closed before it and
// opened again below.
TR_REGISTER_TYPE(PresserTarget, MonoBehaviour) {
    t.Handler<&PresserTarget::OnClickQuitRestart>(game::msg::OnClickQuitRestart);
    t.Handler<&PresserTarget::DontContinue>(game::msg::DontContinue);
}

namespace {

// Three buttons on one page, bound as authored ones are, to a target that notes each call. The
// order of construction matters: Bound needs `results` as parent and `target` as receiver, so both
// come first.
class UiPresserTest : public testsupport::HeadlessTest {
protected:
    UiPresserTest() {
        engine::Screen::SetSize(1280, 720);
        Make("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = Make("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        results = Make("Results", canvas);
        Box(results, 0, 0, 1280, 720);
        target = Make("Page")->AddComponent<PresserTarget>();
        // Restart and Quit send the same message and differ only in the bool. Restart is made
        // first, and the lookup without an argument relies on that.
        Bound("Restart", 200, "OnClickQuitRestart", engine::CallArgument::FromBool(false));
        Bound("Quit", 500, "OnClickQuitRestart", engine::CallArgument::FromBool(true));
        Bound("Decline", 800, "DontContinue", {});
    }
    // Anchors and pivot sit in the same corner, so x, y, w and h read as a plain rectangle inside
    // the parent. The buttons are 150 wide and 300 apart and do not cover one another.
    static void Box(engine::GameObject* go, float x, float y, float w, float h) {
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({x, y});
        rt->SetSizeDelta({w, h});
    }
    engine::Button* Bound(const char* name, float x, const char* method, engine::CallArgument argument) {
        engine::GameObject* go = Make(name, results);
        Box(go, x, 100, 150, 80);
        go->AddComponent<engine::Image>();
        auto* button = go->AddComponent<engine::Button>();
        button->onClick.persistentCalls.push_back(
            engine::PersistentCall::Make(target->gameObject(), method, std::move(argument)));
        return button;
    }
    engine::GameObject* canvas = nullptr;
    engine::GameObject* results = nullptr;
    PresserTarget* target = nullptr;
};

TEST_F(UiPresserTest, FindsButtonsByWhatTheySendAndPressesThem) {
    Frames(1);
    EXPECT_EQ(autopilot::UiPresser::FindButton("OnClickQuitRestart", true), "Canvas/Results/Quit");
    EXPECT_EQ(autopilot::UiPresser::FindButton("OnClickQuitRestart", false), "Canvas/Results/Restart");
    EXPECT_EQ(autopilot::UiPresser::FindButton("OnClickQuitRestart"), "Canvas/Results/Restart") << "the first";
    EXPECT_EQ(autopilot::UiPresser::FindButton("DontContinue"), "Canvas/Results/Decline");
    // A message that no button sends gives an empty path, not an error.
    EXPECT_EQ(autopilot::UiPresser::FindButton("OnClickAgainstCoins"), "");

    EXPECT_TRUE(autopilot::UiPresser::PressBound("OnClickQuitRestart", true));
    EXPECT_TRUE(autopilot::UiPresser::Press("Canvas/Results/Decline"));
    // The list is in order of arrival and must match exactly, so it also shows that each press
    // clicked once and no other button answered.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"quit", "decline"}));
}

TEST_F(UiPresserTest, HiddenOrDisabledButtonsAreNotPressed) {
    Frames(1);
    engine::GameObject* decline = engine::UiTestDriver::Find("Canvas/Results/Decline");
    ASSERT_NE(decline, nullptr);
    decline->SetActive(false);
    // The result reads as false on failure, and its problem text has to name the message so that a
    // failed run can be understood from its log.
    const engine::UiPressResult hidden = autopilot::UiPresser::PressBound("DontContinue");
    EXPECT_FALSE(hidden);
    EXPECT_NE(hidden.problem.find("DontContinue"), std::string::npos) << hidden.problem;

    engine::UiTestDriver::Find<engine::Button>("Canvas/Results/Quit")->SetInteractable(false);
    // Restart can still be pressed and sends the same message, but with false. It must not stand
    // in for Quit when true is asked for.
    EXPECT_EQ(autopilot::UiPresser::FindButton("OnClickQuitRestart", true), "");
    EXPECT_TRUE(target->calls.empty());
}

}  // namespace

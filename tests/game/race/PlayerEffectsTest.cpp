/*
 * Checks the car's visual and sound effects together with the race state they feed: near misses
 * counted while following a vehicle, the blinking body, nitro flames, skid marks and head-lights.
 * Vehicles are plain boxes that tests teleport in front of the car and away again, and time passes
 * in steps of 0.02 s, so a duration is a known number of frames. The near-miss count lives in the
 * race controller, while the open or closed state lives in the effects. Parts must be attached to
 * the car before the first step, since that is when the effects set themselves up.
 */
#include <memory>
#include <vector>

#include "PlayerCarTestScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/GameMessages.h"
#include "game/frontend/SoundManager.h"
#include "game/progression/CarCustomizations.h"
#include "game/race/PlayerEffects.h"

namespace {

using cartest::DT;
using engine::GameObject;
using engine::Vector3;
using game::PlayerEffects;

// The car standing still in a live run, with its effects, its body and a sound manager.
class PlayerEffectsTest : public cartest::CarTest {
protected:
    // The sound object stays inactive until its clip is set, so the component wakes with the clip
    // in place. MakeCar() is told not to run a frame, which lets the body, customizations and
    // effects be added before the single Step() at the end starts them together. The wait is set
    // to 0.2 s, or 10 steps, and the run is marked live first because near misses do not count
    // outside it.
    PlayerEffectsTest() {
        GameObject* soundObject = Make("Sound", level);
        soundObject->SetActive(false);
        sounds = soundObject->AddComponent<game::SoundManager>();
        _clip = engine::AudioClip::Create("whoosh", 300, 1, 1000);
        sounds->pickupBackwash = _clip.get();
        soundObject->SetActive(true);

        MakeCar(7, 100.0f, 0.0f, false);
        bodyObject = Make("Body", car->gameObject());
        auto* cust = car->gameObject()->AddComponent<game::CarCustomizations>();
        cust->carBody.push_back(bodyObject);
        effects = car->gameObject()->AddComponent<PlayerEffects>();
        effects->waitForDraftDuration = 0.2f;
        race->GamePlayStarted = true;
        Step();
    }

    // A vehicle box at `ahead` metres in front of the car, in its lane.
    GameObject* Vehicle(float ahead) {
        GameObject* go = Make("Vehicle");
        go->SetTag("Traffic");
        go->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2.0f, 1.5f, 4.0f));
        MoveTo(go, ahead);
        return go;
    }
    // Measures from the rigid body, so `ahead` is the distance to the box's centre. With the car
    // at z = 100, 35 gives a centre at 135 and a near face at 133. The lift of 0.75 rests the 1.5
    // high box on the height of the car's origin.
    void MoveTo(GameObject* vehicle, float ahead) {
        vehicle->transform()->SetPosition(body->position() + Vector3(0.0f, 0.75f, ahead));
    }

    game::SoundManager* sounds = nullptr;
    PlayerEffects* effects = nullptr;
    GameObject* bodyObject = nullptr;

private:
    std::unique_ptr<engine::AudioClip> _clip;
};

TEST_F(PlayerEffectsTest, FollowingOneVehicleForSecondsCountsOneNearMiss) {
    GameObject* ahead = Vehicle(35.0f);
    // Stops at the first count instead of running a fixed time, so the sound is checked right
    // after it starts. Fifty steps, one second, is the limit if nothing is counted.
    for (int i = 0; i < 50 && race->nearMissCount() == 0; ++i) Step();
    ASSERT_EQ(race->nearMissCount(), 1);
    EXPECT_TRUE(effects->draftStartSource->isPlaying());
    EXPECT_EQ(effects->draftStartSource->clip.Get(), sounds->pickupBackwash.Get());
    // Another 250 steps behind the same vehicle must not add to the count: a near miss is counted
    // when it opens, not for as long as it lasts.
    Seconds(5.0f);
    EXPECT_EQ(race->nearMissCount(), 1);
    EXPECT_TRUE(effects->isInDraft);
    Remove(ahead);
    Seconds(2.0f);
    EXPECT_FALSE(effects->isInDraft) << "closed once the probe has lost it for the draft duration";
    EXPECT_EQ(race->nearMissCount(), 1);
}

TEST_F(PlayerEffectsTest, ThreeVehiclesInARowCountThree) {
    for (int i = 0; i < 3; ++i) {
        GameObject* v = Vehicle(35.0f);
        // 0.6 s is three times the wait, so the near miss opens. The 2 s without a vehicle then
        // closes it, and the next round starts fresh.
        Seconds(0.6f);
        Remove(v);
        Seconds(2.0f);
    }
    EXPECT_EQ(race->nearMissCount(), 3);
}

TEST_F(PlayerEffectsTest, AVehicleMustStayInTheProbeForTheWaitBeforeItCounts) {
    GameObject* v = Vehicle(35.0f);
    Step(5);  // 0.1 s, less than the 0.2 s wait
    EXPECT_EQ(race->nearMissCount(), 0);
    Remove(v);
    Seconds(0.5f);
    MoveTo(v, 35.0f);
    Seconds(0.5f);
    EXPECT_EQ(race->nearMissCount(), 1);
}

// The gaps of 1 s and 2 s lie on either side of the draft duration, which keeps its default here.
// If that default moves outside this range, the test fails although the logic still holds.
TEST_F(PlayerEffectsTest, TheSameVehicleCountsAgainOnlyAfterTheProbeLostIt) {
    GameObject* v = Vehicle(35.0f);
    Seconds(1.0f);
    ASSERT_EQ(race->nearMissCount(), 1);
    // Lost for less than the draft duration: still the same near miss.
    Remove(v);
    Seconds(1.0f);
    MoveTo(v, 35.0f);
    Seconds(1.0f);
    EXPECT_EQ(race->nearMissCount(), 1);
    // Lost for longer: a new one.
    Remove(v);
    Seconds(2.0f);
    MoveTo(v, 35.0f);
    Seconds(1.0f);
    EXPECT_EQ(race->nearMissCount(), 2);
}

// Each case sets all the conditions again, so nothing carries over from the case before. A
// slowdown of -1 means none is running, while 5 outlasts the one second that the vehicle is in
// view.
TEST_F(PlayerEffectsTest, NoNearMissesCountWhileNitroBurnsOrInTheHitSlowdownOrOutOfTheRun) {
    struct Case {
        const char* name;
        bool nitro;
        float hitSlowdown;
        bool live;
    };
    const Case cases[] = {{"nitro", true, -1.0f, true},
                          {"hit slowdown", false, 5.0f, true},
                          {"not live", false, -1.0f, false}};
    for (const Case& c : cases) {
        car->nitroActive = c.nitro;
        car->timeLostForHit = c.hitSlowdown;
        race->GamePlayStarted = c.live;
        // The race controller's own nitro state is set along with the car's flag, so the two agree
        // while the case runs.
        race->_nitroPressed = c.nitro;
        race->_nitroRatio = 1.0f;
        GameObject* v = Vehicle(35.0f);
        Seconds(1.0f);
        EXPECT_EQ(race->nearMissCount(), 0) << c.name;
        EXPECT_FALSE(effects->isInDraft) << c.name;
        Remove(v);
    }
}

TEST_F(PlayerEffectsTest, InALaneOfOncomingTrafficTheProbeStartsThreeMetresAhead) {
    // The box spans 4 to 8 metres ahead of the car's position. That is too near to be found in an
    // ordinary lane, but it lies beyond the 3 metres where the probe starts in an oncoming one.
    GameObject* v = Vehicle(6.0f);
    Seconds(1.0f);
    EXPECT_EQ(race->nearMissCount(), 0);
    core->gameMode = game::GameMode::Double;
    // The lane number and the body's x are changed together; with only one of them changed, the
    // car would be off the centre of its lane.
    car->SetCurrentLane(12);
    body->SetPosition(Vector3(cartest::LaneX(12), 0.0f, body->position().z));
    Step();
    MoveTo(v, 6.0f);
    Seconds(1.0f);
    EXPECT_TRUE(car->WrongDirection());
    EXPECT_EQ(race->nearMissCount(), 1);
}

TEST_F(PlayerEffectsTest, AHitClosesTheOpenNearMiss) {
    Vehicle(35.0f);
    Seconds(1.0f);
    ASSERT_TRUE(effects->isInDraft);
    // The box's near face is 2.2 ahead of the car's position and the nose is at 2.25, so they
    // overlap by 0.05 and a single step is enough for the hit.
    GameObject* traffic = TrafficAhead();
    Step();
    Remove(traffic);
    EXPECT_FALSE(effects->isInDraft);
    EXPECT_FLOAT_EQ(effects->endDraftTimer, -1.0f);
}

TEST_F(PlayerEffectsTest, TheBlinkTogglesTheBodyForTwoSeconds) {
    effects->BlinkCar();
    EXPECT_FALSE(bodyObject->activeSelf()) << "starts hidden";
    int toggles = 0;
    bool last = false;
    for (int i = 0; i < 95; ++i) {  // 1.9 s
        Step();
        // Comes about 1 s into the blink. If it restarted the two seconds, the blink would still
        // be running at the check after 2.1 s.
        if (i == 50) effects->BlinkCar();  // ignored: one is running
        if (bodyObject->activeSelf() != last) ++toggles;
        last = bodyObject->activeSelf();
    }
    // Twenty changes in 1.9 s means the body switches at least about every 0.1 s on average.
    EXPECT_GE(toggles, 20);
    EXPECT_TRUE(effects->alreadyBlinking);
    Seconds(0.2f);
    EXPECT_TRUE(bodyObject->activeSelf());
    EXPECT_FALSE(effects->blink);
    EXPECT_FALSE(effects->alreadyBlinking);
    // Half a second more shows that no late toggle hides the body after the end.
    Seconds(0.5f);
    EXPECT_TRUE(bodyObject->activeSelf());
}

TEST_F(PlayerEffectsTest, DeathEndsABlinkWithTheBodyShown) {
    effects->BlinkCar();
    ASSERT_FALSE(bodyObject->activeSelf());
    // The one message reaches both the controller, which marks the player dead, and the effects,
    // which end the blink. The half second that follows shows the blink has really stopped and was
    // not just caught in a visible phase.
    car->gameObject()->SendMessage(game::msg::OnDead);
    EXPECT_TRUE(car->PlayerIsDead());
    EXPECT_TRUE(bodyObject->activeSelf());
    Seconds(0.5f);
    EXPECT_TRUE(bodyObject->activeSelf());
    effects->BlinkCar();
    EXPECT_FALSE(bodyObject->activeSelf()) << "a new blink can start";
}

// Uses the bare scene, so each test attaches the effects itself and can see what their first frame
// does to the parts.
class PlayerEffectsPartsTest : public cartest::CarTest {};

TEST_F(PlayerEffectsPartsTest, StartHidesTheFlamesAndSkidsAndCollectsTheHeadLights) {
    MakeCar(7, 100.0f, 0.0f, false);
    GameObject* carObject = car->gameObject();
    auto* fx = carObject->AddComponent<PlayerEffects>();
    std::vector<GameObject*> flames;
    for (int i = 0; i < 2; ++i) {
        flames.push_back(Make("Flame", carObject));
        fx->rearNitro.push_back(flames.back()->AddComponent<engine::ParticleSystem>());
    }
    fx->leftDrift = Make("SkidL", carObject);
    fx->rightDrift = Make("SkidR", carObject);
    GameObject* lamp = Make("Lamp", carObject);
    lamp->SetTag("HeadLights");
    // Has the right tag but hangs one level too deep, so it must not be collected.
    GameObject* deep = Make("DeepLamp", Make("Holder", carObject));
    deep->SetTag("HeadLights");
    GameObject* shadow = Make("Shadow", carObject);
    shadow->SetActive(false);
    fx->shadow = shadow;
    Step();

    EXPECT_EQ(fx->pD.Get(), car);
    for (GameObject* f : flames) EXPECT_FALSE(f->activeSelf());
    EXPECT_FALSE(fx->leftDrift->activeSelf());
    EXPECT_FALSE(fx->rightDrift->activeSelf());
    ASSERT_EQ(fx->tunnelLights.size(), 1u) << "direct children only";
    EXPECT_FALSE(lamp->activeSelf());
    ASSERT_NE(fx->draftStartSource.Get(), nullptr);
    EXPECT_FLOAT_EQ(fx->draftStartSource->volume, 0.9f);
    EXPECT_FLOAT_EQ(fx->draftStartSource->minDistance, 1.0f);
    EXPECT_FLOAT_EQ(fx->draftStartSource->maxDistance, 30.0f);
    EXPECT_EQ(fx->draftStartSource->rolloffMode, engine::AudioRolloffMode::Linear);

    fx->ActivateNitroFx(true);
    for (GameObject* f : flames) EXPECT_TRUE(f->activeSelf());
    car->OnNitroActive(false);  // the controller switches them off with the burn
    for (GameObject* f : flames) EXPECT_FALSE(f->activeSelf());

    // `active` decides whether a skid shows at all and `left` only picks the side, so both rows
    // with `active` off expect nothing to be shown.
    struct Drift {
        bool left, active, leftShown, rightShown;
    };
    for (const Drift d : {Drift{true, true, true, false}, Drift{false, true, false, true},
                          Drift{true, false, false, false}, Drift{false, false, false, false}}) {
        fx->ShowDrift(d.left, d.active);
        EXPECT_EQ(fx->leftDrift->activeSelf(), d.leftShown) << d.left << d.active;
        EXPECT_EQ(fx->rightDrift->activeSelf(), d.rightShown) << d.left << d.active;
    }

    // Head-lights asked for stay on even when something switches them off.
    fx->OnActivateLights(true);
    EXPECT_TRUE(lamp->activeSelf());
    lamp->SetActive(false);
    // The wanted state is applied again each frame, so a lamp switched off from elsewhere is lit
    // after one step. To turn the lights off for good, go through OnActivateLights(false).
    Step();
    EXPECT_TRUE(lamp->activeSelf());
    fx->OnActivateLights(false);
    Step();
    EXPECT_FALSE(lamp->activeSelf());

    // Broadcast from the level root, which reaches the effects because the car is its child.
    level->BroadcastMessage(game::msg::OnStartGame);
    EXPECT_TRUE(shadow->activeSelf());
}

TEST_F(PlayerEffectsPartsTest, SteeringOffTheLaneCentreShowsTheSkidOnTheOtherSide) {
    MakeCar(7, 100.0f, 20.0f, false);
    auto* fx = car->gameObject()->AddComponent<PlayerEffects>();
    fx->leftDrift = Make("SkidL", car->gameObject());
    fx->rightDrift = Make("SkidR", car->gameObject());
    Step();
    car->OnRightInput(true);
    // Three steps, 0.06 s, take the car off the lane centre without finishing the change. Steering
    // right shows the left skid.
    Step(3);
    ASSERT_FALSE(car->IsOnLane());
    EXPECT_TRUE(fx->leftDrift->activeSelf());
    EXPECT_FALSE(fx->rightDrift->activeSelf());
    car->OnRightInput(false);
    // Two seconds let the car settle in a lane; both skids must be gone once it is centred.
    Seconds(2.0f);
    EXPECT_TRUE(car->IsOnLane());
    EXPECT_FALSE(fx->leftDrift->activeSelf());
    EXPECT_FALSE(fx->rightDrift->activeSelf());
}

}  // namespace

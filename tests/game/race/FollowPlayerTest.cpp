/*
 * Drives the chase camera through whole frames against a parked car and checks where it sits,
 * where it looks and which state it keeps. The tests cover the framings and the easing between
 * them, camera shake, views on the car that hide its body, slow motion and reset. Easing and shake
 * are timed by the master time source, so checks compare start times with that clock and pausing
 * it freezes a shake. Most tests first let the opening easing finish, since it would otherwise add
 * its own movement to what they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "game/foundation/FiniteStateMachine.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/TimeManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frontend/GameSettings.h"
#include "game/race/FollowPlayer.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"
#include "support/HeadlessFixture.h"

namespace {

using namespace engine;
using game::CamMode;
using game::FollowPlayer;
using Shake = FollowPlayer::ShakeData;

constexpr float EPS = 1e-3f;

// Compares each component separately; an `eps` of zero asks for exact equality.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = EPS) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The race controller with a parked car at x = 3, z = 50, and the chase camera driven by its state
// machine, with three framings and a slow-motion framing.
class FollowPlayerTest : public testsupport::HeadlessTest {
protected:
    // The camera object is kept inactive while its components, framings, button and race
    // controller are connected, and is switched on last, so that it starts with everything in
    // place. The car's movement is disabled, which keeps it at x = 3 unless a test moves it.
    FollowPlayerTest() {
        // Each test starts from a profile with no remembered views.
        engine::PlayerPrefs::DeleteAll();
        game::GameSettings::Reload();
        Make("Time")->AddComponent<game::TimeManager>();
        car = Make("Player");
        car->SetTag("Player");
        car->transform()->SetPosition(Vector3(3, 0, 50));
        car->AddComponent<game::PlayerMovement>()->SetEnabled(false);
        race = Make("GamePlay")->AddComponent<game::GamePlay>();
        race->player = car->GetComponent<game::PlayerMovement>();

        GameObject* camObject = Make("MainCamera");
        camObject->SetActive(false);
        cam = camObject->AddComponent<Camera>();
        follow = camObject->AddComponent<FollowPlayer>();
        follow->thisCam = cam;
        follow->camModes = {MODES[0], MODES[1], MODES[2]};
        follow->camSlowMo = SLOWMO;
        follow->sloMoButton = Make("SlowMo")->AddComponent<Button>();
        camObject->AddComponent<game::FiniteStateMachine>()->startState = 0;
        race->MainCamera = follow;
        camObject->SetActive(true);
    }

    // The clock that `startEaseTime` and `shakeStartTime` are compared with.
    float Now() { return game::TimeManager::Instance()->MasterSource()->TotalTime(); }
    // The point the offsets of a framing are added to. The argument is the x the camera follows,
    // for example 2.4, which is 80% of the car's 3.
    Vector3 Pivot(float follow80) const { return Vector3(follow80, 0, 50); }
    // Runs until the easing in progress is over.
    void Settle() { Frames(90); }

    // Each framing gives the camera's offset from the pivot, the offset of the point it looks at,
    // and the field of view. All three fields of view differ, so that value alone tells which
    // framing was applied.
    static inline const CamMode MODES[3] = {
        {Vector3(0, 3, -6), Vector3(0, 1, 4), 60.0f},
        {Vector3(0, 4, -8), Vector3(0, 1, 6), 65.0f},
        {Vector3(1, 5, -10), Vector3(0, 1, 8), 70.0f},
    };
    static inline const CamMode SLOWMO = {Vector3(0, 2, -4), Vector3(0, 1, 2), 50.0f};

    GameObject* car = nullptr;
    game::GamePlay* race = nullptr;
    Camera* cam = nullptr;
    FollowPlayer* follow = nullptr;
};

TEST_F(FollowPlayerTest, TheRaceOpensInTheFarFramingEasedInFromTheNearOne) {
    Frames(1);
    EXPECT_EQ(follow->cameraIndex(), 2);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 70.0f) << "the field of view changes at once";
    EXPECT_TRUE(follow->interpolating);
    EXPECT_FLOAT_EQ(follow->easeTimeDuration, FollowPlayer::cameraSwitchTime);
    ExpectNear(follow->lastSourceOffset, MODES[0].source, 0.1f);

    // On the way: every frame eases on from where the last one left off.
    float previous = follow->lastSourceOffset.z;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        const float z = follow->lastSourceOffset.z;
        // The offset eases from z = -6 to -10, so it must fall on every frame and, this early,
        // still be short of the goal.
        EXPECT_LT(z, previous);
        EXPECT_GT(z, MODES[2].source.z + 0.01f);
        previous = z;
    }

    Settle();
    EXPECT_FALSE(follow->interpolating);
    ExpectNear(follow->lastSourceOffset, MODES[2].source, 1e-5f);
    ExpectNear(follow->lastTargetOffset, MODES[2].target, 1e-5f);
    ExpectNear(follow->transform()->position(), Pivot(2.4f) + MODES[2].source);
}

TEST_F(FollowPlayerTest, AModeChangeMidEasingRestartsFromTheCurrentOffsets) {
    // About halfway through the opening easing, which takes 0.7 s or 42 frames.
    Frames(20);
    const Vector3 before = follow->lastSourceOffset;
    follow->ChangeCameraMode();  // 2 -> 0
    EXPECT_EQ(follow->cameraIndex(), 0);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60.0f);
    EXPECT_TRUE(follow->interpolating);
    EXPECT_FLOAT_EQ(follow->startEaseTime, Now());
    ExpectNear(follow->goalSourceOffset, MODES[0].source, 0.0f);

    Frames(1);
    EXPECT_LT((follow->lastSourceOffset - before).magnitude(), 0.1f) << "no jump at the change";

    // The first easing would have ended by now; the new one has a fresh 0.7 s.
    Frames(30);
    EXPECT_TRUE(follow->interpolating);
    Frames(20);
    EXPECT_FALSE(follow->interpolating);
    ExpectNear(follow->lastSourceOffset, MODES[0].source, 1e-5f);
}

TEST_F(FollowPlayerTest, TheModeIndexCyclesThroughThreeFramings) {
    Frames(1);
    // The race opens at index 2, so the first change wraps to 0.
    const int cycle[] = {0, 1, 2, 0, 1};
    for (int expected : cycle) {
        follow->ChangeCameraMode();
        EXPECT_EQ(follow->cameraIndex(), expected);
        EXPECT_FLOAT_EQ(cam->fieldOfView, MODES[expected].foV);
    }
    struct Case {
        int set;
        int read;
    };
    // An index outside the list reads back as 0. It is neither clamped nor wrapped: 5 gives 0, not
    // 2.
    for (const Case& c : {Case{5, 0}, Case{3, 0}, Case{2, 2}, Case{1, 1}, Case{-1, 0}}) {
        follow->SetcameraIndex(c.set);
        EXPECT_EQ(follow->cameraIndex(), c.read) << "set " << c.set;
    }
}

TEST_F(FollowPlayerTest, ModeZeroStaysCentredWhileTheOthersFollowEightyPercent) {
    Frames(1);
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        // Setting the index only selects a framing; `ChangeCamera` then starts the move to it.
        follow->SetcameraIndex(mode);
        follow->ChangeCamera();
        Settle();
        const float px = mode == 0 ? 0.0f : 2.4f;
        const Vector3 position = follow->transform()->position();
        ExpectNear(position, Pivot(px) + MODES[mode].source);
        // Position and aim share the same pivot, so the view direction is the difference of the
        // two offsets whatever the car's x is.
        const Vector3 towards = (Pivot(px) + MODES[mode].target - position).normalized();
        ExpectNear(follow->transform()->forward(), towards);
    }
    // The camera keeps up with the car.
    car->transform()->SetPosition(Vector3(-3, 0, 80));
    // One frame is enough here: the last framing has settled, so only the pivot moves, to 80% of
    // -3.
    Frames(1);
    ExpectNear(follow->transform()->position(), Vector3(-2.4f, 0, 80) + MODES[2].source);
}

TEST_F(FollowPlayerTest, WithoutACarTheCameraStaysPut) {
    Settle();
    const Vector3 before = follow->transform()->position();
    race->player = nullptr;
    // The car jumps far away after the race has lost its player, so a camera still tied to the old
    // car would move.
    car->transform()->SetPosition(Vector3(0, 0, 500));
    Frames(5);
    ExpectNear(follow->transform()->position(), before, 0.0f);
}

TEST_F(FollowPlayerTest, AWeakerShakeCannotReplaceAStrongerOne) {
    Settle();
    // A shake is given as duration, amplitude and smoothing time. Only the amplitude decides
    // whether a running shake may be replaced: 0.2 is ignored although it would last 3 s, while an
    // equal 0.5 and a stronger 0.9 take over and restart the clock.
    follow->StartShakeCamera(Shake(1.0f, 0.5f, 0.0f));
    const float started = follow->shakeStartTime;
    Frames(10);
    follow->StartShakeCamera(Shake(3.0f, 0.2f, 0.0f));
    EXPECT_FLOAT_EQ(follow->currentShakeData.noise, 0.5f) << "ignored";
    EXPECT_FLOAT_EQ(follow->shakeStartTime, started);
    Frames(10);
    follow->StartShakeCamera(Shake(0.6f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(follow->currentShakeData.duration, 0.6f) << "an equal one replaces it";
    EXPECT_FLOAT_EQ(follow->shakeStartTime, Now());
    Frames(10);
    follow->StartShakeCamera(Shake(0.4f, 0.9f, 0.0f));
    EXPECT_FLOAT_EQ(follow->currentShakeData.noise, 0.9f);
    EXPECT_FLOAT_EQ(follow->shakeStartTime, Now());

    // Once it is over any shake may start.
    Frames(40);
    EXPECT_FALSE(follow->shakeCameraActive);
    follow->StartShakeCamera(Shake(0.5f, 0.1f, 0.0f));
    EXPECT_TRUE(follow->shakeCameraActive);
    EXPECT_FLOAT_EQ(follow->currentShakeData.noise, 0.1f);
}

TEST_F(FollowPlayerTest, AShakeMovesTheCameraButNotItsAimAndThenEnds) {
    Settle();
    const Vector3 rest = follow->transform()->position();
    // Sent as a message instead of called directly, so the handler and the record it unpacks are
    // covered too.
    follow->gameObject()->SendMessage(game::msg::StartShakeCamera, MessageArg::Record(Shake(0.5f, 0.4f, 0.0f)));
    ASSERT_TRUE(follow->shakeCameraActive);
    Frames(10);
    EXPECT_FLOAT_EQ(follow->noiseStrength, 0.4f) << "no smoothing: the amplitude at once";
    EXPECT_GT(follow->noise.magnitude(), 0.0f);
    const Vector3 shaken = follow->transform()->position();
    EXPECT_GT((shaken - rest).magnitude(), 0.0f);
    EXPECT_LE((shaken - rest).magnitude(), 0.4f + EPS);
    // The shake moves only the camera's position. It still looks at the undisturbed target, so its
    // direction is measured from the shaken position.
    const Vector3 aim = Pivot(2.4f) + MODES[2].target;
    ExpectNear(follow->transform()->forward(), (aim - shaken).normalized());

    Frames(30);
    EXPECT_FALSE(follow->shakeCameraActive);
    EXPECT_FLOAT_EQ(follow->noiseStrength, 0.0f);
    EXPECT_EQ(follow->noise, Vector3());
    EXPECT_FLOAT_EQ(follow->currentShakeData.noise, 0.0f);
    // Another frame places the camera again with the displacement at zero.
    Frames(1);
    ExpectNear(follow->transform()->position(), rest);
}

TEST_F(FollowPlayerTest, TheShakeSettingScalesAShakeAndZeroOrReducedMotionKeepsTheCameraStill) {
    struct Case {
        const char* name;
        int shake;
        bool reducedMotion;
        float amplitude;  // of a 0.4 m shake
    };
    // The slider is a percentage of the amplitude: 50 turns 0.4 m into 0.2 m. Reduced motion
    // brings it to zero even with the slider at 100.
    const Case cases[] = {
        {"full", 100, false, 0.4f},
        {"half", 50, false, 0.2f},
        {"none", 0, false, 0.0f},
        {"reduced motion overrides the slider", 100, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::GameSettings settings;
        settings.shake = c.shake;
        settings.reducedMotion = c.reducedMotion;
        follow->ApplySettings(settings);
        Settle();
        const Vector3 rest = follow->transform()->position();
        // What a crash sends the camera.
        follow->gameObject()->SendMessage(game::msg::StartShakeCamera, MessageArg::Record(Shake(0.5f, 0.4f, 0.0f)));
        float largest = 0.0f;
        // The position is sampled on every frame because the 0.5 s shake is over well before the
        // 40 frames are. The largest distance from rest is what tells a still camera from one that
        // has shaken and come back.
        for (int i = 0; i < 40; ++i) {
            Frames(1);
            largest = std::max(largest, (follow->transform()->position() - rest).magnitude());
        }
        if (c.amplitude == 0.0f) {
            EXPECT_FALSE(follow->shakeCameraActive);
            EXPECT_EQ(largest, 0.0f) << "the camera did not move at all";
        } else {
            EXPECT_GT(largest, 0.0f);
            EXPECT_LE(largest, c.amplitude + EPS);
        }
    }
    follow->ApplySettings(game::GameSettings());
}

TEST_F(FollowPlayerTest, TheViewChosenWithCIsRememberedForTheCarAndTheFieldOfViewSettingAdds) {
    // The first flag marks a view mounted on the car and the second the cockpit. With this fourth
    // view the cycle runs to index 3 before it wraps.
    follow->camModes.push_back(game::CamMode{Vector3(0, 0.7f, 2.4f), Vector3(0, 0.6f, 24), 62.0f, true, false});
    Frames(1);
    ASSERT_EQ(follow->cameraIndex(), 2);
    follow->ChangeCameraMode();
    EXPECT_EQ(follow->cameraIndex(), 3) << "the bumper view after the chase framings";
    Settle();
    // A view on the car follows all of its sideways position.
    ExpectNear(follow->transform()->position(), Vector3(3, 0.7f, 52.4f));
    // Reading the settings again from the profile shows that the choice was stored and not just
    // kept in memory.
    game::GameSettings::Reload();
    const int car = static_cast<int>(race->player->carId());
    EXPECT_EQ(game::GameSettings::Current().CameraForCar(car), 3) << "stored in the profile";

    game::GameSettings wide = game::GameSettings::Current();
    // The setting widens each view's own angle: 90 adds 30 degrees to the 62 of the bumper view.
    wide.fieldOfView = 90;
    follow->ApplySettings(wide);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 62.0f + 30.0f);
    follow->ApplySettings(game::GameSettings());
    follow->ChangeCameraMode();
    EXPECT_EQ(follow->cameraIndex(), 0) << "C wraps round to the first framing";
}

TEST_F(FollowPlayerTest, ViewsOnTheCarLeaveItsBodyUndrawnAndOnlyTheCockpitShowsTheDashboard) {
    // The car's body and a part authored as hidden, which must stay hidden whatever the view.
    GameObject* body = Make("Body");
    body->transform()->SetParent(car->transform(), false);
    auto* paint = body->AddComponent<MeshRenderer>();
    GameObject* spare = Make("Spare");
    spare->transform()->SetParent(car->transform(), false);
    auto* hidden = spare->AddComponent<MeshRenderer>();
    // Disabled before the camera runs its first frame, so the camera meets it already hidden and
    // must not enable it when it brings the body back.
    hidden->SetEnabled(false);
    GameObject* board = Make("Dashboard");
    board->SetActive(false);
    follow->dashboard = board;
    follow->camModes.push_back(CamMode{Vector3(0, 0.7f, 2.4f), Vector3(0, 0.6f, 24), 62.0f, true, false});
    follow->camModes.push_back(CamMode{Vector3(-0.35f, 1.1f, -0.2f), Vector3(-0.35f, 1, 24), 62.0f, true, true});
    Frames(1);
    struct Step {
        int view;
        bool bodyDrawn;
        bool dashboard;
    };
    // C from the far framing: bumper, cockpit, then round to the chase framings.
    for (const Step& s : {Step{3, false, false}, Step{4, false, true}, Step{0, true, false}, Step{1, true, false}}) {
        follow->ChangeCameraMode();
        ASSERT_EQ(follow->cameraIndex(), s.view);
        // Drawing of the body is checked after a frame has run with the new view.
        Frames(1);
        EXPECT_EQ(paint->enabled(), s.bodyDrawn) << "view " << s.view;
        EXPECT_FALSE(hidden->enabled()) << "view " << s.view;
        EXPECT_EQ(board->activeSelf(), s.dashboard) << "view " << s.view;
    }

    // A car swapped in mid-race (a bonus car) is the one left undrawn, the old one drawn again.
    follow->SetcameraIndex(4);
    follow->ChangeCamera();
    Frames(1);
    ASSERT_FALSE(paint->enabled());
    GameObject* bonus = Make("BonusCar");
    bonus->transform()->SetPosition(Vector3(0, 0, 60));
    bonus->AddComponent<game::PlayerMovement>()->SetEnabled(false);
    auto* bonusPaint = bonus->AddComponent<MeshRenderer>();
    // Only the controller's player reference changes. The camera has to notice on its next frame,
    // give the old car its renderers back and hide those of the new one.
    race->player = bonus->GetComponent<game::PlayerMovement>();
    Frames(1);
    EXPECT_TRUE(paint->enabled());
    EXPECT_FALSE(bonusPaint->enabled());
    race->player = car->GetComponent<game::PlayerMovement>();
    Frames(1);
    EXPECT_TRUE(bonusPaint->enabled());

    // The race ending in the cockpit gives the car its body back.
    follow->SetcameraIndex(4);
    follow->ChangeCamera();
    Frames(1);
    ASSERT_FALSE(paint->enabled());
    // No frame follows, so the body has to be restored while the camera is being switched off. The
    // spare part stays hidden because it was hidden before the camera touched the car.
    follow->gameObject()->SetActive(false);
    EXPECT_TRUE(paint->enabled());
    EXPECT_FALSE(hidden->enabled());
}

TEST_F(FollowPlayerTest, ASmoothedShakeGrowsToItsAmplitude) {
    Settle();
    follow->StartShakeCamera(Shake(2.0f, 0.5f, 0.3f));
    float previous = 0.0f;
    // 60 frames are half of this 2 s shake. Its strength may only rise, never past 0.5, and must
    // be above 0.4 by then.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_GE(follow->noiseStrength, previous);
        EXPECT_LE(follow->noiseStrength, 0.5f);
        previous = follow->noiseStrength;
    }
    EXPECT_GT(previous, 0.4f);
}

TEST_F(FollowPlayerTest, APausedShakeNeitherAdvancesNorEnds) {
    Settle();
    follow->StartShakeCamera(Shake(0.5f, 0.4f, 0.0f));
    Frames(5);
    game::TimeSource* master = game::TimeManager::Instance()->MasterSource();
    master->Pause();
    // A frame runs under the pause before the displacement is read, so the value compared later
    // belongs to the paused state.
    Frames(1);
    const Vector3 noise = follow->noise;
    Frames(120);  // far longer than the shake
    EXPECT_TRUE(follow->shakeCameraActive);
    EXPECT_EQ(follow->noise, noise);
    master->Resume();
    // About 25 frames of the shake were left at the pause, so 40 are enough to end it.
    Frames(40);
    EXPECT_FALSE(follow->shakeCameraActive);
}

TEST_F(FollowPlayerTest, SlowMotionSlowsTheGameAndMovesTheCameraIn) {
    Settle();
    follow->OnSlowMoActive(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // The physics step shrinks with the time scale, 0.02 * 0.5 = 0.01, so there are as many steps
    // per real second as at normal speed.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
    EXPECT_FALSE(follow->sloMoButton->interactable());
    EXPECT_FLOAT_EQ(follow->easeTimeDuration, FollowPlayer::slowmoEnterTime);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 70.0f) << "the field of view stays";
    Settle();
    ExpectNear(follow->lastSourceOffset, SLOWMO.source, 1e-5f);

    // Leaving slow motion returns to the framing in use before, index 2, with the ordinary switch
    // time.
    follow->OnSlowMoActive(false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(follow->sloMoButton->interactable());
    EXPECT_FLOAT_EQ(follow->easeTimeDuration, FollowPlayer::cameraSwitchTime);
    Settle();
    ExpectNear(follow->lastSourceOffset, MODES[2].source, 1e-5f);

    // Switching the camera off, or on, always leaves the game at normal speed.
    for (bool enable : {false, true}) {
        // The first pass disables the camera and the second enables it again, so both directions
        // start from slow motion and must end at normal speed.
        follow->SetSlowmo(true);
        follow->SetEnabled(enable);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    }
}

TEST_F(FollowPlayerTest, ResetEndsTheEasingAndFreezesTheShake) {
    Settle();
    follow->StartShakeCamera(Shake(5.0f, 0.4f, 0.0f));
    Frames(5);
    // Starts a second movement while the 5 s shake is running, so the reset arrives with both in
    // progress, ten frames into the shake and five into the easing.
    follow->ChangeCameraMode();  // easing towards mode 0
    Frames(5);
    follow->gameObject()->SendMessage(game::msg::OnReset);
    EXPECT_FALSE(follow->shakeCameraActive);
    // The reset stops the shake without clearing its displacement, so the value held now must be
    // unchanged after further frames.
    const Vector3 noise = follow->noise;
    Frames(1);
    ExpectNear(follow->lastSourceOffset, MODES[0].source, 1e-5f);  // jumps to the goal
    EXPECT_EQ(follow->noise, noise) << "the displacement stays";
    Frames(10);
    EXPECT_EQ(follow->noise, noise);
}

}  // namespace

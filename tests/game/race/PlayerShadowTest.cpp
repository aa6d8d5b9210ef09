/*
 * Checks the shadow under the player's car and the spin of the car's wheels: a test places the
 * car, runs frames or physics steps, then reads the transforms back. ShadowUnder hangs the shadow
 * under the car with a known offset, and one frame runs before the car is moved, after which the
 * shadow must know its car and its base offset. The quality level is global state, so the fixture
 * sets it to 2 before and after each test.
 */
#include "PlayerCarTestScene.h"
#include "engine/core/Application.h"
#include "engine/math/Quaternion.h"
#include "game/foundation/GameMessages.h"
#include "game/race/PlayerShadow.h"
#include "game/race/PlayerWheelsRotation.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using game::PlayerShadow;

class PlayerShadowTest : public cartest::CarTest {
protected:
    PlayerShadowTest() { engine::QualitySettings::SetQualityLevel(2); }
    ~PlayerShadowTest() override { engine::QualitySettings::SetQualityLevel(2); }

    PlayerShadow* ShadowUnder(GameObject* carObject) {
        GameObject* go = Make("veh_shadow", carObject);
        go->transform()->SetLocalPosition(Vector3(0.2f, -0.5f, -0.3f));
        auto* shadow = go->AddComponent<PlayerShadow>();
        shadow->terrainHeight = 0.1f;
        return shadow;
    }
};

TEST_F(PlayerShadowTest, TheShadowStaysOnTheGroundTurnedWithTheCarsYawOnly) {
    GameObject* carObject = Make("Car");
    PlayerShadow* shadow = ShadowUnder(carObject);
    Frames(1);
    EXPECT_EQ(shadow->playerRef.Get(), carObject);
    EXPECT_EQ(shadow->baseOffset, Vector3(0.2f, -0.5f, -0.3f));

    carObject->transform()->SetPosition(Vector3(3.0f, 2.0f, 50.0f));
    carObject->transform()->SetRotation(Quaternion::Euler(10.0f, 30.0f, -5.0f));
    Frames(1);
    const Vector3 local = shadow->transform()->localPosition();
    EXPECT_NEAR(local.x, 0.2f, 1e-5f);
    // terrainHeight 0.1 plus the base offset -0.5 minus the car's height 2.0 gives -2.4: a car
    // that rises pushes its child shadow down by as much.
    EXPECT_NEAR(local.y, 0.1f - 0.5f - 2.0f, 1e-5f);
    EXPECT_NEAR(local.z, -0.3f, 1e-5f);
    // Of the car's pitch 10, yaw 30 and roll -5, the yaw alone may remain in the shadow's world
    // rotation.
    EXPECT_LT(Quaternion::Angle(shadow->transform()->rotation(), Quaternion::Euler(0.0f, 30.0f, 0.0f)), 0.05f);
}

TEST_F(PlayerShadowTest, AtTheBestQualityTheShadowHidesAndTheQualityMessageSwitchesIt) {
    GameObject* carObject = Make("Car");
    PlayerShadow* shadow = ShadowUnder(carObject);
    Frames(1);
    carObject->BroadcastMessage(game::msg::ActivateShadow, engine::MessageArg(false));
    EXPECT_FALSE(shadow->gameObject()->activeSelf());
    shadow->ActivateShadow(true);
    EXPECT_TRUE(shadow->gameObject()->activeSelf());

    engine::QualitySettings::SetQualityLevel(PlayerShadow::BEST_QUALITY);
    // The level changed while the shadow was active; switching the object off and on makes it look
    // at the quality again.
    shadow->gameObject()->SetActive(false);
    shadow->gameObject()->SetActive(true);
    EXPECT_FALSE(shadow->gameObject()->activeSelf());
}

TEST_F(PlayerShadowTest, WheelsTurnWithTheCarsSpeedOverTheirRadius) {
    MakeCar(7, 100.0f, 0.0f, false);
    GameObject* wheel = Make("Wheel", car->gameObject());
    auto* spin = wheel->AddComponent<game::PlayerWheelsRotation>();
    spin->wheelRadius = 0.5f;
    Step();
    EXPECT_EQ(spin->playerRef.Get(), car);
    body->SetVelocity(Vector3(0.0f, 0.0f, 1.0f));
    Step(5);  // 5 x 0.02 s x 1 m/s / 0.5 m = 0.2 rad
    // Angle gives degrees, so 0.2 rad becomes about 11.46.
    EXPECT_NEAR(Quaternion::Angle(wheel->transform()->localRotation(), Quaternion::identity()), 0.2f * 57.29578f, 0.05f);
    const Vector3 axis = wheel->transform()->localRotation() * Vector3::forward();
    EXPECT_NEAR(axis.x, 0.0f, 1e-4f) << "about its own right axis";
}

}  // namespace

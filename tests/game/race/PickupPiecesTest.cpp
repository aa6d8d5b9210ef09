/*
 * Drives small race components through a headless scene and checks what they leave behind in
 * bodies, objects and the log. The physics tests build trigger boxes and cars by hand, give a car
 * a velocity, run frames and let the engine deliver the contacts, so the components are never
 * called directly there. The reward tests fill or play a reel tile's display and end its animation
 * by message or direct call, then look at the spin page it resets. Log checks matter as much as
 * state checks: several tests prove that an absent partner causes no error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/ObjectsPool.h"
#include "game/progression/SpinManager.h"
#include "game/race/BarrierCollisionProtector.h"
#include "game/race/BoosterType.h"
#include "game/race/EndRewardObject.h"
#include "game/race/ExplosionActuate.h"
#include "game/race/ShieldMovem.h"
#include "support/HeadlessFixture.h"

namespace pickuppieces {

using namespace engine;
using game::ObjectsPool;

// Counts "PlayDebris" on the car, for the asset that asks for it.
class DebrisCounter : public MonoBehaviour {
public:
    void PlayDebris() { ++played; }
    int played = 0;
};
// Binds the message to the method. The tests never call PlayDebris() themselves, so a count above
// zero means that the message reached this component on the car.
TR_REGISTER_TYPE(DebrisCounter, MonoBehaviour) { t.Handler<&DebrisCounter::PlayDebris>(game::msg::PlayDebris); }

// Physics settings are global, so they are reset before the world is built and again after it is
// gone. The destructor drops the world explicitly because the member would otherwise outlive the
// destructor body, and with it the second reset.
class PhysicsPiecesTest : public testsupport::HeadlessTest {
protected:
    PhysicsPiecesTest() {
        Physics::ResetSettings();
        _world = std::make_unique<PhysicsWorld>(runtime());
    }
    ~PhysicsPiecesTest() override {
        _world.reset();
        Physics::ResetSettings();
    }
    GameObject* Trigger(const std::string& name, const Vector3& position, const Vector3& size) {
        GameObject* go = Make(name);
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return go;
    }
    // Gravity and angular drag are off, so a velocity or spin set by a test stays close to its
    // value unless a contact or the component under test changes it. The tag is what marks a body
    // as the player or as traffic.
    Rigidbody* Body(const std::string& name, const std::string& tag, const Vector3& position) {
        GameObject* go = Make(name);
        go->SetTag(tag);
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->SetSize(Vector3(2.0f, 1.5f, 4.5f));
        auto* body = go->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetAngularDrag(0.0f);
        return body;
    }

private:
    std::unique_ptr<PhysicsWorld> _world;
};

TEST_F(PhysicsPiecesTest, ABarrierLetsThePlayerSlideAlongInsteadOfSpinning) {
    // The box reaches 100 units either way along z, so a player starting at the origin at 30 units
    // per second is still well inside after the few frames of a case.
    GameObject* barrier = Trigger("Barrier", Vector3(0, 0, 0), Vector3(20, 10, 200));
    auto* protector = barrier->AddComponent<game::BarrierCollisionProtector>();
    Rigidbody* player = Body("Player", "Player", Vector3(0, 0, 0));
    Rigidbody* van = Body("Van", "Traffic", Vector3(5, 0, 0));

    // `linked` says whether the protector knows the player's body, and `mover` is the body placed
    // inside the trigger. The expectations look at the player in each case, even when the van is
    // the mover: a linked player far away must not be straightened by traffic touching the
    // barrier.
    struct Case {
        const char* name;
        bool linked;
        Rigidbody* mover;
        bool straightened;
    };
    const Case cases[] = {
        {"the player with its body set", true, player, true},
        {"the player without a body set", false, player, false},
        {"traffic in the trigger", true, van, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        protector->playerRigid = c.linked ? player : nullptr;
        // Only the mover is inside; the other body waits far away.
        Rigidbody* other = c.mover == player ? van : player;
        // At z = 1000 the waiting body is 900 units beyond the trigger's end at z = 100, and the
        // player's velocity of +30 along z only takes it further off.
        other->SetPosition(Vector3(0, 0, 1000));
        c.mover->SetPosition(Vector3(0, 0, 0));
        // Both velocities are set anew for each case, because the straightened case has removed
        // the sideways speed and part of the spin.
        player->SetVelocity(Vector3(4, 0, 30));
        player->SetAngularVelocity(Vector3(0.5f, 2.0f, 1.0f));
        Frames(6);  // a few physics steps inside
        if (c.straightened) {
            // Only the sideways part goes: a velocity of (4, 0, 30) becomes (0, 0, 30), so the car
            // keeps its pace along the barrier. The spins about y and z, 2 and 1, drop to zero.
            EXPECT_NEAR(player->velocity().x, 0.0f, 1e-4f);
            EXPECT_NEAR(player->velocity().z, 30.0f, 1e-3f);
            EXPECT_NEAR(player->angularVelocity().y, 0.0f, 1e-4f);
            EXPECT_NEAR(player->angularVelocity().z, 0.0f, 1e-4f);
            // The spin about x is kept (give or take what the free steps before the first contact did).
            EXPECT_NEAR(player->angularVelocity().x, 0.5f, 0.1f);
        } else {
            EXPECT_NEAR(player->velocity().x, 4.0f, 1e-3f);
            EXPECT_NEAR(player->angularVelocity().y, 2.0f, 0.1f);
        }
    }
}

TEST_F(PhysicsPiecesTest, RunningIntoABreakableAssetAsksForDebris) {
    ObjectsPool* pools = Make("Pools")->AddComponent<ObjectsPool>();
    // The row has to be complete and in the list before FillPools() runs. It is moved in, so the
    // local must not be read afterwards.
    ObjectsPool::PoolData row;
    row.objType = ObjectsPool::ObjectType::Sparks;
    row.quantity = 1;
    row.obj_Prefab.emplace_back(MakeTemplate("SparksFx"));
    pools->poolList.push_back(std::move(row));
    pools->FillPools();

    GameObject* asset = Trigger("Cone", Vector3(0, 0, 20), Vector3(1, 1, 1));
    asset->AddComponent<game::ExplosionActuate>();
    // The van's nose starts at z = 12.25 and the cone's near face is at 19.5, a gap of 7.25 units
    // or about 0.24 s at this speed. Forty frames take it into the trigger, so the missing log
    // line is down to its tag and not to a miss.
    Rigidbody* van = Body("Van", "Traffic", Vector3(0, 0, 10));
    van->SetVelocity(Vector3(0, 0, 30));
    Frames(40);
    EXPECT_FALSE(log().Contains(LogLevel::Info, "*** ASSET COLLISION ***")) << "only the player breaks assets";

    // The player takes the same run as the van did. The van is ahead by now and moves at the same
    // speed, so the two do not meet.
    Rigidbody* player = Body("Player", "Player", Vector3(0, 0, 10));
    auto* debris = player->gameObject()->AddComponent<DebrisCounter>();
    player->SetVelocity(Vector3(0, 0, 30));
    Frames(40);
    EXPECT_EQ(log().Count(LogLevel::Info, "*** ASSET COLLISION ***"), 1);
    EXPECT_EQ(debris->played, 1);
    // The pool holds a single object, so index 0 must be the one used. It has to sit at the cone's
    // position, not at the car's.
    GameObject* sparks = pools->PoolByType(ObjectsPool::ObjectType::Sparks)->Objects()[0].Object();
    EXPECT_TRUE(sparks->activeSelf());
    EXPECT_EQ(sparks->transform()->position(), Vector3(0, 0, 20));

    // A car without a debris effect of its own is no error.
    Object::DestroyImmediate(debris);
    // Moving the body leaves its velocity alone, so the car runs into the same cone a second time
    // and the count goes from 1 to 2.
    player->SetPosition(Vector3(0, 0, 10));
    Frames(40);
    EXPECT_EQ(log().Count(LogLevel::Info, "*** ASSET COLLISION ***"), 2);
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
    Object::DestroyImmediate(pools->gameObject());
}

using PickupPiecesTest = testsupport::HeadlessTest;

TEST_F(PickupPiecesTest, TheShieldSurfaceScrollsWithEngineTime) {
    GameObject* shield = Make("Shield");
    auto* renderer = shield->AddComponent<MeshRenderer>();
    Material material("Shield");
    renderer->SetSharedMaterial(&material);
    auto* scroller = shield->AddComponent<game::ShieldMovem>();
    scroller->rend = renderer;
    Frames(30);
    // The surface moves 0.8 texture widths per second along x. The lower bound of 0.3 requires at
    // least 0.375 s on the clock, so the comparison cannot pass with both sides at zero.
    const float expected = Time::time() * 0.8f;
    EXPECT_GT(expected, 0.3f);
    EXPECT_NEAR(renderer->material()->mainTextureOffset().x, expected, 1e-4f);
    EXPECT_FLOAT_EQ(renderer->material()->mainTextureOffset().y, 0.0f);
    EXPECT_NEAR(scroller->offset, expected, 1e-4f);

    // Without a renderer the component idles.
    scroller->rend = nullptr;
    // These frames run the component with no renderer set; the empty error log is the proof that
    // it copes.
    Frames(2);
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

// Pins the numeric values, so inserting or reordering boosters fails here instead of silently
// renumbering them.
TEST_F(PickupPiecesTest, BoostersKeepTheirNumbers) {
    using game::BoosterType;
    EXPECT_EQ(static_cast<int32_t>(BoosterType::Nitro), 0);
    EXPECT_EQ(static_cast<int32_t>(BoosterType::Shield), 1);
    EXPECT_EQ(static_cast<int32_t>(BoosterType::StartMagnet), 2);
    EXPECT_EQ(static_cast<int32_t>(BoosterType::DoubleCoins), 3);
    EXPECT_EQ(static_cast<int32_t>(BoosterType::ExtraTime), 4);
}

// A reel tile's reward display and the spin page whose spin it ends.
class EndRewardObjectTest : public testsupport::HeadlessTest {
protected:
    // The display is switched off only after its parts are attached. The tests therefore start
    // with a hidden tile, and one that becomes active was shown by the code under test.
    EndRewardObjectTest() {
        GameObject* tile = Make("Tile");
        reward = Make("Reward", tile)->AddComponent<game::EndRewardObject>();
        reward->bgSpriteRend = Make("Bg", reward->gameObject())->AddComponent<Image>();
        reward->iconSpriteRend = Make("Icon", reward->gameObject())->AddComponent<Image>();
        reward->quantText = Make("Amount", reward->gameObject())->AddComponent<Text>();
        reward->bgSpriteRend1 = Make("Bg1", reward->gameObject())->AddComponent<Image>();
        reward->iconSpriteRend1 = Make("Icon1", reward->gameObject())->AddComponent<Image>();
        reward->quantText1 = Make("Amount1", reward->gameObject())->AddComponent<Text>();
        reward->gameObject()->SetActive(false);
    }
    game::EndRewardObject* reward = nullptr;
};

TEST_F(EndRewardObjectTest, AssignValuesFillsBothCopiesOfTheTile) {
    Sprite coin("coin");
    const Color gold(1.0f, 0.8f, 0.1f, 1.0f);
    // The number is turned into text, 500 into "500", and written to both labels.
    reward->AssignValues(gold, &coin, 500);
    EXPECT_EQ(reward->bgSpriteRend->color, gold);
    EXPECT_EQ(reward->iconSpriteRend->sprite.Get(), &coin);
    EXPECT_EQ(reward->iconSpriteRend1->sprite.Get(), &coin);
    EXPECT_EQ(reward->quantText->text(), "500");
    EXPECT_EQ(reward->quantText1->text(), "500");
    EXPECT_FALSE(reward->gameObject()->activeSelf()) << "filling the tile does not show it";
}

// The reward is given no pointer to the page, so it has to find the spin manager by itself when
// the animation ends.
TEST_F(EndRewardObjectTest, TheEndOfTheAnimationResetsTheSpin) {
    GameObject* page = Make("SpinPage");
    auto* spin = page->AddComponent<game::SpinManager>();
    GameObject* particles = Make("Confetti", page);
    spin->particleAnim = particles;
    Button* spinButton = Make("Spin", page)->AddComponent<Button>();
    Button* backButton = Make("Back", page)->AddComponent<Button>();
    spin->btns = {spinButton, backButton};
    // Sets up the middle of a spin by hand: buttons locked, particles on, flag raised. Each of
    // these has to be undone by the end event.
    spinButton->SetInteractable(false);
    backButton->SetInteractable(false);
    spin->spinning = true;

    reward->PlayAnim("coinReward");
    EXPECT_TRUE(reward->gameObject()->activeSelf());
    reward->gameObject()->SendMessage(game::msg::AnimEndCoin);  // the animation's end event
    EXPECT_FALSE(reward->gameObject()->activeSelf());
    EXPECT_FALSE(particles->activeSelf());
    EXPECT_TRUE(spinButton->interactable());
    EXPECT_TRUE(backButton->interactable());
    EXPECT_FALSE(spin->spinning);

    // Without a spin page the display still goes away.
    Object::DestroyImmediate(page);
    // Plays the display again after the page is destroyed, so the end handler must notice that
    // there is no spin manager and still hide the tile.
    reward->PlayAnim("prizeReward");
    reward->AnimEndCoin();
    EXPECT_FALSE(reward->gameObject()->activeSelf());
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

}  // namespace pickuppieces

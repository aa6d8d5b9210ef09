/*
 * Checks what carries over when the player's car is swapped during a run, and how the car, the
 * world and a rival are left when a race ends. A swap makes a new car, copies the driving state to
 * it, hands it to the track and retires the old one. The tests therefore set unusual values on the
 * old car, trigger the swap and read them from whatever Car() returns next. The multi-mode tests
 * add a match screen and a pooled rival, then end the race in several ways and look at the times
 * on both panels.
 */
#include "GamePlayFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/multi/RivalCar.h"
#include "game/multi/TimeTrackMulti.h"
#include "game/multi/UIPlayerInfoMul.h"
#include "game/track/EndlessTrack.h"

namespace gameplay_test {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using game::GameMode;
using game::GamePlay;
using States = game::GamePlay::GameplayStates;

GameObject* FindPlayer() { return GameObject::FindWithTag("Player"); }

// A zero position means that the new car appears where the old one is. Lane, top speed and start
// distance are given values that a new car is unlikely to have by itself, so a match shows that
// they were copied.
TEST_F(GamePlayTest, ReplacementCarTakesOverLaneStartAndSpeedInPlace) {
    Build();
    GameObject* world = Make("THISISWORLD0");
    // The track keeps a reference to the car that drives it, and the swap has to point this at the
    // new car before the old one is destroyed.
    auto* track = world->AddComponent<game::EndlessTrack>();
    StartRun();
    game::PlayerMovement* oldCar = Car();
    GameObject* oldObject = oldCar->gameObject();
    oldCar->currentLane = 11;
    oldCar->maxSpeed = 222.0f;
    oldCar->startDistance = Vector3(0.0f, 0.0f, 20.0f);
    oldObject->transform()->SetPosition({2.0f, 0.0f, 140.0f});
    // Transform and rigidbody each hold a position, so both are moved to the same place before the
    // swap.
    oldCar->PlayerRigidbody()->SetPosition({2.0f, 0.0f, 140.0f});
    // Drops the messages heard during the start, so that the exact comparison below covers the
    // swap alone.
    MessageProbe::heard.clear();

    gamePlay->OnChangeCarEvent(Vector3::zero());
    game::PlayerMovement* car = Car();
    ASSERT_NE(car, oldCar);
    EXPECT_EQ(car->gameObject(), FindPlayer());
    EXPECT_EQ(car->gameObject()->name(), "Player");
    EXPECT_FALSE(oldObject->activeSelf());
    EXPECT_TRUE(oldObject->CompareTag("Untagged"));
    EXPECT_EQ(car->currentLane, 11);
    EXPECT_FLOAT_EQ(car->maxSpeed, 222.0f);
    EXPECT_EQ(car->startDistance, Vector3(0.0f, 0.0f, 20.0f));
    EXPECT_EQ(car->transform()->position(), Vector3(2.0f, 0.0f, 140.0f));
    EXPECT_EQ(car->PlayerRigidbody()->velocity(), Vector3(0.0f, 0.0f, 60.0f));
    EXPECT_EQ(track->controller.Get(), car->GetComponent<game::EndlessPlayer>());
    EXPECT_EQ(MessageProbe::heard, std::vector<std::string>{"OnChangePlayerCar:Level"});
    // "OnChangePlayerEffect" has no handler and is no error.
    EXPECT_EQ(log().Count(LogLevel::Error, "SendMessage OnChangePlayerEffect has no receiver!"), 0);

    // The old car is only inactive until the frame ends. The handle can be tested after that,
    // while oldObject must not be used any more.
    const engine::Handle<GameObject> old = oldObject;
    Frames(1);
    EXPECT_FALSE(old);  // destroyed at the end of the frame
}

// A position other than zero is taken as the target, and the new car then keeps the old velocity,
// sideways part included.
TEST_F(GamePlayTest, ReplacementAtAPositionKeepsTheOldVelocity) {
    Build();
    StartRun();
    Car()->PlayerRigidbody()->SetVelocity({1.0f, 0.0f, 33.0f});
    gamePlay->OnChangeCarEvent({0.0f, 0.0f, 300.0f});
    EXPECT_EQ(Car()->transform()->position(), Vector3(0.0f, 0.0f, 300.0f));
    EXPECT_EQ(Car()->PlayerRigidbody()->velocity(), Vector3(1.0f, 0.0f, 33.0f));
}

// Only the old car is put into nitro, by filling the ratio and pressing the button. Nothing is
// pressed again after the swap, so the new car's state must have been carried over.
TEST_F(GamePlayTest, NitroCarriesOverOnlyDuringALiveRun) {
    Build();
    StartRun();
    gamePlay->SetNitroRatio(1.0f);
    gamePlay->SetNitroButtonPressed(true);
    ASSERT_TRUE(Car()->NitroActive());
    gamePlay->OnChangeCarEvent(Vector3::zero());
    EXPECT_TRUE(Car()->_stateInNitro);
}

TEST_F(GamePlayTest, ReplacementAfterTheRunStaysStoppedOrDead) {
    Build();
    StartRun();
    // The speed is set before the car is told to stop. It has to survive the swap as the
    // remembered 45 while the new body stands still.
    Car()->PlayerRigidbody()->SetVelocity({0.0f, 0.0f, 45.0f});
    gamePlay->GamePlayStarted = false;
    Car()->SetPlayerIsStopping(true);
    gamePlay->OnChangeCarEvent(Vector3::zero());
    EXPECT_TRUE(Car()->isStopping);
    EXPECT_FLOAT_EQ(Car()->playerOldSpeed, 45.0f);
    EXPECT_EQ(Car()->PlayerRigidbody()->velocity(), Vector3::zero());

    // Stopping is cleared before the car is marked dead, so the second swap shows that death
    // carries over alone and does not bring the stop back.
    Car()->SetPlayerIsStopping(false);
    Car()->SetPlayerIsDead(true);
    gamePlay->OnChangeCarEvent(Vector3::zero());
    EXPECT_TRUE(Car()->PlayerIsDead());
    EXPECT_FALSE(Car()->isStopping);
}

// The race time decides what happens. With 20 s left the car keeps its height of 3 and gets the
// full collision protection. With no time left it is put down to height 0, and x and z stay the
// same.
TEST_F(GamePlayTest, BackToTheSelectedCarProtectsItOrPutsItOnTheGround) {
    Build();
    StartRun();
    Car()->transform()->SetPosition({1.0f, 3.0f, 90.0f});
    gamePlay->SetGamePlayTime(20.0f);
    gamePlay->BackToDefaultCar();
    EXPECT_FLOAT_EQ(Car()->collisionProtectionTimer, gamePlay->CollisionProtectionTime());
    EXPECT_FLOAT_EQ(Car()->transform()->position().y, 3.0f);

    gamePlay->SetGamePlayTime(0.0f);
    gamePlay->BackToDefaultCar();
    EXPECT_EQ(Car()->transform()->position(), Vector3(1.0f, 0.0f, 90.0f));
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(GamePlayTest, LeavingTheRaceParksTheCarAndClearsTheWorld) {
    Build();
    StartRun();
    MessageProbe::heard.clear();
    ui->QuitGame();
    EXPECT_EQ(gamePlay->GameState(), States::Offgame);
    EXPECT_FALSE(gamePlay->GamePlayStarted);
    EXPECT_FALSE(Car()->gameObject()->activeSelf());
    // Offgame and the environment reset each clear the world.
    EXPECT_EQ(MessageProbe::heard, (std::vector<std::string>{"OnGameover:Level", "OnGameover:Level"}));
    // Leaving the race only switches the car off. It still exists, and this call makes it active
    // again.
    gamePlay->ReactivatePlayer();
    EXPECT_TRUE(Car()->gameObject()->activeSelf());
}

// A multi-mode race: the match screen with both panels, the rival from its pool and the
// player's race clock on the selected car.
class MultiFinishTest : public GamePlayTest {
protected:
    // Call before StartRun(), because the clock component goes on the selected template and the
    // car in the race gets it from there.
    void BuildMulti() {
        Build(GameMode::Multi);
        selectedTemplate->AddComponent<game::TimeTrackMulti>();

        GameObject* screen = Make("Match");
        match = screen->AddComponent<game::MultiModeUI>();
        for (auto* panelSlot : {&p1, &p2}) {
            GameObject* panelObject = Make("Panel", screen);
            *panelSlot = panelObject->AddComponent<game::UIPlayerInfoMul>();
            (*panelSlot)->multiTimeText = Make("Time", panelObject)->AddComponent<engine::Text>();
            (*panelSlot)->playerImg = Make("Avatar", panelObject)->AddComponent<engine::Image>();
        }
        match->player1 = p1;
        match->player2 = p2;
        screen->SetActive(false);  // hidden while the race runs

        GameObject* rivalTemplate = MakeTemplate("Rival");
        rivalTemplate->SetTag("RivalCar");
        auto* rivalDriver = rivalTemplate->AddComponent<game::RivalCar>();
        GameObject* avatarObject = engine::GameObject::Create("Avatar", &runtime().Library());
        avatarObject->transform()->SetParent(rivalTemplate->transform(), false);
        rivalDriver->playerAvatarImg = avatarObject->AddComponent<engine::Image>();
        GameObject* poolObject = Make("Pools");
        // Inactive until its list is complete, so that the pool component is not switched on with
        // nothing to fill from.
        poolObject->SetActive(false);
        pools = poolObject->AddComponent<game::ObjectsPool>();
        game::ObjectsPool::PoolData row;
        row.objType = game::ObjectsPool::ObjectType::MultModeCar;
        row.obj_Prefab.push_back(rivalTemplate);
        // A single rival, which the request below takes out at once, so the pool has none left
        // until it is given back.
        row.quantity = 1;
        pools->poolList.push_back(row);
        poolObject->SetActive(true);
        pools->FillPools();
        rivalObject = pools->RequestObject(game::ObjectsPool::ObjectType::MultModeCar);
        rival = rivalObject->GetComponent<game::RivalCar>();
    }

    game::MultiModeUI* match = nullptr;
    game::UIPlayerInfoMul* p1 = nullptr;
    game::UIPlayerInfoMul* p2 = nullptr;
    game::ObjectsPool* pools = nullptr;
    GameObject* rivalObject = nullptr;
    game::RivalCar* rival = nullptr;
};

// Each case ends the race with the player at 20 s and a rival clock of 30 s. A rival that has
// arrived keeps its own 30 s; one that has not is shown with 22 s, 2 s behind the player. However
// the race ends, the rival must be switched off and the player must not be able to continue.
TEST_F(MultiFinishTest, BothTimesGoToThePanelsAndTheRivalBackToItsPool) {
    enum class End { RivalFirst, PlayerAtCheckpoint, ClockRanOut };
    struct Case {
        bool reached;
        float rivalTime;
        float expected;
        End end;
    };
    // A race in which a car has stopped for good ends by its clock, the rival not having arrived.
    const Case cases[] = {{true, 30.0f, 30.0f, End::RivalFirst},
                          {false, 30.0f, 22.0f, End::PlayerAtCheckpoint},
                          {false, 30.0f, 22.0f, End::ClockRanOut}};
    for (const Case& c : cases) {
        BuildMulti();
        StartRun();
        Car()->GetComponent<game::TimeTrackMulti>()->SetSeconds(20.0f);
        rival->reached = c.reached;
        rival->timeSpent = c.rivalTime;
        rival->multiTimer = c.rivalTime;
        // The finish checkpoint ends a multi-mode race.
        if (c.end == End::RivalFirst) gamePlay->FinishGame();
        else if (c.end == End::PlayerAtCheckpoint) ui->OnCheckpointEnter();
        else {
            Unfreeze();
            // Less than one frame of 1/60 s, so the race clock runs out in the single frame below.
            gamePlay->SetGamePlayTime(0.001f);
            Car()->GetComponent<game::TimeTrackMulti>()->SetEnabled(false);  // hold the player's time
            Frames(1);
        }
        EXPECT_FLOAT_EQ(p1->timeReached(), 20.0f);
        EXPECT_FLOAT_EQ(p2->timeReached(), c.expected) << c.reached;
        EXPECT_EQ(p1->multiTimeText->text(), "00:20:00");
        EXPECT_FALSE(rivalObject->activeSelf());
        EXPECT_FALSE(gamePlay->canRessurect);
        EXPECT_EQ(gamePlay->GameState(), States::Offgame);
        EXPECT_FALSE(page->gameObject()->activeSelf());
        EXPECT_EQ(log().Count(LogLevel::Error), 0);
        // Next case in a fresh scene.
        for (const auto& scene : runtime().Scenes())
            if (!scene->isLibrary())
                for (GameObject* root : scene->RootObjects()) engine::Object::Destroy(root);
        // Destroy() takes effect at the end of the frame, so one frame has to pass before the next
        // case builds its objects. Otherwise searches by tag could still find the old ones.
        Frames(1);
    }
}

// The preview car and the avatar are set on the match screen before the start, because the rival
// receives them when the run begins.
TEST_F(MultiFinishTest, GoHandsTheRivalTheOpponentsCarAndAvatar) {
    BuildMulti();
    GameObject* preview = Make("OpponentPreview");
    match->dummyPreview = preview;
    // Has no texture, as only its identity is compared. The local pointer keeps the sprite alive
    // until the last check.
    auto avatar = engine::Sprite::Create(nullptr, engine::Rect(0, 0, 1, 1));
    p2->playerImg->sprite = avatar.get();
    // Gives the pool's only rival back, so that the start of the run has one to place.
    pools->NotifyDestroyingParent(rivalObject, game::ObjectsPool::ObjectType::MultModeCar);
    StartRun();
    // Looked up by tag instead of through rivalObject, so the test checks the rival that is in the
    // race, whichever object the pool handed out.
    game::RivalCar* placed = nullptr;
    for (GameObject* go : GameObject::FindGameObjectsWithTag("RivalCar"))
        if (auto* r = go->GetComponent<game::RivalCar>()) placed = r;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->chosenCar.Get(), preview);
    ASSERT_NE(placed->playerAvatarImg.Get(), nullptr);
    EXPECT_EQ(placed->playerAvatarImg->sprite.Get(), avatar.get());
}

}  // namespace
}  // namespace gameplay_test

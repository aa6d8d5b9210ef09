/*
 * Enables the race starter and checks, frame by frame, that a world is loaded, a car is put in
 * play and the run begins. BuildWorlds has to come first: it supplies the world template and the
 * smoke pool, and the pool pointer is null until then. Play switches the starter on, and the tests
 * step frames because a new world arrives later, while a world already loaded is taken again at
 * once. The other two tests go round the starter and call the preload and the static car
 * preparation directly.
 */
#include "GamePlayFixture.h"
#include "engine/core/Log.h"
#include "game/race/PlayerShadow.h"
#include "game/race/PlayerSounds.h"

namespace gameplay_test {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::LogLevel;
using game::GameInitializer;
using States = game::GamePlay::GameplayStates;

// The run starter with a world template to load and a pool whose objects belong to the world.
class GameInitializerTest : public GamePlayTest {
protected:
    void BuildWorlds() {
        Build();
        GameObject* world = MakeTemplate("World");
        world->SetActive(true);
        world->AddComponent<MessageProbe>();
        core->gameWorldPrefab = world;

        GameObject* poolObject = Make("Pools");
        // Inactive while the list is filled, so the pool wakes with its row in place instead of
        // with an empty list.
        poolObject->SetActive(false);
        pools = poolObject->AddComponent<game::ObjectsPool>();
        game::ObjectsPool::PoolData row;
        row.objType = game::ObjectsPool::ObjectType::Smoke;
        row.obj_Prefab.push_back(MakeTemplate("SmokeFx"));
        row.quantity = 2;
        pools->poolList.push_back(row);
        poolObject->SetActive(true);
        pools->FillPools();
    }
    void Play() { starter->gameObject()->SetActive(true); }
    GameObject* PooledSmoke() const { return pools->GetUnusedObject(game::ObjectsPool::ObjectType::Smoke); }

    game::ObjectsPool* pools = nullptr;
};

TEST_F(GameInitializerTest, EnablingTheStarterLoadsTheWorldAndStartsTheRun) {
    BuildWorlds();
    core->SetCurrentWorld(0);
    Play();
    // The world is made in a later frame; until then nothing of the run is set up.
    EXPECT_FALSE(gamePlay->EnvironmentSceneGo);
    Frames(2);
    ASSERT_TRUE(gamePlay->EnvironmentSceneGo);
    // The name carries the world index: 0 set above gives THISISWORLD0, and index 1 in the next
    // test gives THISISWORLD1.
    EXPECT_EQ(gamePlay->EnvironmentSceneGo->name(), "THISISWORLD0");
    EXPECT_EQ(gamePlay->envLoadedId, 0);
    EXPECT_EQ(gamePlay->GameState(), States::Racing);
    EXPECT_EQ(ui->currPage(), game::UIScreens::PlayModeScreen);
    EXPECT_TRUE(page->gameObject()->activeSelf());
    EXPECT_FALSE(starter->gameObject()->activeSelf());  // off again for the next run
    EXPECT_EQ(gamePlay->carSelectedRef.Get(), selectedTemplate);
    EXPECT_TRUE(selectedTemplate->CompareTag("Player"));
    // The selected template has the same tag, yet the lookups must find just the car in the scene;
    // finding the player by tag needs a single hit.
    EXPECT_EQ(GameObject::FindWithTag("Player"), Car()->gameObject());
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(Car()->currentLane, 7);  // taken over from the parked car after "OnStartGame"
    EXPECT_FALSE(page->pauseButton->interactable());

    Frames(7);  // 0.1 s of ready-go
    EXPECT_TRUE(page->pauseButton->interactable());
    EXPECT_TRUE(gamePlay->GamePlayStarted);
    EXPECT_EQ(gamePlay->CheckpointCounter(), 1);
    EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), 10000.0f);
    EXPECT_TRUE(sound->IsInGameMusicPlaying());
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(GameInitializerTest, TheSameWorldIsReusedAndAnotherReplacesItWithItsPools) {
    BuildWorlds();
    Play();
    Frames(10);
    // Handles turn empty when their object is destroyed, so they can be tested afterwards; a raw
    // pointer would dangle.
    const Handle<GameObject> firstWorld = gamePlay->EnvironmentSceneGo;
    const Handle<GameObject> smoke = PooledSmoke();
    ASSERT_TRUE(smoke);

    // Same world: set up at once, in the same frame.
    Play();
    EXPECT_FALSE(starter->gameObject()->activeSelf());
    EXPECT_EQ(gamePlay->EnvironmentSceneGo, firstWorld);
    Frames(10);
    EXPECT_TRUE(firstWorld);
    EXPECT_TRUE(smoke);

    // Another world: the old one and its pooled objects go before the new world is made.
    core->SetCurrentWorld(1);
    Play();
    // After one frame neither world exists: the old handles are empty and the new name can't be
    // found. The second frame makes the new world.
    Frames(1);
    EXPECT_FALSE(firstWorld);
    EXPECT_FALSE(smoke);
    EXPECT_EQ(GameObject::Find("THISISWORLD1"), nullptr);
    Frames(1);
    ASSERT_TRUE(gamePlay->EnvironmentSceneGo);
    EXPECT_EQ(gamePlay->EnvironmentSceneGo->name(), "THISISWORLD1");
    EXPECT_EQ(core->previousWorldName, "THISISWORLD1");
    EXPECT_TRUE(PooledSmoke());  // refilled for the new world
    EXPECT_EQ(gamePlay->GameState(), States::Racing);
}

TEST_F(GameInitializerTest, PreloadExpectsTheWorldInPlaceAndOnlyPreparesTheCar) {
    BuildWorlds();
    GameObject* placed = Make("THISISWORLD0");
    gamePlay->LoadNewLevel(true);
    Frames(1);
    EXPECT_EQ(gamePlay->EnvironmentSceneGo.Get(), placed);
    EXPECT_EQ(gamePlay->GameState(), States::Offgame);
    // The prepared ratio lies a little below zero, so a reader of it can't assume a range that
    // starts at 0.
    EXPECT_FLOAT_EQ(gamePlay->NitroRatio(), -0.1f);
    EXPECT_EQ(gamePlay->CheckpointCounter(), 0);
    EXPECT_EQ(GameObject::Find("THISISWORLD0"), placed);  // nothing was created
}

TEST_F(GameInitializerTest, ActivatePlayerPreparesOrParksTheCar) {
    Build();
    GameObject* car = MakeCarTemplate("Prepared");
    car->AddComponent<game::PlayerSounds>();
    GameObject* shadowObject = engine::GameObject::Create("veh_shadow", &runtime().Library());
    shadowObject->transform()->SetParent(car->transform(), false);
    // The height of 2.0 differs from the offset of -0.25 set below, so the shadow has to be moved;
    // 0.3 and -0.4 must come through unchanged.
    shadowObject->transform()->SetLocalPosition({0.3f, 2.0f, -0.4f});
    auto* shadow = shadowObject->AddComponent<game::PlayerShadow>();
    shadow->shadowVerticalOffset = -0.25f;

    // Parking comes first, so the shadow height is checked before this loop has prepared the car,
    // and the second pass has to turn each switch back on.
    for (bool activate : {false, true}) {
        GameInitializer::ActivatePlayer(car, activate);
        EXPECT_EQ(car->activeSelf(), activate);
        EXPECT_EQ(car->tag(), activate ? "Player" : "Untagged");
        EXPECT_EQ(car->GetComponent<engine::BoxCollider>()->enabled(), activate);
        EXPECT_EQ(car->GetComponent<game::EndlessPlayer>()->enabled(), activate);
        EXPECT_EQ(car->GetComponent<game::PlayerSounds>()->enabled(), activate);
        EXPECT_EQ(shadow->enabled(), activate);
        EXPECT_EQ(shadowObject->transform()->localPosition(), engine::Vector3(0.3f, -0.25f, -0.4f));
    }
    GameInitializer::ActivatePlayer(nullptr, true);  // no car: nothing to do
}

}  // namespace
}  // namespace gameplay_test

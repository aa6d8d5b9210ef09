/*
 * Follows a race start from enabling the starter object to the running race clock. BuildWorlds()
 * supplies a world template and a smoke pool, and Play() enables the starter, which loads or
 * reuses the world, places the selected car and opens the play screen. The tests then step frames
 * by hand, because the world appears a few frames after the request and the countdown runs on
 * master time. Shared state sits in the fixture's game objects, so the world index has to be set
 * before Play(). The last two tests call the preload and the car activation directly, without the
 * starter.
 */
#include "GamePlayFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/foundation/TimeManager.h"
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
    // Must run before Play(), since the starter takes the world from core->gameWorldPrefab. The
    // pool component is added to an inactive object and its list filled before the object is
    // switched on, so the component is never active with an empty list. FillPools() then makes the
    // two smoke objects that the world-change test looks for.
    void BuildWorlds() {
        Build();
        GameObject* world = MakeTemplate("World");
        world->SetActive(true);
        world->AddComponent<MessageProbe>();
        core->gameWorldPrefab = world;

        GameObject* poolObject = Make("Pools");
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
    // Can be called again for a further run, because the starter object switches itself off once
    // the run is set up.
    void Play() { starter->gameObject()->SetActive(true); }
    // Asks the pool anew on each call, so a test can compare what is on offer before and after a
    // world change.
    GameObject* PooledSmoke() const { return pools->GetUnusedObject(game::ObjectsPool::ObjectType::Smoke); }

    game::ObjectsPool* pools = nullptr;
};

TEST_F(GameInitializerTest, EnablingTheStarterLoadsTheWorldAndStartsTheRun) {
    BuildWorlds();
    core->SetCurrentWorld(0);
    Play();
    // The world is made in a later frame; until then nothing of the run is set up.
    EXPECT_FALSE(gamePlay->EnvironmentSceneGo);
    // Two frames are enough for the world to be made and the run to be set up on it.
    Frames(2);
    ASSERT_TRUE(gamePlay->EnvironmentSceneGo);
    EXPECT_EQ(gamePlay->EnvironmentSceneGo->name(), "THISISWORLD0");
    EXPECT_EQ(gamePlay->envLoadedId, 0);
    EXPECT_EQ(gamePlay->GameState(), States::Racing);
    EXPECT_EQ(ui->currPage(), game::UIScreens::PlayModeScreen);
    EXPECT_TRUE(page->gameObject()->activeSelf());
    EXPECT_FALSE(starter->gameObject()->activeSelf());  // off again for the next run
    // The selected car stays the template, while the car on the road is a separate object in the
    // scene. Both carry the "Player" tag, yet the tag search below has to find just the one on the
    // road.
    EXPECT_EQ(gamePlay->carSelectedRef.Get(), selectedTemplate);
    EXPECT_TRUE(selectedTemplate->CompareTag("Player"));
    EXPECT_EQ(GameObject::FindWithTag("Player"), Car()->gameObject());
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(Car()->currentLane, 7);  // taken over from the parked car after "OnStartGame"
    EXPECT_FALSE(page->pauseButton->interactable());

    // 187 frames are about 3.117 s, one frame past the 3.1 s at which the clock starts and the
    // pause button becomes usable.
    Frames(3 * 60 + 7);  // the 3-2-1 countdown, then 0.1 s of ready-go
    EXPECT_TRUE(page->pauseButton->interactable());
    EXPECT_TRUE(gamePlay->GamePlayStarted);
    EXPECT_EQ(gamePlay->CheckpointCounter(), 1);
    EXPECT_FLOAT_EQ(gamePlay->GamePlayTime(), 10000.0f);
    EXPECT_TRUE(sound->IsInGameMusicPlaying());
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

// Frames are 1/60 s: each number stands for one second of master time, and the car waits at
// the line until "GO!".
TEST_F(GameInitializerTest, TheCountdownShowsThreeTwoOneGoWhileTheCarWaitsAtTheLine) {
    BuildWorlds();
    // The text has to be assigned before Play(), so that the countdown has somewhere to write from
    // its first "3".
    engine::Text* countdown = Make("Countdown", page->gameObject())->AddComponent<engine::Text>();
    page->countdownText = countdown;
    Play();
    Frames(2);
    ASSERT_TRUE(Car());
    engine::Rigidbody* body = Car()->PlayerRigidbody();
    ASSERT_TRUE(body);
    // Taken once the car has been placed, so that later steps measure only movement during the
    // countdown.
    const float startZ = body->position().z;

    // The frame counts are relative to the row before, not to the start. They add up to 0, 60,
    // 120, 180, 187 and 229, so the last row looks 49 frames, about 0.82 s, after "GO!".
    struct Step {
        const char* when;
        int frames;       // run before looking
        bool shown;
        const char* text;
        bool started;     // the race clock runs
    };
    const Step steps[] = {
        {"at once", 0, true, "3", false},
        {"after 1 s", 60, true, "2", false},
        {"after 2 s", 60, true, "1", false},
        {"after 3 s", 60, true, "GO!", false},
        {"0.1 s after go", 7, true, "GO!", true},
        {"0.8 s after go", 42, false, nullptr, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.when);
        Frames(step.frames);
        EXPECT_EQ(countdown->gameObject()->activeSelf(), step.shown);
        if (step.text) {
            EXPECT_EQ(countdown->text(), step.text);
        }
        EXPECT_EQ(gamePlay->GamePlayStarted, step.started);
        if (!step.started) {
            // Held at the line, whatever speed the car was given when it was placed.
            EXPECT_FLOAT_EQ(body->velocity().z, 0.0f);
            EXPECT_NEAR(body->position().z, startZ, 1e-3f);
        }
    }
    EXPECT_FALSE(gamePlay->CountingDown());
}

// The pause lasts 5 s, longer than the whole 3 s countdown, so a text still at "3" can only mean
// that the countdown follows master time. After the resume, one second and one frame bring it to
// "2".
TEST_F(GameInitializerTest, ThePausedGameHoldsTheCountdownAndLeavingTheRaceStopsIt) {
    BuildWorlds();
    engine::Text* countdown = Make("Countdown", page->gameObject())->AddComponent<engine::Text>();
    page->countdownText = countdown;
    Play();
    Frames(2);
    game::TimeManager::Master()->Pause();
    Frames(5 * 60);
    EXPECT_EQ(countdown->text(), "3") << "no time passes while paused";
    EXPECT_FALSE(gamePlay->GamePlayStarted);
    game::TimeManager::Master()->Resume();
    Frames(61);
    EXPECT_EQ(countdown->text(), "2");

    gamePlay->ChangeState(States::Offgame);
    EXPECT_FALSE(gamePlay->CountingDown());
    EXPECT_FALSE(countdown->gameObject()->activeSelf());
    // Four seconds are more than the countdown had left, so a countdown that was merely hidden
    // would have started the run by now.
    Frames(4 * 60);
    EXPECT_FALSE(gamePlay->GamePlayStarted) << "a run left during the countdown never starts";
}

TEST_F(GameInitializerTest, TheSameWorldIsReusedAndAnotherReplacesItWithItsPools) {
    BuildWorlds();
    Play();
    Frames(10);
    // Handles rather than raw pointers, because they turn false when their object is destroyed and
    // can be tested safely afterwards.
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
    // The change is spread over two frames. After the first, the old world and its smoke are gone
    // and no new world exists yet; the second makes the new world and refills the pool.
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

// Preloading looks for a world that already bears the expected name, here THISISWORLD0 for world
// 0, and adopts it. The state stays Offgame, so the car is prepared but no race begins.
TEST_F(GameInitializerTest, PreloadExpectsTheWorldInPlaceAndOnlyPreparesTheCar) {
    BuildWorlds();
    GameObject* placed = Make("THISISWORLD0");
    gamePlay->LoadNewLevel(true);
    Frames(1);
    EXPECT_EQ(gamePlay->EnvironmentSceneGo.Get(), placed);
    EXPECT_EQ(gamePlay->GameState(), States::Offgame);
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
    // A height of 2.0 differs from the wanted offset, so the check in the loop shows that
    // ActivatePlayer() lowers the shadow to -0.25 while keeping its x and z.
    shadowObject->transform()->SetLocalPosition({0.3f, 2.0f, -0.4f});
    auto* shadow = shadowObject->AddComponent<game::PlayerShadow>();
    shadow->shadowVerticalOffset = -0.25f;

    // Parking comes first and preparing second, so every switch is seen going off and then on
    // again on the same car. The shadow height has to be right in both states.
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

/*
 * Checks how driving switches a track between ambients by distance, and how road timer sheets are
 * pooled, placed and shown. For the ambient tests a fixture builds the car and the in-race
 * display, writes a world configuration, adds the streamer, and then drives by raising the car's
 * distance and running a frame per step. A recorder beside the controller appends each
 * ChangeAmbient message to one shared list, which the tests compare with the configured stage
 * lengths. The road sheet tests have their own fixture with a small pool, and drive the sheets
 * through frames, messages and direct trigger calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/ObjectsPool.h"
#include "game/foundation/Pool.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/UIManager.h"
#include "game/race/Configurations.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/InGameUIPage.h"
#include "game/race/MiniTimeTrialTimer.h"
#include "game/race/PlayerMovement.h"
#include "game/track/EndlessTrack.h"
#include "game/track/RoadSheetBehaviour.h"
#include "game/track/TrackController.h"
#include "support/HeadlessFixture.h"
#include "tests/game/track/TrackTestBlocks.h"

namespace controllertest {

using namespace engine;
using game::Configurations;
using game::EndlessTrack;
using game::InGameUIPage;
using game::PlayerMovement;
using game::TrackController;
using Stage = TrackController::StageConfiguration;
using TrackID = EndlessTrack::TrackID;

struct Change {
    int ambient;
    float distance;
    int stage;
};

// A function-local static, so the list outlives each test. The fixture constructor and
// ScheduleTest::Run clear it before anything is recorded.
std::vector<Change>& Changes() {
    static std::vector<Change> changes;
    return changes;
}

// Sits next to the streamer and notes every ambient change with the car's distance then.
class AmbientRecorder : public MonoBehaviour {
public:
    void ChangeAmbient(int ambient) {
        // The stage index is read while the message is handled, when the controller has already
        // moved on: the change that ends stage 0 is recorded with stage 1.
        const auto* controller = GetComponent<TrackController>();
        Changes().push_back({ambient, car ? car->distance : 0.0f, controller->currentConfigurationIndex});
    }
    PlayerMovement* car = nullptr;
};

TR_REGISTER_TYPE(AmbientRecorder, MonoBehaviour) { t.Handler<&AmbientRecorder::ChangeAmbient>(game::msg::ChangeAmbient); }

// The screen manager with its in-race display shown, as during a run.
game::UIManager* ShowInRaceDisplay(GameObject* display, InGameUIPage* page) {
    auto* ui = GameObject::Create("UI")->AddComponent<game::UIManager>();
    ui->inGamePage = page;
    Runtime::Current().RunFrames(1);  // the screen manager opens the landing menu first
    ui->ShowPage(game::UIScreens::PlayModeScreen);
    // ShowPage must have activated the display itself, since RoadSheetTest passes in one that
    // starts inactive.
    EXPECT_TRUE(display->activeSelf());
    return ui;
}

class TrackControllerTest : public testsupport::HeadlessTest {
protected:
    TrackControllerTest() {
        Changes().clear();
        car = tracktest::MakePlayer();
        movement = car->GetComponent<PlayerMovement>();
        hud = Make("HUD");
        page = hud->AddComponent<InGameUIPage>();
        // The display has to be up before a test drives, because the controller changes no ambient
        // while it is hidden.
        ShowInRaceDisplay(hud, page);
    }

    // The single-ambient defaults of -1 mean no switches inside the stage, so only its end changes
    // the ambient. Equal bounds, such as 500 and 500, fix the length and let a test predict where
    // the change falls.
    static Stage MakeStage(std::vector<TrackID> ambients, float minLen = 700.0f, float maxLen = 750.0f,
                           float minSingle = -1.0f, float maxSingle = -1.0f) {
        Stage s;
        s.ambientIdList = std::move(ambients);
        s.minDurationInMeters = minLen;
        s.maxDurationInMeters = maxLen;
        s.minSingleAmbientDurationInMeters = minSingle;
        s.maxSingleAmbientDurationInMeters = maxSingle;
        return s;
    }

    // A world of three ambients with these stages; its streamer adds the controller.
    TrackController* MakeWorld(std::vector<Stage> stages) {
        Configurations& config = Configurations::Instance();
        // The configuration must be complete before EndlessTrack is added below: the controller
        // plans its first stage as it wakes, and tests read that plan without running a frame.
        config.worldInfo.assign(1, Configurations::WorldInfo());
        auto& info = config.worldInfo[0].trackInfo;
        info.trackDataList.clear();
        for (int i = 0; i < 3; ++i) {
            EndlessTrack::TrackData ambient;
            // The IDs 0, 1 and 2 match WORLD_CHUNK_1 to WORLD_CHUNK_3, so tests can compare a
            // recorded ambient with plain numbers.
            ambient.trackStartID = static_cast<TrackID>(i);
            ambient.blocks.emplace_back(factory.Straight("Block" + std::to_string(i)));
            info.trackDataList.push_back(ambient);
        }
        info.stageConfiguration = std::move(stages);
        config.worldInfo[0].inGameMusic = &music;
        world = Make("THISISWORLD0");
        world->AddComponent<EndlessTrack>();
        // The recorder comes after the streamer, so it hears only what is sent once the world has
        // woken.
        world->AddComponent<AmbientRecorder>()->car = movement;
        return world->GetComponent<TrackController>();
    }

    void DriveTo(float distance, float step = 5.0f) {
        // Each step gets its own frame, so a change is noted on the step that crosses its
        // threshold, up to one step late: with 5 m steps a 712 m stage ends at 715. Nothing runs
        // if the car is already at the target.
        while (movement->distance < distance) {
            movement->distance += step;
            Frames(1);
        }
    }

    // Declared first so that it is destroyed last: the asset root is restored and Configurations
    // reloaded only after the other members are gone.
    tracktest::TempAssets assets{"controller"};
    tracktest::BlockFactory factory{runtime().Library()};
    // MakeWorld stores this object's address in the configuration, and the music test compares by
    // that address.
    Material music{"Music stand-in", "Unlit"};
    GameObject* car = nullptr;
    PlayerMovement* movement = nullptr;
    GameObject* hud = nullptr;
    InGameUIPage* page = nullptr;
    GameObject* world = nullptr;
};

TEST_F(TrackControllerTest, WakingSchedulesTheFirstStageAndTheWorldsMusic) {
    // The sound manager must exist before the world is made, since the music is handed over while
    // the controller wakes.
    auto* sound = Make("Sound")->AddComponent<game::SoundManager>();
    TrackController* controller = MakeWorld({MakeStage({TrackID::WORLD_CHUNK_2}, 700, 750, 100, 150)});
    EXPECT_EQ(controller->playerKinematics.Get(), movement);
    EXPECT_EQ(controller->currentConfigurationIndex, 0);
    ASSERT_NE(controller->CurrentConfiguration(), nullptr);
    EXPECT_GE(controller->currentAmbientLength, 700.0f);
    EXPECT_LE(controller->currentAmbientLength, 750.0f);
    EXPECT_GE(controller->nextSingleAmbientLength, 100.0f);
    EXPECT_LE(controller->nextSingleAmbientLength, 150.0f);
    EXPECT_EQ(controller->CurrentAmbient(), TrackID::WORLD_CHUNK_2);
    EXPECT_EQ(sound->ingameMusic.Get(), &music);
    EXPECT_EQ(controller->Track(), world->GetComponent<EndlessTrack>());
}

TEST_F(TrackControllerTest, WithoutSingleAmbientsTheAmbientChangesOnlyWhenAStageEnds) {
    MakeWorld({MakeStage({TrackID::WORLD_CHUNK_1, TrackID::WORLD_CHUNK_2}), MakeStage({TrackID::WORLD_CHUNK_3})});
    world->BroadcastMessage(game::msg::OnStartGame);
    // With stages of 700 to 750 m the fourth change comes by about 3020 m, counting a step of lag
    // for each, and a fifth not before 3500 m. Stopping at 3100 m therefore gives exactly four.
    DriveTo(3100.0f);
    ASSERT_EQ(Changes().size(), 4u);
    float previous = 0.0f;
    for (size_t i = 0; i < Changes().size(); ++i) {
        const Change& c = Changes()[i];
        SCOPED_TRACE(i);
        // Both ends of a gap are rounded to 5 m steps, so the bounds are widened by one step.
        EXPECT_GE(c.distance - previous, 700.0f - 5.0f);
        EXPECT_LE(c.distance - previous, 750.0f + 5.0f);
        previous = c.distance;
        // The run starts in stage 0, so the first change (i = 0) enters stage 1 and the second
        // returns to stage 0.
        EXPECT_EQ(c.stage, i % 2 == 0 ? 1 : 0) << "two stages take turns";
        if (c.stage == 1) EXPECT_EQ(c.ambient, 2);
        else EXPECT_LE(c.ambient, 1);
    }
    EXPECT_EQ(static_cast<int>(world->GetComponent<EndlessTrack>()->worldBlockID), Changes().back().ambient)
        << "the streamer follows";
}

TEST_F(TrackControllerTest, NothingChangesWhileTheInRaceDisplayIsHidden) {
    TrackController* controller = MakeWorld({MakeStage({TrackID::WORLD_CHUNK_1}), MakeStage({TrackID::WORLD_CHUNK_2})});
    hud->SetActive(false);
    // 2000 m is more than two full stages, so changes are long overdue when the display comes
    // back.
    DriveTo(2000.0f);
    EXPECT_TRUE(Changes().empty());
    hud->SetActive(true);
    // The display also counts as hidden when its object is active but the page component is
    // disabled.
    page->SetEnabled(false);
    Frames(5);
    EXPECT_TRUE(Changes().empty());
    page->SetEnabled(true);
    Frames(1);
    // Although 2000 m have gone by, the overdue stages are not caught up in one go; a single frame
    // moves on by one stage.
    ASSERT_EQ(Changes().size(), 1u) << "one change per frame at most";
    EXPECT_EQ(controller->currentConfigurationIndex, 1);
}

TEST_F(TrackControllerTest, ANonPositiveStageLengthStopsTheCycling) {
    TrackController* controller = MakeWorld({MakeStage({TrackID::WORLD_CHUNK_1}, 100, 100),
                                             MakeStage({TrackID::WORLD_CHUNK_2}, 0, 0)});
    // The first stage ends at 100 m and the second has length 0. If the cycle went on, 1000 m
    // would bring more than the one change expected here.
    DriveTo(1000.0f);
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(controller->currentAmbientLength, -1.0f);
    controller->UpdateAmbient();
    EXPECT_EQ(Changes().size(), 1u) << "asking again does nothing";
}

// The schedule of one seeded run: a first stage with single-ambient switches, then a second.
class ScheduleTest : public TrackControllerTest {
public:
    std::vector<Change> Run(uint32_t seed) {
        Changes().clear();
        // Seed and distance are set before MakeWorld, because the controller draws its first
        // random lengths as it wakes. Seeding later would leave those draws out of the repeatable
        // sequence.
        Random::InitState(seed);
        movement->distance = 0.0f;
        MakeWorld({MakeStage({TrackID::WORLD_CHUNK_1, TrackID::WORLD_CHUNK_2, TrackID::WORLD_CHUNK_3}, 1000, 1000,
                             100, 150),
                   MakeStage({TrackID::WORLD_CHUNK_2, TrackID::WORLD_CHUNK_3}, 1000, 1000, 200, 200)});
        // No OnStartGame is sent, as it would cancel the first stage's switches. 1600 m lies short
        // of the second stage's end at about 2000 m, so only one stage change occurs.
        DriveTo(1600.0f, 2.0f);
        // The world is removed at once so that a second Run in the same test has only its own
        // streamer and controller.
        Object::DestroyImmediate(world);
        // Returned by value, since the next Run clears the shared list while the test still holds
        // this result.
        return Changes();
    }
};

TEST_F(ScheduleTest, SingleAmbientSwitchesFollowTheSeededSchedule) {
    const std::vector<Change> first = Run(99);
    std::vector<float> inFirst;
    std::vector<float> inSecond;
    float stageChange = -1.0f;
    for (const Change& c : first) {
        if (c.stage == 0) {
            EXPECT_LE(c.distance, 1000.0f);
            // The first record from stage 1 is the stage change itself; later ones are switches
            // inside that stage.
            inFirst.push_back(c.distance);
        } else if (stageChange < 0.0f) {
            stageChange = c.distance;
        } else {
            EXPECT_GE(c.ambient, 1) << "the second stage's ambients";
            inSecond.push_back(c.distance);
        }
    }
    // Even at the slowest pace, 150 m plus a 2 m step each, the sixth switch falls by 912 m,
    // inside the 1000 m stage.
    ASSERT_GE(inFirst.size(), 6u);
    EXPECT_GE(inFirst[0], 100.0f);
    EXPECT_LE(inFirst[0], 150.0f + 2.0f);
    for (size_t i = 1; i < inFirst.size(); ++i) {
        EXPECT_GE(inFirst[i] - inFirst[i - 1], 100.0f - 2.0f) << i;
        EXPECT_LE(inFirst[i] - inFirst[i - 1], 150.0f + 2.0f) << i;
    }
    EXPECT_NEAR(stageChange, 1000.0f, 2.0f);
    ASSERT_GE(inSecond.size(), 2u);
    EXPECT_GT(inSecond[0], stageChange);
    for (size_t i = 1; i < inSecond.size(); ++i) EXPECT_NEAR(inSecond[i] - inSecond[i - 1], 200.0f, 2.0f) << i;

    const std::vector<Change> again = Run(99);
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].ambient, first[i].ambient);
        // Exact float equality holds because both runs start at 0 and add the same 2 m steps.
        EXPECT_EQ(again[i].distance, first[i].distance);
    }
}

TEST_F(TrackControllerTest, AfterARunStartSwitchesCountFromTheStageChange) {
    TrackController* controller = MakeWorld({MakeStage({TrackID::WORLD_CHUNK_1}, 500, 500),
                                             MakeStage({TrackID::WORLD_CHUNK_2, TrackID::WORLD_CHUNK_3}, 900, 900, 300, 300)});
    world->BroadcastMessage(game::msg::OnStartGame);
    EXPECT_EQ(controller->nextSingleAmbientLength, -1.0f) << "a run starts without switches";
    // The stage change comes at 500 m and the first switch at 800 m. The next switch would be due
    // at 1100 m, so 1000 m gives exactly two changes.
    DriveTo(1000.0f);
    ASSERT_EQ(Changes().size(), 2u);
    EXPECT_NEAR(Changes()[0].distance, 500.0f, 5.0f);
    EXPECT_NEAR(Changes()[1].distance, Changes()[0].distance + 300.0f, 5.0f) << "300 m after the stage began";
}

TEST_F(TrackControllerTest, RunStartGoesBackToTheFirstStageAndKeepsTheAmbientIndex) {
    TrackController* controller = MakeWorld({MakeStage({TrackID::WORLD_CHUNK_1}), MakeStage(
                                                 {TrackID::WORLD_CHUNK_2, TrackID::WORLD_CHUNK_3, TrackID::WORLD_CHUNK_1})});
    // These values imitate a run left in its second stage. A length of 3 lies outside 700 to 750,
    // so the checks below can tell that a new one was drawn.
    controller->currentConfigurationIndex = 1;
    controller->currentAmbientIndex = 2;
    controller->nextSingleAmbientLength = 500.0f;
    controller->currentAmbientLength = 3.0f;
    EXPECT_EQ(controller->CurrentAmbient(), TrackID::WORLD_CHUNK_1);
    world->BroadcastMessage(game::msg::OnStartGame);
    EXPECT_EQ(controller->currentConfigurationIndex, 0);
    // Index 2 is kept although stage 0 lists one ambient, so CurrentAmbient has to cope with an
    // index past the end.
    EXPECT_EQ(controller->currentAmbientIndex, 2);
    EXPECT_EQ(controller->nextSingleAmbientLength, -1.0f);
    EXPECT_GE(controller->currentAmbientLength, 700.0f);
    EXPECT_LE(controller->currentAmbientLength, 750.0f);
    EXPECT_EQ(controller->CurrentAmbient(), TrackID::WORLD_CHUNK_1) << "an index past a shorter stage takes its first";
    EXPECT_EQ(world->GetComponent<EndlessTrack>()->worldBlockID, TrackID::WORLD_CHUNK_1);
}

TEST_F(TrackControllerTest, ACarChangeFindsTheNewCar) {
    TrackController* controller = MakeWorld({MakeStage({TrackID::WORLD_CHUNK_1})});
    // There is no GamePlay here, so the controller finds the car by its tag. The old car loses the
    // tag to leave the replacement as the only match.
    car->SetTag("Untagged");
    GameObject* replacement = tracktest::MakePlayer();
    world->BroadcastMessage(game::msg::OnChangePlayerCar);
    EXPECT_EQ(controller->playerKinematics.Get(), replacement->GetComponent<PlayerMovement>());
    world->BroadcastMessage(game::msg::OnReset);
    world->BroadcastMessage(game::msg::OnGameover);
    EXPECT_EQ(controller->playerKinematics.Get(), replacement->GetComponent<PlayerMovement>());
}

TEST_F(TrackControllerTest, TheRaceControllersCarIsTheOneMeasured) {
    GameObject* raceCar = tracktest::MakePlayer();
    // Without the tag this car can be reached only through GamePlay's player, which must win over
    // the tagged car from the fixture.
    raceCar->SetTag("Untagged");
    auto* raceMovement = raceCar->GetComponent<PlayerMovement>();
    Make("Race")->AddComponent<game::GamePlay>()->player = raceMovement;
    TrackController* controller = MakeWorld({MakeStage({TrackID::WORLD_CHUNK_1}, 100, 100), MakeStage({TrackID::WORLD_CHUNK_2})});
    EXPECT_EQ(controller->playerKinematics.Get(), raceMovement);
    // 500 m is far past the 100 m stage, so measuring the wrong car would show up as a change.
    movement->distance = 500.0f;  // the tagged stand-in drives; the race's car has not moved
    Frames(3);
    EXPECT_TRUE(Changes().empty());
    raceMovement->distance = 150.0f;
    Frames(1);
    EXPECT_EQ(Changes().size(), 1u);
    world->BroadcastMessage(game::msg::OnChangePlayerCar);
    EXPECT_EQ(controller->playerKinematics.Get(), raceMovement);
}

class RoadSheetTest : public testsupport::HeadlessTest {
protected:
    RoadSheetTest() {
        car = tracktest::MakePlayer();
        Make("Race")->AddComponent<game::GamePlay>()->player = car->GetComponent<PlayerMovement>();
        GameObject* hud = Make("HUD");
        // The display stays inactive until the page has its timer sheet, and ShowInRaceDisplay
        // then brings it up.
        hud->SetActive(false);
        page = hud->AddComponent<InGameUIPage>();
        page->timerSheetObj = Make("TimerSheet", hud)->AddComponent<game::MiniTimeTrialTimer>();
        ShowInRaceDisplay(hud, page);
        pools = Make("Pools")->AddComponent<game::ObjectsPool>();
        GameObject* tpl = MakeTemplate("Sheet");
        // The pooled sheets take this value over from the template, and the indicator test relies
        // on it being true.
        tpl->AddComponent<game::RoadSheetBehaviour>()->isPostive = true;
        game::ObjectsPool::PoolData row;
        row.objType = game::ObjectsPool::ObjectType::RoadTimerSheet;
        row.quantity = 2;
        row.obj_Prefab.emplace_back(tpl);
        pools->poolList.push_back(row);
        // FillPools works from poolList, so the row has to be added first.
        pools->FillPools();
    }

    // A sheet that is not in the pool also gives false, the same answer as one in use.
    bool IsFree(GameObject* sheet) const {
        for (const auto& e : pools->PoolByType(game::ObjectsPool::ObjectType::RoadTimerSheet)->Objects())
            if (e.Object() == sheet) return e.isFree;
        return false;
    }

    GameObject* car = nullptr;
    InGameUIPage* page = nullptr;
    game::ObjectsPool* pools = nullptr;
};

TEST_F(RoadSheetTest, SheetGoesBackToThePoolOnceTheCarIsThirtyMetresPast) {
    struct Case {
        float behind;
        bool released;
    };
    // The limit is strict: with the sheet at z = 100, a car at 130 keeps it and one at 131
    // releases it.
    for (const Case c : {Case{29.0f, false}, Case{30.0f, false}, Case{31.0f, true}}) {
        GameObject* sheet = pools->RequestObject(game::ObjectsPool::ObjectType::RoadTimerSheet);
        ASSERT_NE(sheet, nullptr);
        sheet->transform()->SetPosition(Vector3(0, 0, 100));
        car->transform()->SetPosition(Vector3(0, 0, 100 + c.behind));
        Frames(1);
        EXPECT_EQ(!sheet->activeSelf(), c.released) << c.behind;
        EXPECT_EQ(IsFree(sheet), c.released) << c.behind;
        // Sheets still in use are handed back by hand. The first two cases would otherwise hold
        // both of the pool's sheets and leave none for the third.
        if (!c.released) pools->NotifyDestroyingParent(sheet, game::ObjectsPool::ObjectType::RoadTimerSheet);
    }
}

TEST_F(RoadSheetTest, ResettingPutsTheSheetOnATrafficLane) {
    GameObject* sheet = pools->RequestObject(game::ObjectsPool::ObjectType::RoadTimerSheet);
    sheet->transform()->SetPosition(Vector3(1, 2, 300));
    // Lane centres are 3.375 m apart around lane 2, so x = (lane - 2) * 3.375: lane 0 gives -6.75
    // and lane 3 gives 3.375.
    const std::pair<int, float> cases[] = {{0, -6.75f}, {1, -3.375f}, {2, 0.0f}, {3, 3.375f}, {4, 6.75f}};
    for (auto [lane, x] : cases) {
        sheet->SendMessage(game::msg::ResetSheet, lane);
        EXPECT_FLOAT_EQ(sheet->transform()->position().x, x) << lane;
        EXPECT_EQ(sheet->transform()->position().y, 2.0f);
        EXPECT_EQ(sheet->transform()->position().z, 300.0f);
    }
    // The loop ended on lane 4, so the unchanged x is 6.75.
    sheet->SendMessage(game::msg::ResetSheet, 7);
    EXPECT_FLOAT_EQ(sheet->transform()->position().x, 6.75f) << "no such lane: the sheet stays";
}

TEST_F(RoadSheetTest, OnlyThePlayerCarOnTheSheetShowsTheIndicator) {
    GameObject* sheet = pools->RequestObject(game::ObjectsPool::ObjectType::RoadTimerSheet);
    auto* behaviour = sheet->GetComponent<game::RoadSheetBehaviour>();
    auto* carBox = car->AddComponent<BoxCollider>();
    GameObject* traffic = Make("Traffic");
    traffic->SetTag("Traffic");
    auto* trafficBox = traffic->AddComponent<BoxCollider>();

    // The handlers are called directly, so the result depends on whose collider is passed and not
    // on physics or positions.
    behaviour->OnTriggerEnter(trafficBox);
    EXPECT_FALSE(page->IsTimerSheetShown());
    behaviour->OnTriggerEnter(carBox);
    EXPECT_TRUE(page->IsTimerSheetShown());
    EXPECT_TRUE(page->isPositiveTimer);
    // Traffic leaving must not hide the indicator while the player's car is still on the sheet.
    behaviour->OnTriggerExit(trafficBox);
    EXPECT_TRUE(page->IsTimerSheetShown());
    // Flipped between enter and exit to show that leaving also passes the sheet's current sign to
    // the page.
    behaviour->isPostive = false;
    behaviour->OnTriggerExit(carBox);
    EXPECT_FALSE(page->IsTimerSheetShown());
    EXPECT_FALSE(page->isPositiveTimer);
}

}  // namespace controllertest

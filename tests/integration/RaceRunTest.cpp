// Whole runs on the shipped content, headless, one per mode with fixed seeds: the game scene,
// the mode choice through UIManager (Init_Booster starts GameInitializer), the autopilot driving
// through the input feed, the results page worked through its buttons, and the profile file read
// again by a fresh runtime afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RaceRunner.h"
#include "app/RunTally.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/AssetPaths.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ProjectSettings.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/race/InGameUIPage.h"
#include "game/race/PlayerMovement.h"
#include "game/frontend/UIManager.h"
#include "game/frontend/UIScreens.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/StickerSet.h"
#include "game/progression/decals/Sticker.h"
#include "game/race/Configurations.h"
#include "game/race/GameOverPage.h"
#include "game/race/GamePlay.h"
#include "integration/RaceSession.h"
#include "support/AllocationCounter.h"
#include "support/ProgramProcess.h"

namespace {

using autopilot::DriveMode;
using game::GameMode;

RaceSettings Settings(GameMode mode, DriveMode driver, double seconds) {
    RaceSettings s;
    s.mode = mode;
    s.driver = driver;
    s.seconds = seconds;
    return s;
}

class RaceRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        profile = std::filesystem::temp_directory_path() /
                  ("tr-race-" + std::string(info->name()) + "-" + std::to_string(getpid()) + ".db");
        std::filesystem::remove(profile);
        previousRoot = engine::AssetPaths::Root();
    }
    void TearDown() override {
        testsupport::RemoveProfileFiles(profile);
        engine::AssetPaths::SetRoot(previousRoot);
        game::Configurations::Reload();
        game::PlayerDataPersistant::ResetInstance();
    }

    // The race, checked to have run its whole flow.
    RaceReport Race(const RaceSettings& settings, uint32_t seed) {
        Session session(profile, seed);
        EXPECT_TRUE(session.loaded);
        session.log().SetRecording(recordLog);
        RaceReport r = session.Race(settings);
        EXPECT_NE(r.end, RunEnd::Failed) << r.problem;
        return r;
    }

    std::filesystem::path profile;
    std::filesystem::path previousRoot;
    bool recordLog = true;
};

// The results page's pay-out, as the run and the profile before it say it must be.
void ExpectPaidOut(const RaceReport& r, GameMode mode) {
    EXPECT_EQ(r.profileCoins, r.profileCoinsBefore + r.totalReward) << "the shown reward is paid";
    EXPECT_GE(r.totalReward, r.coins);
    if (mode == GameMode::FreeRide) {
        EXPECT_EQ(r.bestScore, 0) << "FreeRide keeps no best score";
    } else {
        EXPECT_EQ(r.bestScore, std::max(r.bestScoreBefore, r.score));
    }
    EXPECT_GT(r.score, 0);
}

TEST_F(RaceRunTest, SingleEndsWhenTheHealthIsUsedUpAndTheProfileKeepsTheRun) {
    const RaceReport r = Race(Settings(GameMode::Single, DriveMode::Seek, 600.0), 11);
    EXPECT_EQ(r.end, RunEnd::Health);
    EXPECT_EQ(r.health, 0);
    EXPECT_GE(r.hits, 3);
    EXPECT_GT(r.distance, 100.0f);
    EXPECT_LT(r.raceSeconds, 600.0);
    ExpectPaidOut(r, GameMode::Single);
    // Level progress grows by 0.001 to 0.005 points a metre (no level is made in so short a run).
    EXPECT_EQ(r.profileLevel, r.profileLevelBefore);
    EXPECT_GE(r.profileProgress - r.profileProgressBefore, 0.001f * r.distance - 0.01f);
    EXPECT_LE(r.profileProgress - r.profileProgressBefore, 0.005f * r.distance + 0.01f);

    // Another process opens the same profile file and finds all of it.
    Session next(profile, 99);
    ASSERT_TRUE(next.loaded);
    RaceRunner reader(next.runtime(), Settings(GameMode::Single, DriveMode::Survive, 1.0));
    ASSERT_TRUE(reader.Load()) << reader.report().problem;
    const game::PlayerDataPersistant& stored = game::PlayerDataPersistant::Instance();
    EXPECT_EQ(stored.Coins(), r.profileCoins);
    EXPECT_EQ(stored.Level(), r.profileLevel);
    EXPECT_NEAR(stored.LevelProgress(), r.profileProgress, 1e-3f);
    ASSERT_EQ(stored.gameModeScores.size(), 3u);
    EXPECT_EQ(stored.gameModeScores[0], r.bestScore);
}

TEST_F(RaceRunTest, DoubleEndsWhenTheHealthIsUsedUp) {
    const RaceReport r = Race(Settings(GameMode::Double, DriveMode::Seek, 600.0), 12);
    EXPECT_EQ(r.end, RunEnd::Health);
    EXPECT_EQ(r.health, 0);
    EXPECT_GE(r.hits, 3);
    ExpectPaidOut(r, GameMode::Double);
}

// A car that never touches anything keeps its start speed, above its top speed, and at that
// speed (or its nitro speed) the checkpoints come often enough to keep the clock going for ever.
// One hit brings it down to its top speed, as a player's first bump does; driven on without
// nitro, the clock runs out.
TEST_F(RaceRunTest, TimeTrialEndsWhenTheTimeRunsOutAfterCheckpointsDoubledIt) {
    Session session(profile, 13);
    ASSERT_TRUE(session.loaded);
    RaceRunner runner(session.runtime(), Settings(GameMode::TimeTrial, DriveMode::Seek, 3600.0));
    ASSERT_TRUE(runner.Load()) << runner.report().problem;
    ASSERT_TRUE(runner.StartRace()) << runner.report().problem;
    for (int i = 0; i < 60 * 60 && runner.report().hits == 0; ++i) runner.Frame();
    ASSERT_EQ(runner.report().hits, 1);
    runner.driver().SetMode(DriveMode::Survive);
    autopilot::DriverTuning careful;
    careful.useNitro = false;
    runner.driver().SetTuning(careful);
    ASSERT_TRUE(runner.DriveUntilResults()) << runner.report().problem;
    ASSERT_TRUE(runner.CloseResults()) << runner.report().problem;
    const RaceReport& r = runner.report();
    EXPECT_EQ(r.end, RunEnd::Time) << "hits " << r.hits << ", health " << r.health;
    EXPECT_GE(r.checkpoints, 2) << "the start counts one; every checkpoint passed one more";
    EXPECT_GT(r.raceSeconds, game::GamePlay::TIME_TRIAL_TIME + 1.0) << "a checkpoint doubled the time left";
    EXPECT_GT(r.health, 0);
    EXPECT_EQ(r.resurrections, 0);
    EXPECT_FALSE(runner.OfferShown()) << "TimeTrial offers no continue";
    ExpectPaidOut(r, GameMode::TimeTrial);
}

// Checkpoints lie ever farther apart, so even the fastest car runs out of time within minutes.
TEST_F(RaceRunTest, TimeTrialOfTheBestCarFullyUpgradedEndsWithinMinutes) {
    {
        Session session(profile, 1);
        ASSERT_TRUE(session.loaded);
        for (const char* stat : {"_P_ACC", "_MAX_SPEED", "_P_RESISTANCE", "NITRO_SPEED", "DAGRIP"})
            engine::PlayerPrefs::SetInt(std::string("Car4") + stat, 10);
        engine::PlayerPrefs::SetInt("Car4CAR_OWNED", 1);
        engine::PlayerPrefs::Save();
    }
    RaceSettings settings = Settings(GameMode::TimeTrial, DriveMode::Survive, 3600.0);
    settings.car = 3;
    const RaceReport r = Race(settings, 21);
    EXPECT_EQ(r.end, RunEnd::Time) << "hits " << r.hits << ", distance " << r.distance;
    EXPECT_GE(r.checkpoints, 3) << "it passed checkpoints on the way";
    EXPECT_LT(r.raceSeconds, 300.0);
}

TEST_F(RaceRunTest, FreeRideNeverLosesHealth) {
    const RaceReport r = Race(Settings(GameMode::FreeRide, DriveMode::Seek, 90.0), 14);
    EXPECT_EQ(r.end, RunEnd::TimeLimit);
    EXPECT_GE(r.hits, 3) << "the seeker drove into traffic";
    EXPECT_EQ(r.health, game::GamePlay::MAX_HEALTH);
    EXPECT_EQ(r.profileCoins, r.profileCoinsBefore + r.totalReward);
    EXPECT_EQ(r.profileProgress, r.profileProgressBefore) << "FreeRide adds no level progress";
    EXPECT_EQ(r.profileLevel, r.profileLevelBefore);
}

TEST_F(RaceRunTest, TheSurvivorLastsMinutesOfOneWayTraffic) {
    const RaceReport r = Race(Settings(GameMode::Single, DriveMode::Survive, 240.0), 15);
    EXPECT_EQ(r.end, RunEnd::TimeLimit) << "hits: " << r.hits << ", health " << r.health;
    EXPECT_GT(r.health, 0);
    EXPECT_GT(r.distance, 240.0f * 35.0f) << "at speed";
    EXPECT_GT(r.overtakes + r.coins, 0);
}

TEST_F(RaceRunTest, ABetterScoreReplacesTheModesBestAndAWorseOneDoesNot) {
    const RaceReport first = Race(Settings(GameMode::Single, DriveMode::Seek, 600.0), 16);
    EXPECT_EQ(first.bestScoreBefore, 0);
    EXPECT_EQ(first.bestScore, first.score);

    Session session(profile, 17);
    ASSERT_TRUE(session.loaded);
    RaceSettings settings = Settings(GameMode::Single, DriveMode::Seek, 600.0);
    RaceRunner runner(session.runtime(), settings);
    ASSERT_TRUE(runner.Load()) << runner.report().problem;
    EXPECT_EQ(runner.report().bestScoreBefore, first.score) << "read back from the file";
    const int32_t best = first.score + 1000000;
    game::PlayerDataPersistant::Instance().gameModeScores[0] = best;
    ASSERT_TRUE(runner.StartRace()) << runner.report().problem;
    ASSERT_TRUE(runner.DriveUntilResults()) << runner.report().problem;
    ASSERT_TRUE(runner.CloseResults()) << runner.report().problem;
    EXPECT_LT(runner.report().score, best);
    EXPECT_EQ(runner.report().bestScore, best);
    EXPECT_EQ(game::PlayerDataPersistant::Instance().gameModeScores[1], 0) << "other modes untouched";
}

class ResurrectionTest : public RaceRunTest {
protected:
    // A Single run of the seeker up to its results page, with `coins` in the profile.
    void DriveToOffer(Session& session, RaceRunner& runner, int32_t coins) {
        ASSERT_TRUE(session.loaded);
        ASSERT_TRUE(runner.Load()) << runner.report().problem;
        game::PlayerDataPersistant::Instance().SetCoins(coins);
        ASSERT_TRUE(runner.StartRace()) << runner.report().problem;
        ASSERT_TRUE(runner.DriveUntilResults()) << runner.report().problem;
        ASSERT_EQ(runner.report().end, RunEnd::Health);
        ASSERT_TRUE(runner.OfferShown()) << "Single offers to continue";
    }
};

TEST_F(ResurrectionTest, CostsAHundredCoinsRefillsTheHeartsAndAddsTenSeconds) {
    Session session(profile, 21);
    RaceRunner runner(session.runtime(), Settings(GameMode::Single, DriveMode::Seek, 600.0));
    DriveToOffer(session, runner, 250);
    game::GamePlay* gp = game::GamePlay::Instance();
    ASSERT_NE(gp, nullptr);
    EXPECT_EQ(gp->CarHealth(), 0);
    const float timeLeft = gp->GamePlayTime();

    ASSERT_TRUE(runner.BuyResurrection()) << runner.report().problem;
    EXPECT_EQ(game::PlayerDataPersistant::Instance().Coins(), 150);
    EXPECT_EQ(gp->CarHealth(), game::GamePlay::MAX_HEALTH);
    EXPECT_TRUE(gp->GamePlayStarted);
    // The clock runs again at once, so one frame of it has gone by.
    EXPECT_NEAR(gp->GamePlayTime(), timeLeft + 10.0f, 0.05f);
    game::UIManager* ui = game::UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->lifes.size(), 3u);
    for (const auto& heart : ui->lifes) {
        ASSERT_NE(heart.Get(), nullptr);
        EXPECT_EQ(heart.Get()->sprite.Get(), ui->heartOn.Get());
    }
    EXPECT_EQ(runner.report().resurrections, 1);

    // The run goes on until the hearts are gone again; the results then pay out.
    ASSERT_TRUE(runner.DriveUntilResults()) << runner.report().problem;
    EXPECT_EQ(runner.report().end, RunEnd::Health);
    ASSERT_TRUE(runner.CloseResults()) << runner.report().problem;
    EXPECT_EQ(runner.report().profileCoins, 150 + runner.report().totalReward);
}

// The sticker set fitted in the garage is laid onto the race car's painted body.
// What a replay of the window keeps of each race: a bought continue goes on with its race, and a
// race started again from the garage is one of its own, counted from nothing.
TEST_F(ResurrectionTest, TheTallyKeepsAContinueInItsRaceAndBeginsAnotherForTheNextRace) {
    Session session(profile, 21);
    RunTally tally;
    int32_t began = 0;
    RaceSettings settings = Settings(GameMode::Single, DriveMode::Seek, 600.0);
    settings.afterFrame = [&] {
        tally.AfterFrame();
        began += tally.raceBegan() ? 1 : 0;
    };
    RaceRunner runner(session.runtime(), settings);
    DriveToOffer(session, runner, 250);
    const uint32_t firstStart = tally.raceStart();
    EXPECT_GT(firstStart, 0u) << "the menus' frames come first";
    EXPECT_GT(tally.raceEnd(), firstStart);
    const game::Replay::Summary beforeContinue = tally.summary();
    EXPECT_GT(beforeContinue.distance, 1.0f);

    ASSERT_TRUE(runner.BuyResurrection()) << runner.report().problem;
    ASSERT_TRUE(runner.DriveUntilResults()) << runner.report().problem;
    EXPECT_EQ(tally.races(), 1);
    EXPECT_EQ(tally.raceStart(), firstStart);
    EXPECT_GT(tally.summary().distance, beforeContinue.distance) << "the continue drove on in the same race";
    EXPECT_GE(tally.summary().hits, beforeContinue.hits);
    ASSERT_TRUE(runner.CloseResults()) << runner.report().problem;

    ASSERT_TRUE(runner.StartRace()) << runner.report().problem;
    EXPECT_EQ(tally.races(), 2);
    EXPECT_EQ(began, 2);
    EXPECT_GT(tally.raceStart(), firstStart);
    EXPECT_EQ(tally.raceEnd(), 0u) << "the new race has no results yet";
    for (int i = 0; i < 60; ++i) runner.Frame();
    EXPECT_EQ(tally.races(), 2);
    EXPECT_LT(tally.summary().distance, beforeContinue.distance);
    EXPECT_EQ(tally.summary().hits, 0);
}

TEST_F(RaceRunTest, TheFittedStickerLiesOnTheRaceCar) {
    Session session(profile, 7);
    ASSERT_TRUE(session.loaded);
    RaceRunner runner(session.runtime(), Settings(GameMode::Single, DriveMode::Seek, 60.0));
    ASSERT_TRUE(runner.Load()) << runner.report().problem;
    game::PlayerDataPersistant::Instance().SetCarCurrentCustomizationValue(game::CarID::Car1,
                                                                         game::CustomiztionType::Sticker, 4);
    ASSERT_TRUE(runner.StartRace()) << runner.report().problem;
    for (int i = 0; i < 10; ++i) runner.Frame();
    game::PlayerMovement* car = game::GamePlay::Instance()->player.Get();
    ASSERT_NE(car, nullptr);
    int shownSets = 0;
    for (game::StickerSet* set : car->gameObject()->GetComponentsInChildren<game::StickerSet>(true)) {
        if (!set->gameObject()->activeInHierarchy()) continue;
        ++shownSets;
        EXPECT_EQ(set->gameObject()->name(), "Stickers4");
        const auto stickers = set->gameObject()->GetComponentsInChildren<Decals::Sticker>(true);
        EXPECT_EQ(stickers.size(), 3u) << "both flanks and the top";
        for (Decals::Sticker* sticker : stickers) {
            const auto* filter = sticker->gameObject()->GetComponent<engine::MeshFilter>();
            ASSERT_NE(filter, nullptr) << sticker->gameObject()->name();
            ASSERT_NE(filter->sharedMesh(), nullptr) << sticker->gameObject()->name();
            EXPECT_GT(filter->sharedMesh()->triangleCount(), 10) << sticker->gameObject()->name();
        }
    }
    EXPECT_EQ(shownSets, 1);
}

// The last hit starts a blink, and the offer pauses the world wherever the blink is.
TEST_F(ResurrectionTest, TheCarShowsBehindTheOfferWhileItsSecondsRunDown) {
    for (uint32_t seed : {5u, 21u}) {
        SCOPED_TRACE(seed);
        Session session(profile, seed);
        RaceRunner runner(session.runtime(), Settings(GameMode::Single, DriveMode::Seek, 600.0));
        DriveToOffer(session, runner, 250);
        for (int i = 0; i < 30; ++i) runner.Frame();
        ASSERT_TRUE(runner.OfferShown());
        game::PlayerMovement* car = game::GamePlay::Instance()->player.Get();
        ASSERT_NE(car, nullptr);
        int bodyParts = 0;
        int wheels = 0;  // of the fitted rim set; the others are hidden
        for (engine::MeshRenderer* part : car->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            const std::string& name = part->gameObject()->name();
            const bool shown = part->gameObject()->activeInHierarchy() && part->enabled();
            if (name.rfind("Wheel", 0) == 0) {
                wheels += shown ? 1 : 0;
            } else if (name == "BodyPaint" || name == "Trim") {
                EXPECT_TRUE(shown) << name;
                ++bodyParts;
            }
        }
        EXPECT_EQ(bodyParts, 2);
        EXPECT_EQ(wheels, 4);
        game::GameOverPage* results = game::UIManager::Instance()->inGamePage->gameOverPage.Get();
        ASSERT_NE(results, nullptr);
        ASSERT_NE(results->saveMeTimerText.Get(), nullptr);
        EXPECT_EQ(results->saveMeTimerText->text(), "10") << "half a second of ten has gone";
    }
}

TEST_F(ResurrectionTest, WithoutTheCoinsThePurchasePopUpOpensAndNothingElseChanges) {
    Session session(profile, 22);
    RaceRunner runner(session.runtime(), Settings(GameMode::Single, DriveMode::Seek, 600.0));
    DriveToOffer(session, runner, 99);
    game::GamePlay* gp = game::GamePlay::Instance();
    const float timeLeft = gp->GamePlayTime();
    EXPECT_FALSE(runner.BuyResurrection());
    EXPECT_EQ(runner.report().problem, "");
    EXPECT_EQ(game::PlayerDataPersistant::Instance().Coins(), 99);
    EXPECT_EQ(gp->CarHealth(), 0);
    EXPECT_EQ(gp->GamePlayTime(), timeLeft) << "the offer keeps the game paused";
    EXPECT_EQ(game::UIManager::Instance()->currPage(), game::UIScreens::PopupScreen);
    EXPECT_TRUE(runner.OfferShown());

    // The player closes the pop-up and declines; the results pay out as usual.
    ASSERT_TRUE(runner.CloseResults()) << runner.report().problem;
    EXPECT_EQ(runner.report().profileCoins, 99 + runner.report().totalReward);
}

TEST_F(RaceRunTest, TheSameSeedGivesTheSameRun) {
    const RaceSettings settings = Settings(GameMode::Double, DriveMode::Survive, 60.0);
    const RaceReport a = Race(settings, 31);
    std::filesystem::remove(profile);
    const RaceReport b = Race(settings, 31);
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.distance, b.distance);
    EXPECT_EQ(a.overtakes, b.overtakes);
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.hits, b.hits);
    EXPECT_EQ(a.health, b.health);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.highSpeedSeconds, b.highSpeedSeconds);
    EXPECT_EQ(a.wrongLaneSeconds, b.wrongLaneSeconds);
    EXPECT_EQ(a.profileProgress, b.profileProgress);
    EXPECT_EQ(a.poolPeak, b.poolPeak);
}

// Objects in the pool of `type` as the game scene's pool table makes them.
int AuthoredPoolSize(game::ObjectsPool::ObjectType type) {
    std::ifstream file(std::string(TR_SOURCE_DIR) + "/assets/scenes/Game.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    int size = -1;
    std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& node) {
        if (node.is_object() && node.contains("poolList")) {
            for (const nlohmann::json& row : node["poolList"])
                if (row.value("objType", -1) == static_cast<int>(type))
                    size = row.value("quantity", 0) * static_cast<int>(row["obj_Prefab"].size());
        }
        if (node.is_structured())
            for (const nlohmann::json& child : node) find(child);
    };
    find(scene);
    return size;
}

TEST_F(RaceRunTest, NothingIsAllocatedPerFrameAfterTheFirstKilometre) {
    // The seeker rams the traffic and so keeps about its pace: the vehicles and coin lines ahead
    // are neither passed nor left behind, and the pools must not grow for them.
    struct Case {
        DriveMode driver;
        uint64_t allocations;  // at most, over the whole measured stretch
    };
    // A collider whose shape changes during the seeker's race has it rebuilt once (a shape and a
    // body): not per frame. The pools growing for traffic it never passed cost hundreds.
    const Case cases[] = {{DriveMode::Survive, 0}, {DriveMode::Seek, 2}};
    const int trafficPool = AuthoredPoolSize(game::ObjectsPool::ObjectType::TrafficVehicle);
    const int coinPool = AuthoredPoolSize(game::ObjectsPool::ObjectType::BonusCoin);
    ASSERT_GT(trafficPool, 0);
    ASSERT_GT(coinPool, 0);
    constexpr size_t TRAFFIC = static_cast<size_t>(game::ObjectsPool::ObjectType::TrafficVehicle);
    constexpr size_t COINS = static_cast<size_t>(game::ObjectsPool::ObjectType::BonusCoin);
    for (const Case& c : cases) {
        SCOPED_TRACE(autopilot::DriveModeName(c.driver));
        RaceSettings settings = Settings(GameMode::FreeRide, c.driver, 150.0);
        // The test's log capture keeps every line it sees, which costs allocations the game does
        // not make; the lines are only counted while the race is measured.
        recordLog = false;
        // The streamer makes a block copy the first time the road asks for a variant it has not
        // cached yet, once and not per frame; this seed's road has met all of its variants by the
        // first kilometre, so what is counted is the steady race alone.
        const RaceReport r = Race(settings, 44);
        std::filesystem::remove(profile);
        ASSERT_GT(r.measuredFrames, 1000) << "the run went past the warm-up";
        EXPECT_LE(r.measuredAllocations, c.allocations) << "over " << r.measuredFrames << " frames";
        EXPECT_EQ(r.poolPeak[TRAFFIC], trafficPool);
        EXPECT_EQ(r.poolPeak[COINS], coinPool);
    }
}

}  // namespace

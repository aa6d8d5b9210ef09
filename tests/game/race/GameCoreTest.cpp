/*
 * Tests the game core: the lane tables shared by traffic and player, the naming and creation of
 * worlds, the lookup of world data, and what the core does on start, suspend and return. The lane
 * tables are static and readable without a core, while the other tests make one and, where
 * start-up work matters, step a frame first. Several tests put global settings into a different
 * state beforehand, so that a check shows the core has changed them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/race/Configurations.h"
#include "game/race/GameCore.h"
#include "game/track/EnviornmentScript.h"
#include "game/track/LevelManager.h"
#include "support/HeadlessFixture.h"
#include "tests/game/track/TrackTestBlocks.h"

namespace gamecoretest {

using namespace engine;
using game::Configurations;
using game::GameCore;

// Each test makes its own core through MakeCore, so that it can prepare configuration, level or
// screen settings before the core exists.
class GameCoreTest : public testsupport::HeadlessTest {
protected:
    GameCore* MakeCore() { return Make("GameCore")->AddComponent<GameCore>(); }

    tracktest::TempAssets assets{"core"};
};

TEST_F(GameCoreTest, TrafficLanesSpanTheRoadInFiveSteps) {
    // In metres after scaling by LANE_MULT: 13.5 m from the first to the last lane centre, in four
    // gaps of 3.375 m.
    const float expected[] = {-6.75f, -3.375f, 0.0f, 3.375f, 6.75f};
    // The table is static, so it is wiped here to show that creating a core fills it again, before
    // any frame has run.
    GameCore::lanes.fill(0.0f);
    MakeCore();
    for (int i = 0; i < GameCore::LANE_COUNT; ++i)
        EXPECT_FLOAT_EQ(GameCore::lanes[static_cast<size_t>(i)] * GameCore::LANE_MULT, expected[i]) << i;
    EXPECT_EQ(GameCore::CalculateLanesNonPlayer(), GameCore::lanes);
}

TEST_F(GameCoreTest, PlayerPositionsAreFifteenFineStepsAcrossTheSameRoad) {
    const auto& p = GameCore::playerLanes;
    EXPECT_FLOAT_EQ(p[0], -0.75f);
    // The tolerance is absolute because EXPECT_FLOAT_EQ allows a few rounding steps relative to
    // the value, which is almost nothing near zero.
    EXPECT_NEAR(p[7], 0.0f, 1e-6f) << "position 7 is the road centre";
    EXPECT_NEAR(p[14], 0.75f, 1e-6f);
    // Fifteen positions have 14 gaps over a span of 1.5, so a gap is 1.5 / 14 = 0.75 / 7, about
    // 0.107 before scaling.
    for (size_t i = 1; i < p.size(); ++i) EXPECT_NEAR(p[i] - p[i - 1], 0.75f / 7.0f, 1e-6f) << i;
    EXPECT_EQ(GameCore::CalculateLanes(), p);
    // A player position divided by 3 is the traffic lane it lies in.
    for (int position = 0; position < 15; ++position) {
        const float x = p[static_cast<size_t>(position)] * GameCore::LANE_MULT;
        // Integer division groups the positions in threes: 0 to 2 give lane 0, 6 to 8 the middle
        // lane 2, and 12 to 14 lane 4. Position 7 is thus compared with lane 2, both at the road
        // centre.
        const float laneCentre = GameCore::lanes[static_cast<size_t>(position / 3)] * GameCore::LANE_MULT;
        EXPECT_LE(std::abs(x - laneCentre), 3.375f / 2.0f + 0.5f) << position;
    }
}

TEST_F(GameCoreTest, WorldObjectsAreNamedAfterTheWorldIndex) {
    GameCore* core = MakeCore();
    EXPECT_EQ(GameCore::PLAYER, "Player");
    EXPECT_EQ(core->CurrentWorld(), 0);
    EXPECT_EQ(core->TrackObjectName(), "THISISWORLD0");
    core->SetCurrentWorld(2);
    EXPECT_EQ(core->TrackObjectName(), "THISISWORLD2");

    // Without a prefab the call returns null and must leave the recorded world name untouched.
    EXPECT_EQ(core->CreateWorld(3), nullptr) << "no environment to copy";
    EXPECT_EQ(core->previousWorldName, "");

    GameObject* prefab = MakeTemplate("Environment");
    prefab->SetActive(true);  // as a template read from content is; the library keeps it asleep
    prefab->AddComponent<game::EnviornmentScript>();
    core->gameWorldPrefab = prefab;
    // The current world is 2 here, so the name ending in 3 shows that the argument decides and not
    // the current index.
    GameObject* world = core->CreateWorld(3);
    ASSERT_NE(world, nullptr);
    EXPECT_NE(world, prefab);
    EXPECT_EQ(world->name(), "THISISWORLD3");
    EXPECT_EQ(core->previousWorldName, "THISISWORLD3");
    EXPECT_NE(world->GetComponent<game::EnviornmentScript>(), nullptr);
    EXPECT_TRUE(world->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("THISISWORLD3"), world);
}

TEST_F(GameCoreTest, CurrentWorldInfoFallsBackToTheFirstWorld) {
    Configurations& config = Configurations::Instance();
    config.SetWorldCount(3);
    config.worldInfo[1].worldName = "Desert";
    GameCore* core = MakeCore();
    // Compares addresses, since the core hands out the entry in the configuration itself and not a
    // copy.
    EXPECT_EQ(&core->CurrentWorldInfo(), &config.worldInfo[0]);
    core->SetCurrentWorld(1);
    EXPECT_EQ(core->CurrentWorldInfo().worldName, "Desert");
    // With three worlds the valid indexes are 0 to 2: 3 is the first one past the end and -1 the
    // first one below.
    for (int outside : {3, -1, 100}) {
        core->SetCurrentWorld(outside);
        EXPECT_EQ(&core->CurrentWorldInfo(), &config.worldInfo[0]) << outside;
    }
}

TEST_F(GameCoreTest, StartingSetsTheFrameRateKeepsTheScreenOnAndBuildsTheLevelIndex) {
    // Both settings start at values other than the expected ones, so the checks below cannot pass
    // by accident.
    Application::SetTargetFrameRate(-1);
    Screen::SetSleepTimeout(SleepTimeout::SystemSetting);
    auto* level = Make("Level")->AddComponent<game::LevelManager>();
    // The bounds must be set before the first frame, in which the level's root cell is built.
    level->worldBoundsMin = Vector3(-100, -10, -100);
    level->worldBoundsMax = Vector3(100, 10, 100);
    MakeCore();
    // Creating the core does not build the index yet; that happens when it starts, in the first
    // frame.
    EXPECT_EQ(level->RootCell(), nullptr);
    Frames(1);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_NE(level->RootCell(), nullptr);
}

TEST_F(GameCoreTest, SuspendingSavesTheProfileAndComingBackKeepsTheScreenOn) {
    GameCore* core = MakeCore();
    Frames(1);
    PlayerPrefs::SetInt("core-test", 5);
    // Confirms that there is something to save; otherwise the flush check below would pass without
    // any flush.
    ASSERT_TRUE(PlayerPrefs::Store().HasUnsavedChanges());
    runtime().NotifyApplicationPause(true);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
    EXPECT_FALSE(PlayerPrefs::Store().HasUnsavedChanges()) << "the profile is flushed";
    EXPECT_EQ(PlayerPrefs::GetInt("core-test"), 5);
    runtime().NotifyApplicationPause(false);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    Frames(2);
    EXPECT_EQ(GameCore::Instance(), core) << "found by the scene search";
    // Removes the key so that the saved value does not reach other tests.
    PlayerPrefs::DeleteKey("core-test");
}

}  // namespace gamecoretest

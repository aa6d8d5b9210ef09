/*
 * Exercises the manager that stands between the game and the platform's game services: sign-in,
 * scores, achievements and the two service screens. The manager is a singleton that signs in on
 * first use, so a test gets it through Instance() and then moves the services between signed in
 * and signed out to see which calls get through. Results are read back from the services rather
 * than from the manager, and the captured log shows which calls warn.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"
#include "game/race/PlayGameCenterManager.h"

namespace {

using engine::GameServices;
using engine::LocalGameServices;
using engine::LogLevel;
using game::PlayGameCenterManager;

// Has to match the manager's warning text. If the wording changed only there, the checks for zero
// warnings would pass without proving anything.
constexpr const char* REPEATED = "Ignoring repeated call to Authenticate().";

// Local services on an in-memory database, installed for the manager; a new manager per test.
class PlayGameCenterManagerTest : public ::testing::Test {
protected:
    // The services are installed before the old instance is dropped, so the sign-in made by the
    // next Instance() call goes to this test's database.
    PlayGameCenterManagerTest() : services(LocalGameServices::OpenInMemory("Ana")) {
        GameServices::Install(services.get());
        PlayGameCenterManager::ResetInstance();
    }
    // Runs in the opposite order: the manager goes while its services are still installed, and the
    // global pointer is cleared before the member that owns them is destroyed.
    ~PlayGameCenterManagerTest() override {
        PlayGameCenterManager::ResetInstance();
        GameServices::Install(nullptr);
    }

    // Declared before the services, so it is constructed first and destroyed last.
    engine::LogCapture log;
    std::unique_ptr<LocalGameServices> services;
};

TEST_F(PlayGameCenterManagerTest, FirstUseSignsInAndRepeatedCallsWarn) {
    PlayGameCenterManager& manager = PlayGameCenterManager::Instance();
    // Sign-in has already finished when Instance() returns, yet the message still reads as if it
    // were under way. Use Authenticated() to learn the outcome, not the text.
    EXPECT_EQ(manager.authproMessage, "Signing In.");
    EXPECT_TRUE(manager.Authenticated());
    EXPECT_FALSE(manager.Authenticating);
    EXPECT_EQ(log.Count(LogLevel::Warning, REPEATED), 0);

    manager.Authenticate();
    manager.Authenticate();
    EXPECT_EQ(log.Count(LogLevel::Warning, REPEATED), 2);

    services->SignOut();
    EXPECT_FALSE(manager.Authenticated());
    manager.Authenticate();
    EXPECT_TRUE(manager.Authenticated());
    // The count stays at 2 because a call after signing out is a real sign-in and not a repeat.
    EXPECT_EQ(log.Count(LogLevel::Warning, REPEATED), 2);
}

TEST_F(PlayGameCenterManagerTest, ACallWhileASignInIsPendingWarns) {
    PlayGameCenterManager& manager = PlayGameCenterManager::Instance();
    services->SignOut();
    // The local services finish a sign-in at once, so the pending state has to be set by hand. The
    // call must then warn and leave the player signed out.
    manager.Authenticating = true;
    manager.Authenticate();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, REPEATED));
    EXPECT_FALSE(manager.Authenticated());
}

TEST_F(PlayGameCenterManagerTest, ScoresArePostedOnlyWhenSignedIn) {
    PlayGameCenterManager& manager = PlayGameCenterManager::Instance();
    const auto board = PlayGameCenterManager::LeaderboardFor(game::GameMode::Double);
    manager.PostToLeaderboard(583, board);
    EXPECT_EQ(log.Count(LogLevel::Info) + log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(services->BestScore(board), 583);

    log.Clear();
    services->SignOut();
    // 9000 would beat the stored 583, so an unchanged best score after signing in again shows that
    // the post was dropped and not kept for later.
    manager.PostToLeaderboard(9000, board);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    services->SignIn();
    EXPECT_EQ(services->BestScore(board), 583);
}

TEST_F(PlayGameCenterManagerTest, OnlyAFailedPostIsLogged) {
    PlayGameCenterManager& manager = PlayGameCenterManager::Instance();
    manager.PostToLeaderboard(10, "");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "The score could not be posted to the leaderboard ''"));
    EXPECT_EQ(log.Count(LogLevel::Info), 0);
}

TEST_F(PlayGameCenterManagerTest, AchievementsAreReportedOnlyWhenSignedIn) {
    PlayGameCenterManager& manager = PlayGameCenterManager::Instance();
    manager.UnlockAchievement(PlayGameCenterManager::WRONG_LANE_ACHIEVEMENT, 100.0);
    services->SignOut();
    manager.UnlockAchievement(PlayGameCenterManager::TIME_TRIAL_DISTANCE_ACHIEVEMENT, 100.0);
    services->SignIn();
    auto list = services->Achievements();
    // One entry means that the unlock made while signed out was neither stored nor queued. The
    // assertion stops the test before index 0 is read from an empty list.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, PlayGameCenterManager::WRONG_LANE_ACHIEVEMENT);
    EXPECT_TRUE(list[0].unlocked);
}

TEST_F(PlayGameCenterManagerTest, ScreensOpenWhenSignedInAndSignInOtherwise) {
    PlayGameCenterManager& manager = PlayGameCenterManager::Instance();
    manager.ShowAchievementsUI();
    EXPECT_EQ(services->RequestedScreen(), GameServices::Screen::Achievements);
    manager.ShowLeaderboardUI();
    EXPECT_EQ(services->RequestedScreen(), GameServices::Screen::Leaderboards);

    // Without clearing, the leaderboard request from above would still be there and the checks for
    // None would fail.
    services->ClearRequestedScreen();
    services->SignOut();
    // When signed out, the call is spent on signing in and opens no screen; the player has to ask
    // again.
    manager.ShowAchievementsUI();
    EXPECT_EQ(services->RequestedScreen(), GameServices::Screen::None);
    EXPECT_TRUE(manager.Authenticated());
    services->SignOut();
    manager.ShowLeaderboardUI();
    EXPECT_EQ(services->RequestedScreen(), GameServices::Screen::None);
    EXPECT_TRUE(manager.Authenticated());
    EXPECT_EQ(log.Count(LogLevel::Warning, REPEATED), 0);
}

TEST_F(PlayGameCenterManagerTest, EachScoringModeHasItsOwnBoard) {
    const auto single = PlayGameCenterManager::LeaderboardFor(game::GameMode::Single);
    const auto twoWay = PlayGameCenterManager::LeaderboardFor(game::GameMode::Double);
    const auto timed = PlayGameCenterManager::LeaderboardFor(game::GameMode::TimeTrial);
    // The three boards are compared pair by pair, so one id used for two modes is caught.
    EXPECT_FALSE(single.empty());
    EXPECT_NE(single, twoWay);
    EXPECT_NE(twoWay, timed);
    EXPECT_NE(single, timed);
    EXPECT_TRUE(PlayGameCenterManager::LeaderboardFor(game::GameMode::FreeRide).empty());
    EXPECT_TRUE(PlayGameCenterManager::LeaderboardFor(game::GameMode::Multi).empty());
}

}  // namespace

// Whole bet races on the shipped content, headless: landing, garage, bet map, match screen and
// search through their buttons, the race against the rival, the match screen's results; then a
// new process reads the coins back from the profile file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/RaceRunner.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/Configurations.h"
#include "integration/RaceSession.h"
#include "support/ProgramProcess.h"

namespace {

class BetRaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        profile = std::filesystem::temp_directory_path() / ("tr-bet-" + std::to_string(getpid()) + ".db");
        std::filesystem::remove(profile);
        previousRoot = engine::AssetPaths::Root();
    }
    void TearDown() override {
        testsupport::RemoveProfileFiles(profile);
        engine::AssetPaths::SetRoot(previousRoot);
        game::Configurations::Reload();
        game::PlayerDataPersistant::ResetInstance();
    }
    int32_t CoinsInANewProcess() {
        Session session(profile, 1);
        EXPECT_TRUE(session.loaded);
        return engine::PlayerPrefs::GetInt("_COINS_", -1);
    }

    std::filesystem::path profile;
    std::filesystem::path previousRoot;
};

// The seeds are picked for their outcome: in the first the rival stays behind the survivor, in
// the second it holds its gap ahead and crosses the line first.
TEST_F(BetRaceTest, AWonAndALostBetPayThePotOrKeepTheStakeAndALaterProcessSeesTheCoins) {
    struct Case {
        uint32_t seed;
        bool won;
    };
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.seed);
        std::filesystem::remove(profile);
        RaceReport r;
        {
            Session session(profile, c.seed);
            ASSERT_TRUE(session.loaded);
            RaceSettings settings;
            settings.mode = game::GameMode::Multi;
            settings.bet = 0;
            r = session.Race(settings);
        }
        ASSERT_EQ(r.end, RunEnd::Finish) << r.problem;
        const std::vector<std::string> screens = {"landing", "garage", "bet map", "match", "search",
                                                  "race",    "results", "bet map"};
        EXPECT_EQ(r.screens, screens);
        EXPECT_EQ(r.bet.index, 0);
        EXPECT_EQ(r.bet.stake, 100);
        EXPECT_GE(r.distance, 990.0f) << "the race is the bet's 1,000 m";
        EXPECT_GT(r.bet.playerSeconds, 5.0f);
        EXPECT_EQ(r.bet.playerWon, c.won);
        EXPECT_EQ(r.bet.rivalFinished, !c.won);
        if (r.bet.rivalFinished) {
            EXPECT_LT(r.bet.rivalSeconds, r.bet.playerSeconds);
        } else {
            EXPECT_NEAR(r.bet.rivalSeconds, r.bet.playerSeconds * 1.1f, 1e-3f) << "credited with 1.1 x the player's";
        }
        const int32_t expected = r.profileCoinsBefore + (c.won ? r.bet.stake : -r.bet.stake);
        EXPECT_EQ(r.profileCoins, expected);
        EXPECT_EQ(CoinsInANewProcess(), expected);
    }
}

TEST_F(BetRaceTest, ABetTheCoinsDoNotCoverStopsOnTheMapAndCostsNothing) {
    {
        Session session(profile, 1);
        engine::PlayerPrefs::SetInt("_COINS_", 150);
        engine::PlayerPrefs::Save();
    }
    Session session(profile, 3);
    ASSERT_TRUE(session.loaded);
    RaceSettings settings;
    settings.mode = game::GameMode::Multi;
    settings.bet = 2;  // stakes 500
    const RaceReport r = session.Race(settings);
    EXPECT_EQ(r.end, RunEnd::Failed);
    EXPECT_EQ(r.problem, "bet 2 stakes 500 coins and the profile has 150");
    EXPECT_EQ(r.profileCoins, 150);
}

}  // namespace

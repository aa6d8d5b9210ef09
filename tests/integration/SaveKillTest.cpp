// A real `traffic-racer run` killed with SIGKILL at each moment of each of its profile saves
// (TR_PREFS_KILL_AT): the next start must find the profile as the save before left it, or as the
// killed save wrote it once its commit returned, and never a damaged file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/RaceRunner.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/progression/PlayerDataPersistant.h"
#include "integration/RaceSession.h"
#include "support/ProgramProcess.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Outcome;
using testsupport::RunProgram;

constexpr int KILLED = 128 + 9;
constexpr int MOST_SAVES = 40;  // far more than one run makes; a bound on a broken hook

class SaveKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tr-save-kill-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        previousRoot = engine::AssetPaths::Root();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        engine::AssetPaths::SetRoot(previousRoot);
        game::Configurations::Reload();
        game::PlayerDataPersistant::ResetInstance();
    }

    fs::path File(const std::string& name) const { return folder / name; }

    static Outcome Race(const fs::path& profile, const std::string& killAt) {
        std::vector<std::pair<std::string, std::string>> environment;
        if (!killAt.empty()) environment.emplace_back("TR_PREFS_KILL_AT", killAt);
        return RunProgram({"run", "--profile", profile.string(), "--mode", "Single", "--world", "0", "--car", "0",
                           "--driver", "survive", "--seed", "5", "--seconds", "6"},
                          false, environment);
    }

    // What the next start of the game finds: the file opens without being moved aside, and the
    // coins it holds.
    int NextStartCoins(const fs::path& profile) {
        {
            auto store = engine::PreferenceStore::OpenFile(profile.string());
            EXPECT_TRUE(store->IsPersistent()) << store->ErrorMessage();
            EXPECT_FALSE(store->RecoveredFromCorruption()) << store->ErrorMessage();
        }
        EXPECT_FALSE(fs::exists(profile.string() + ".corrupt-1"));
        Session next(profile, 1);
        EXPECT_TRUE(next.loaded);
        RaceRunner reader(next.runtime(), RaceSettings{});
        EXPECT_TRUE(reader.Load()) << reader.report().problem;
        return game::PlayerDataPersistant::Instance().Coins();
    }

    fs::path folder;
    fs::path previousRoot;
};

TEST_F(SaveKillTest, AKillAtAnyMomentOfASaveLeavesTheOldOrTheNewCoins) {
    // The starting profile: one whole race already played and saved.
    const fs::path start = File("start.db");
    const Outcome first = Race(start, "");
    ASSERT_EQ(first.status, 0) << first.output;
    const int startCoins = NextStartCoins(start);

    const fs::path whole = File("whole.db");
    fs::copy_file(start, whole);
    const Outcome finished = Race(whole, "");
    ASSERT_EQ(finished.status, 0) << finished.output;
    const int finalCoins = NextStartCoins(whole);
    ASSERT_NE(finalCoins, startCoins) << "the race must pay something for the kills to tell old from new";

    const fs::path work = File("work.db");
    int coinsBefore = startCoins;  // as the previous save left them
    int saves = 0;
    int killedInside = 0;
    int hotJournals = 0;
    for (int n = 1; n <= MOST_SAVES; ++n) {
        int coinsAfter = 0;
        bool ranOut = false;
        for (const char* moment : {"begun", "written", "committed"}) {
            const std::string killAt = std::string(moment) + ":" + std::to_string(n);
            SCOPED_TRACE(killAt);
            for (const char* suffix : {"", "-journal"}) fs::remove(work.string() + suffix);
            fs::copy_file(start, work);
            const Outcome o = Race(work, killAt);
            if (o.status == 0) {  // the run made fewer saves than n: no moment of save n is reached
                ranOut = true;
                break;
            }
            ASSERT_EQ(o.status, KILLED) << o.output;
            const bool inside = std::string(moment) != "committed";
            // A kill inside the transaction may leave a rollback journal for the next start to play
            // back (once SQLite has written to the file); after the commit none is left.
            const bool journal = fs::exists(work.string() + "-journal");
            hotJournals += journal ? 1 : 0;
            if (!inside) {
                EXPECT_FALSE(journal);
            }
            const int coins = NextStartCoins(work);
            if (inside) {
                ++killedInside;
                EXPECT_EQ(coins, coinsBefore) << "a save killed before its commit keeps the old coins";
            } else {
                coinsAfter = coins;
            }
        }
        if (ranOut) break;
        ++saves;
        coinsBefore = coinsAfter;
    }
    ASSERT_GT(saves, 0) << "the run never saved its profile";
    ASSERT_LT(saves, MOST_SAVES) << "the kill hook never let a run finish";
    EXPECT_EQ(coinsBefore, finalCoins) << "the last committed save holds the finished run's coins";
    std::printf("[ kills ] %d saves, %d kills inside a transaction (%d left a journal to roll back), %d after a commit\n",
                saves, killedInside, hotJournals, saves);
}

}  // namespace

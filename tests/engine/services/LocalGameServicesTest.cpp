/*
 * Exercises LocalGameServices: sign-in, achievements and leaderboards, first in memory and then in
 * a profile file shared with PreferenceStore. The base fixture installs a fixed clock before it
 * opens the services, so a recorded date can be compared with START_UTC plus whatever the test
 * advanced. A refused call shows up as false in its callback and as nothing to read back. The
 * file-backed tests open the same path several times in nested scopes, so each store and its
 * services are closed before the next pair reads the file.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"

namespace {

using engine::AchievementRecord;
using engine::GameServices;
using engine::LocalGameServices;
using engine::PreferenceStore;
using prefs_test::TempDir;

constexpr int64_t START_UTC = 1700000000;

// A fixed clock for the dates the services record, and a signed-in local user.
class LocalGameServicesTest : public ::testing::Test {
protected:
    // The clock is installed before the services are opened, so nothing they do can see another
    // time. The fixture shares ownership of it, which lets a test advance the same object that the
    // provider hands out.
    LocalGameServicesTest() : _clock(std::make_shared<engine::FixedDateTimeProvider>(START_UTC)) {
        engine::DateTimeProvider::Install(_clock);
        services = LocalGameServices::OpenInMemory("Ana");
        services->SignIn();
    }
    // The provider is process-wide, so the fixed clock is taken out again before another test can
    // pick it up.
    ~LocalGameServicesTest() override { engine::DateTimeProvider::Install(nullptr); }

    engine::FixedDateTimeProvider& clock() { return *_clock; }

    // Declared first, so capturing starts before the constructor body opens the services and ends
    // after they are destroyed.
    engine::LogCapture log;
    std::shared_ptr<engine::FixedDateTimeProvider> _clock;
    std::unique_ptr<LocalGameServices> services;
};

TEST_F(LocalGameServicesTest, SignInUsesTheConfiguredNameOrTheSystemUser) {
    EXPECT_TRUE(services->IsSignedIn());
    EXPECT_EQ(services->UserName(), "Ana");
    services->SignOut();
    EXPECT_FALSE(services->IsSignedIn());
    // The name belongs to the session: it reads as empty after signing out, although "Ana" is
    // still the configured name.
    EXPECT_EQ(services->UserName(), "");

    auto unnamed = LocalGameServices::OpenInMemory();
    EXPECT_FALSE(unnamed->IsSignedIn());
    unnamed->SignIn();
    EXPECT_EQ(unnamed->UserName(), LocalGameServices::SystemUserName());
    // Without this check the comparison above would also pass if both names were empty.
    EXPECT_FALSE(unnamed->UserName().empty());
}

TEST_F(LocalGameServicesTest, CallbacksRunBeforeTheCallReturns) {
    std::vector<std::string> calls;
    // The lambdas capture locals by reference and the journal is compared right after the calls,
    // so both depend on callbacks having finished by the time each call returns. The fixture is
    // already signed in, which makes this a repeated sign-in, and it still reports ok.
    services->SignIn([&](bool ok) { calls.push_back(std::string("signin ") + (ok ? "ok" : "failed")); });
    services->ReportProgress("a", 10.0,
                             [&](bool ok) { calls.push_back(std::string("progress ") + (ok ? "ok" : "failed")); });
    services->ReportScore("b", 5, [&](bool ok) { calls.push_back(std::string("score ") + (ok ? "ok" : "failed")); });
    services->SignOut();
    // Signed out, the same two calls still run their callbacks, with false, so a caller waiting
    // for an answer gets one.
    services->ReportProgress("a", 10.0,
                             [&](bool ok) { calls.push_back(std::string("progress ") + (ok ? "ok" : "failed")); });
    services->ReportScore("b", 5, [&](bool ok) { calls.push_back(std::string("score ") + (ok ? "ok" : "failed")); });
    EXPECT_EQ(calls,
              (std::vector<std::string>{"signin ok", "progress ok", "score ok", "progress failed", "score failed"}));
}

// The reports go in order to one achievement named after the case. The other fields describe the
// record after the last report.
struct ProgressCase {
    const char* name;
    std::vector<double> reports;
    double percent;
    bool unlocked;
};

TEST_F(LocalGameServicesTest, AchievementsUnlockAtOneHundredOnly) {
    // Values are limited to 0 to 100 and never go down: 150 is stored as 100, -5 as 0, and 80
    // followed by 30 stays at 80. 99.9 stays locked, so nothing is rounded up to an unlock.
    const std::vector<ProgressCase> cases = {
        {"half", {50.0}, 50.0, false},
        {"almost", {99.9}, 99.9, false},
        {"exactly", {100.0}, 100.0, true},
        {"beyond", {150.0}, 100.0, true},
        {"negative", {-5.0}, 0.0, false},
        {"rising", {20.0, 60.0, 100.0}, 100.0, true},
        {"never falls", {80.0, 30.0}, 80.0, false},
        {"stays unlocked", {100.0, 10.0}, 100.0, true},
    };
    for (const ProgressCase& c : cases) {
        for (double p : c.reports) services->ReportProgress(c.name, p);
    }
    std::vector<AchievementRecord> list = services->Achievements();
    // One record per case, although some send several reports: later reports update the record.
    // The -5 report creates one too, at 0 percent.
    ASSERT_EQ(list.size(), cases.size());
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto it = std::find_if(list.begin(), list.end(), [&](const AchievementRecord& a) { return a.id == c.name; });
        ASSERT_NE(it, list.end());
        EXPECT_DOUBLE_EQ(it->percent, c.percent);
        EXPECT_EQ(it->unlocked, c.unlocked);
        // The clock is not advanced in this test, so an unlocked record has exactly START_UTC, and
        // a locked one keeps 0.
        EXPECT_EQ(it->unlockedAtUtc, c.unlocked ? START_UTC : 0);
    }
}

TEST_F(LocalGameServicesTest, UnlockTimeIsTheFirstReportThatReachedOneHundred) {
    services->ReportProgress("drive", 40.0);
    clock().Advance(60);
    services->ReportProgress("drive", 100.0);
    clock().Advance(3600);
    // Reports arrive at +0, +60 and +3660 seconds. The third repeats 100 percent and must not move
    // the unlock date from +60.
    services->ReportProgress("drive", 100.0);
    std::vector<AchievementRecord> list = services->Achievements();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].unlocked);
    EXPECT_EQ(list[0].unlockedAtUtc, START_UTC + 60);
}

TEST_F(LocalGameServicesTest, RefusedReportsStoreNothing) {
    // Set to true before each call, so a callback that never ran would fail the check just as a
    // wrong answer would.
    bool result = true;
    services->ReportProgress("", 100.0, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    result = true;
    // NaN is neither below 0 nor above 100, so it needs a refusal of its own rather than the
    // limiting applied to other numbers.
    services->ReportProgress("nan", std::numeric_limits<double>::quiet_NaN(), [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    result = true;
    services->ReportScore("", 10, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    EXPECT_TRUE(services->Achievements().empty());

    services->SignOut();
    services->ReportProgress("late", 100.0);
    services->ReportScore("board", 99);
    EXPECT_TRUE(services->Achievements().empty());
    EXPECT_FALSE(services->BestScore("board").has_value());
    // While signed out, empty results could simply mean that reading is refused. Signing in again
    // shows that the reports were neither stored nor queued for later.
    services->SignIn();
    EXPECT_TRUE(services->Achievements().empty());
    EXPECT_TRUE(services->TopScores("board", 10).empty());
}

TEST_F(LocalGameServicesTest, BestScoreIsKeptAndTopScoresAreOrdered) {
    EXPECT_FALSE(services->BestScore("single").has_value());
    // Posted 10 seconds apart, so the position gives the date: 300 at +0, 500 at +10, 200 at +20,
    // 500 at +30, -7 at +40 and 9000000000 at +50. The last does not fit in 32 bits, and the two
    // 500s test the order of ties.
    const std::vector<int64_t> posted = {300, 500, 200, 500, -7, 9000000000LL};
    for (int64_t s : posted) {
        services->ReportScore("single", s);
        clock().Advance(10);
    }
    // Higher than anything on "single", so it would come out on top there if boards were mixed up.
    services->ReportScore("double", 99999999999LL);

    EXPECT_EQ(services->BestScore("single"), 9000000000LL);
    std::vector<engine::LeaderboardScore> top = services->TopScores("single", 4);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0].score, 9000000000LL);
    EXPECT_EQ(top[0].postedAtUtc, START_UTC + 50);
    // Equal scores keep the order they were posted in.
    EXPECT_EQ(top[1].score, 500);
    EXPECT_EQ(top[1].postedAtUtc, START_UTC + 10);
    EXPECT_EQ(top[2].score, 500);
    EXPECT_EQ(top[2].postedAtUtc, START_UTC + 30);
    EXPECT_EQ(top[3].score, 300);
    for (const auto& s : top) {
        EXPECT_EQ(s.board, "single");
        EXPECT_EQ(s.user, "Ana");
    }
    // A limit above the number of posts returns all six, including the duplicate 500 and the
    // negative score.
    EXPECT_EQ(services->TopScores("single", 100).size(), posted.size());
    EXPECT_TRUE(services->TopScores("single", 0).empty());
    EXPECT_TRUE(services->TopScores("nobody-posted-here", 5).empty());
}

TEST_F(LocalGameServicesTest, BoardNamesAreDataNotSql) {
    // Pasted into a statement, the quote and bracket would end the string early. Reading both
    // boards back shows that the name was stored as text and the table is still there.
    const std::string board = "x'); DROP TABLE leaderboard_scores; --";
    services->ReportScore(board, 42);
    services->ReportScore("plain", 1);
    EXPECT_EQ(services->BestScore(board), 42);
    EXPECT_EQ(services->BestScore("plain"), 1);
}

TEST_F(LocalGameServicesTest, ScreenRequestsWaitForTheFrontEnd) {
    EXPECT_EQ(services->RequestedScreen(), GameServices::Screen::None);
    services->ShowScreen(GameServices::Screen::Achievements);
    EXPECT_EQ(services->RequestedScreen(), GameServices::Screen::Achievements);
    services->ClearRequestedScreen();
    EXPECT_EQ(services->RequestedScreen(), GameServices::Screen::None);
}

TEST_F(LocalGameServicesTest, InstalledServicesAnswerForCurrent) {
    GameServices& fallback = GameServices::Current();
    EXPECT_NE(&fallback, services.get());
    // Install gets a plain pointer while the fixture keeps ownership, so it has to be uninstalled
    // before the services are destroyed. Current then returns the same fallback object as before.
    GameServices::Install(services.get());
    EXPECT_EQ(&GameServices::Current(), services.get());
    GameServices::Install(nullptr);
    EXPECT_EQ(&GameServices::Current(), &fallback);
}

// The services share the profile file with the preference store.
class SharedProfileFileTest : public LocalGameServicesTest {
protected:
    TempDir dir;
    // Initialised from dir, so it has to stay declared after it.
    std::string path = dir.File("profile.db");
};

TEST_F(SharedProfileFileTest, SignInAndRecordsPersistAcrossReopening) {
    {
        auto store = PreferenceStore::OpenFile(path);
        auto local = LocalGameServices::OpenBeside(*store, "Ana");
        ASSERT_TRUE(local->IsPersistent());
        local->SignIn();
        local->ReportProgress("wrong_lane", 100.0);
        local->ReportScore("single", 583);
    }
    {
        auto store = PreferenceStore::OpenFile(path);
        // Opened under another name on purpose: the stored session wins, and the user is still
        // "Ana".
        auto local = LocalGameServices::OpenBeside(*store, "someone-else");
        EXPECT_TRUE(local->IsSignedIn());
        EXPECT_EQ(local->UserName(), "Ana");
        ASSERT_EQ(local->Achievements().size(), 1u);
        EXPECT_TRUE(local->Achievements()[0].unlocked);
        EXPECT_EQ(local->BestScore("single"), 583);
        // Signing out is stored too, so the third opening starts signed out while the name passed
        // in is "Ana" again.
        local->SignOut();
    }
    auto store = PreferenceStore::OpenFile(path);
    auto local = LocalGameServices::OpenBeside(*store, "Ana");
    EXPECT_FALSE(local->IsSignedIn());
}

TEST_F(SharedProfileFileTest, ThePrefsTableIsLeftAlone) {
    {
        auto store = PreferenceStore::OpenFile(path);
        store->SetInt("_COINS_", 1234);
        store->SetString("name", "keep me");
        ASSERT_TRUE(store->Save());
        auto local = LocalGameServices::OpenBeside(*store, "Ana");
        local->SignIn();
        local->ReportProgress("a", 100.0);
        local->ReportScore("b", 7);
        // The store still saves while the services hold their own connection.
        store->SetInt("later", 5);
        EXPECT_TRUE(store->Save());
    }
    auto store = PreferenceStore::OpenFile(path);
    EXPECT_FALSE(store->RecoveredFromCorruption());
    EXPECT_EQ(store->ErrorMessage(), "");
    // The keys are _COINS_, name and later. An achievement, a score and a sign-in were written to
    // the same file without adding a fourth.
    EXPECT_EQ(store->KeyCount(), 3u);
    EXPECT_EQ(store->GetInt("_COINS_"), 1234);
    EXPECT_EQ(store->GetString("name"), "keep me");
    EXPECT_EQ(store->GetInt("later"), 5);
}

TEST_F(SharedProfileFileTest, ADamagedProfileStartsWithEmptyRecords) {
    // The store has to open first, because it is the one that notices the damage and recovers. The
    // services then open beside the usable file and still count as persistent.
    prefs_test::WriteFile(path, std::string(4096, 'x'));
    auto store = PreferenceStore::OpenFile(path);
    ASSERT_TRUE(store->RecoveredFromCorruption());
    auto local = LocalGameServices::OpenBeside(*store, "Ana");
    EXPECT_TRUE(local->IsPersistent());
    EXPECT_FALSE(local->IsSignedIn());
    local->SignIn();
    EXPECT_TRUE(local->Achievements().empty());
    EXPECT_TRUE(local->TopScores("single", 3).empty());
}

TEST_F(SharedProfileFileTest, AStoreWithoutAFileGetsInMemoryServices) {
    auto memoryStore = PreferenceStore::OpenInMemory();
    EXPECT_FALSE(LocalGameServices::OpenBeside(*memoryStore)->IsPersistent());

    // The folders do not exist, so the file cannot be opened. The services log an error, fall back
    // to memory and go on working for the session.
    auto unusable = LocalGameServices::OpenFile(dir.File("no/such/folder/profile.db"), "Ana");
    EXPECT_FALSE(unusable->IsPersistent());
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "Game services cannot use"));
    unusable->SignIn();
    unusable->ReportScore("single", 3);
    EXPECT_EQ(unusable->BestScore("single"), 3);
}

}  // namespace

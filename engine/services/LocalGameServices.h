#pragma once

#include <memory>
#include <string>

#include "engine/services/GameServices.h"

namespace engine {

class PreferenceStore;
class SqliteDatabase;

// Game services kept on this machine, in the profile database beside the preference store's
// "prefs" table (tables "services_state", "achievements" and "leaderboard_scores", made when
// missing), through the store's own connection. A damaged file is the preference store's to move
// aside before this uses it.
//
// The local user is the configured name, or the operating system's user name when none is set.
// Signing in is remembered in the database until signing out.
class LocalGameServices final : public GameServices {
public:
    // The store's connection to its file; an in-memory database for a store without a file or one
    // that cannot keep its file. `configuredUser` empty: the operating system's user name.
    static std::unique_ptr<LocalGameServices> OpenBeside(const PreferenceStore& store, std::string configuredUser = {});
    // Falls back to an in-memory database (and logs why) when the file cannot be used.
    static std::unique_ptr<LocalGameServices> OpenFile(const std::string& path, std::string configuredUser = {});
    static std::unique_ptr<LocalGameServices> OpenInMemory(std::string configuredUser = {});

    ~LocalGameServices() override;
    LocalGameServices(const LocalGameServices&) = delete;
    LocalGameServices& operator=(const LocalGameServices&) = delete;

    bool IsSignedIn() const override { return !_user.empty(); }
    std::string UserName() const override { return _user; }
    void SignIn(Completion done = {}) override;
    void SignOut() override;

    void ReportProgress(std::string_view achievementId, double percent, Completion done = {}) override;
    std::vector<AchievementRecord> Achievements() const override;

    void ReportScore(std::string_view board, int64_t score, Completion done = {}) override;
    std::optional<int64_t> BestScore(std::string_view board) const override;
    std::vector<LeaderboardScore> TopScores(std::string_view board, int n) const override;

    // False when the data lives in memory only (no file, or the file could not be used).
    bool IsPersistent() const { return _persistent; }

    // The operating system's name for the current user; "Player" when it has none.
    static std::string SystemUserName();

private:
    LocalGameServices(std::shared_ptr<SqliteDatabase> db, std::string configuredUser);
    static std::unique_ptr<LocalGameServices> InMemory(std::string configuredUser);

    bool CreateTables();
    void LoadSignIn();
    bool WriteSignedInUser(const std::string& user);

    std::shared_ptr<SqliteDatabase> _db;
    bool _persistent = false;
    std::string _configuredUser;
    std::string _user;  // empty while signed out
};

}  // namespace engine

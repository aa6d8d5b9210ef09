#pragma once

#include <memory>
#include <string>

#include "engine/services/GameServices.h"

struct sqlite3;

namespace engine {

class PreferenceStore;

// Game services kept on this machine, in the profile database beside the preference store's
// "prefs" table (tables "services_state", "achievements" and "leaderboard_scores", made when
// missing). The services open a connection of their own to the store's file, so each keeps its
// own transactions. A damaged file is the preference store's to move aside before this opens it.
//
// The local user is the configured name, or the operating system's user name when none is set.
// Signing in is remembered in the database until signing out.
class LocalGameServices final : public GameServices {
public:
    // The database of the store's file; an in-memory one for a store without a file or one that
    // cannot keep its file. `configuredUser` empty: the operating system's user name.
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
    explicit LocalGameServices(std::string configuredUser) : _configuredUser(std::move(configuredUser)) {}

    bool Open(const std::string& sqlitePath, bool inMemory);
    bool CreateTables();
    void LoadSignIn();
    bool WriteSignedInUser(const std::string& user);
    void Close();

    sqlite3* _db = nullptr;
    bool _persistent = false;
    std::string _configuredUser;
    std::string _user;  // empty while signed out
};

}  // namespace engine

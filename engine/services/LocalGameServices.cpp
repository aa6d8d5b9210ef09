/*
 * Keeps sign-in, achievements and scores in SQLite tables, one user signed in at a time. The Open
 * functions pick a database, create the tables and restore the stored sign-in; when the chosen
 * file cannot be used they fall back to memory, so callers still get a working object type.
 * Reports check their input first, write through RunLogged, and then hand its result to the
 * callback. An empty _user stands for being signed out, both here and in the stored state.
 */
#include "engine/services/LocalGameServices.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SqliteDatabase.h"

namespace engine {

namespace {

constexpr const char* SIGNED_IN_KEY = "signed_in_user";

constexpr std::string_view SERVICES = "Game services";  // how its failures are logged

void Finish(const GameServices::Completion& done, bool success) {
    // Calling an empty std::function would throw.
    if (done) done(success);
}

int64_t NowUtcSeconds() { return DateTimeProvider::Current().NowUtc().epochSeconds; }

}  // namespace

LocalGameServices::LocalGameServices(std::shared_ptr<SqliteDatabase> db, std::string configuredUser)
    : _db(std::move(db)), _configuredUser(std::move(configuredUser)) {}

LocalGameServices::~LocalGameServices() = default;

std::unique_ptr<LocalGameServices> LocalGameServices::OpenBeside(const PreferenceStore& store,
                                                                 std::string configuredUser) {
    // Shares the store's own database, so this applies only when the store has one that is backed
    // by a file.
    if (store.Path().empty() || !store.IsPersistent() || !store.Database())
        return OpenInMemory(std::move(configuredUser));
    std::unique_ptr<LocalGameServices> services(new LocalGameServices(store.Database(), std::move(configuredUser)));
    if (!services->CreateTables()) {
        Log::Errorf("Game services cannot use {}; achievements and scores will not be kept this session",
                    store.Path());
        // The name is taken back from the failed object, since the parameter was moved into it
        // above.
        return InMemory(std::move(services->_configuredUser));
    }
    services->_persistent = true;
    services->LoadSignIn();
    return services;
}

std::unique_ptr<LocalGameServices> LocalGameServices::OpenFile(const std::string& path, std::string configuredUser) {
    std::shared_ptr<SqliteDatabase> db;
    try {
        db = SqliteDatabase::OpenFile(path);
    } catch (const SqliteError& error) {
        Log::Errorf("Game services: {}", error.what());
    }
    if (db) {
        // configuredUser is copied here, not moved, because the fallback below still needs it if
        // the tables cannot be created.
        std::unique_ptr<LocalGameServices> services(new LocalGameServices(std::move(db), configuredUser));
        if (services->CreateTables()) {
            services->_persistent = true;
            services->LoadSignIn();
            return services;
        }
    }
    Log::Errorf("Game services cannot use {}; achievements and scores will not be kept this session", path);
    return InMemory(std::move(configuredUser));
}

std::unique_ptr<LocalGameServices> LocalGameServices::OpenInMemory(std::string configuredUser) {
    return InMemory(std::move(configuredUser));
}

// Returns an object even when the database cannot be opened, so GameServices can dereference its
// fallback without a check. _persistent is not set on this path.
std::unique_ptr<LocalGameServices> LocalGameServices::InMemory(std::string configuredUser) {
    std::shared_ptr<SqliteDatabase> db;
    try {
        db = SqliteDatabase::OpenInMemory();
    } catch (const SqliteError& error) {
        Log::Errorf("Game services cannot open an in-memory database ({})", error.what());
    }
    std::unique_ptr<LocalGameServices> services(new LocalGameServices(std::move(db), std::move(configuredUser)));
    if (services->_db && services->CreateTables()) services->LoadSignIn();
    return services;
}

bool LocalGameServices::CreateTables() {
    // IF NOT EXISTS lets this run at every start without touching stored rows. AUTOINCREMENT gives
    // each score a higher entry than those before it, which records the posting order, and the
    // index follows the order in which TopScores reads.
    static constexpr const char* SCHEMA =
        "CREATE TABLE IF NOT EXISTS services_state (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS achievements (user TEXT NOT NULL, id TEXT NOT NULL, percent REAL NOT NULL,"
        " unlocked_at INTEGER, PRIMARY KEY (user, id));"
        "CREATE TABLE IF NOT EXISTS leaderboard_scores (entry INTEGER PRIMARY KEY AUTOINCREMENT,"
        " board TEXT NOT NULL, user TEXT NOT NULL, score INTEGER NOT NULL, posted_at INTEGER NOT NULL);"
        "CREATE INDEX IF NOT EXISTS leaderboard_scores_by_board ON leaderboard_scores (board, score DESC, entry);";
    return RunLogged(_db.get(), SERVICES, "creating their tables", [&](SqliteDatabase& db) { db.Exec(SCHEMA); });
}

void LocalGameServices::LoadSignIn() {
    RunLogged(_db.get(), SERVICES, "reading the sign-in", [&](SqliteDatabase& db) {
        SqliteStatement read = db.Prepare("SELECT value FROM services_state WHERE key = ?1");
        // With no stored row, _user is left as it was and nobody becomes signed in.
        if (read.Bind(1, SIGNED_IN_KEY).Step()) _user = read.Text(0);
    });
}

bool LocalGameServices::WriteSignedInUser(const std::string& user) {
    return RunLogged(_db.get(), SERVICES, "a write", [&](SqliteDatabase& db) {
        // An empty name removes the row; otherwise the upsert keeps a single row for the key,
        // replacing the previous user.
        if (user.empty()) {
            db.Prepare("DELETE FROM services_state WHERE key = ?1").Bind(1, SIGNED_IN_KEY).Run();
            return;
        }
        db.Prepare(
              "INSERT INTO services_state (key, value) VALUES (?1, ?2)"
              " ON CONFLICT (key) DO UPDATE SET value = excluded.value")
            .Bind(1, SIGNED_IN_KEY)
            .Bind(2, user)
            .Run();
    });
}

// Tries the environment, then the password database, then a fixed name, so the result is never
// empty. The returned string is a copy, which matters because getpwuid's record may be overwritten
// by a later call.
std::string LocalGameServices::SystemUserName() {
    if (const char* env = std::getenv("USER"); env && *env) return env;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    return "Player";
}

void LocalGameServices::SignIn(Completion done) {
    // Signing in again keeps the present user, and the callback still gets true.
    if (!IsSignedIn()) {
        _user = _configuredUser.empty() ? SystemUserName() : _configuredUser;
        // Signed in for this session even when the file refuses the write; the error is logged.
        WriteSignedInUser(_user);
    }
    Finish(done, true);
}

void LocalGameServices::SignOut() {
    // Cleared first, so that the write below takes its delete branch.
    _user.clear();
    WriteSignedInUser(_user);
}

void LocalGameServices::ReportProgress(std::string_view achievementId, double percent, Completion done) {
    // NaN has to be caught before the clamp: it fails every ordering comparison, so clamping could
    // not bring it into range.
    if (!IsSignedIn() || achievementId.empty() || std::isnan(percent)) return Finish(done, false);
    percent = std::clamp(percent, 0.0, 100.0);
    const bool ok = RunLogged(_db.get(), SERVICES, "a write", [&](SqliteDatabase& db) {
        // Progress only rises, and the unlock time is the first report that reached 100.
        db.Prepare(
              "INSERT INTO achievements (user, id, percent, unlocked_at) VALUES (?1, ?2, ?3,"
              " CASE WHEN ?3 >= 100.0 THEN ?4 END)"
              " ON CONFLICT (user, id) DO UPDATE SET percent = MAX(percent, excluded.percent),"
              " unlocked_at = COALESCE(unlocked_at, excluded.unlocked_at)")
            .Bind(1, _user)
            .Bind(2, achievementId)
            .Bind(3, percent)
            .Bind(4, NowUtcSeconds())
            .Run();
    });
    Finish(done, ok);
}

std::vector<AchievementRecord> LocalGameServices::Achievements() const {
    std::vector<AchievementRecord> out;
    if (!IsSignedIn()) return out;
    RunLogged(_db.get(), SERVICES, "reading achievements", [&](SqliteDatabase& db) {
        SqliteStatement read =
            db.Prepare("SELECT id, percent, unlocked_at FROM achievements WHERE user = ?1 ORDER BY id");
        read.Bind(1, _user);
        while (read.Step()) {
            AchievementRecord a;
            a.id = read.Text(0);
            a.percent = read.Real(1);
            // There is no separate flag in the table: a NULL time is what marks an achievement as
            // locked.
            a.unlocked = !read.IsNull(2);
            a.unlockedAtUtc = a.unlocked ? read.Int(2) : 0;
            out.push_back(std::move(a));
        }
    });
    return out;
}

void LocalGameServices::ReportScore(std::string_view board, int64_t score, Completion done) {
    if (!IsSignedIn() || board.empty()) return Finish(done, false);
    const bool ok = RunLogged(_db.get(), SERVICES, "a write", [&](SqliteDatabase& db) {
        // Each report adds a row and replaces nothing, so one user can appear several times in
        // TopScores.
        db.Prepare("INSERT INTO leaderboard_scores (board, user, score, posted_at) VALUES (?1, ?2, ?3, ?4)")
            .Bind(1, board)
            .Bind(2, _user)
            .Bind(3, score)
            .Bind(4, NowUtcSeconds())
            .Run();
    });
    Finish(done, ok);
}

std::optional<int64_t> LocalGameServices::BestScore(std::string_view board) const {
    if (!IsSignedIn()) return std::nullopt;
    std::optional<int64_t> best;
    RunLogged(_db.get(), SERVICES, "reading a best score", [&](SqliteDatabase& db) {
        SqliteStatement read = db.Prepare("SELECT MAX(score) FROM leaderboard_scores WHERE board = ?1 AND user = ?2");
        // MAX over no rows still yields one row, holding NULL. The null test keeps "no score yet"
        // apart from a real best of 0.
        if (read.Bind(1, board).Bind(2, _user).Step() && !read.IsNull(0)) best = read.Int(0);
    });
    return best;
}

std::vector<LeaderboardScore> LocalGameServices::TopScores(std::string_view board, int n) const {
    std::vector<LeaderboardScore> out;
    // SQLite takes a negative LIMIT as no limit, so such a count must not reach the query.
    if (n <= 0) return out;
    RunLogged(_db.get(), SERVICES, "reading a leaderboard", [&](SqliteDatabase& db) {
        // Ties go to the lower entry. For 500, 700 and 500 posted in that order and n = 2, the
        // result is 700 and then the first 500. Being signed in is not required here, and scores
        // of all users are read.
        SqliteStatement read = db.Prepare(
            "SELECT user, score, posted_at FROM leaderboard_scores WHERE board = ?1"
            " ORDER BY score DESC, entry ASC LIMIT ?2");
        read.Bind(1, board).Bind(2, static_cast<int64_t>(n));
        while (read.Step()) {
            LeaderboardScore s;
            s.board = std::string(board);
            s.user = read.Text(0);
            s.score = read.Int(1);
            s.postedAtUtc = read.Int(2);
            out.push_back(std::move(s));
        }
    });
    return out;
}

}  // namespace engine

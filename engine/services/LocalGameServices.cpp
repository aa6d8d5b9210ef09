/*
 * Stores the sign-in state, achievements and scores in SQLite through one connection per object.
 * The factory functions open the database, create the tables and then load the remembered user,
 * with memory as the fallback for a file that fails. After that, each query or write prepares its
 * own short-lived Statement, binds values and steps it. An empty _user means signed out, and
 * reports are then refused.
 */
#include "engine/services/LocalGameServices.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace engine {

namespace {

constexpr int BUSY_TIMEOUT_MS = 2000;
constexpr const char* SIGNED_IN_KEY = "signed_in_user";

// One prepared statement, finalized when it goes out of scope. Values are always bound.
class Statement {
public:
    // A null db or a failed prepare leaves _stmt null. Bind then does nothing and Step returns
    // SQLITE_ERROR, so Run fails and read loops end at once without a check of Ok().
    Statement(sqlite3* db, const char* sql) : _db(db) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
            Log::Errorf("Game services: cannot prepare a statement ({})", sqlite3_errmsg(db));
            _stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return _stmt != nullptr; }
    Statement& Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call. The
        // length is passed because a string_view need not end in a zero.
        if (_stmt) sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        if (_stmt) sqlite3_bind_int64(_stmt, index, value);
        return *this;
    }
    Statement& Bind(int index, double value) {
        if (_stmt) sqlite3_bind_double(_stmt, index, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return _stmt ? sqlite3_step(_stmt) : SQLITE_ERROR; }
    bool Run() {
        int rc = Step();
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            Log::Errorf("Game services: a write failed ({})", sqlite3_errmsg(_db));
            return false;
        }
        return true;
    }
    // The column readers need a current row, so call them only after Step returned SQLITE_ROW. The
    // text is fetched before its byte count because fetching may convert the value; a null column
    // reads as an empty string.
    std::string Text(int column) const {
        const unsigned char* t = sqlite3_column_text(_stmt, column);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<size_t>(sqlite3_column_bytes(_stmt, column)))
                 : std::string();
    }
    int64_t Int(int column) const { return sqlite3_column_int64(_stmt, column); }
    double Real(int column) const { return sqlite3_column_double(_stmt, column); }
    bool IsNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
};

void Finish(const GameServices::Completion& done, bool success) {
    // A default Completion is empty, and calling an empty std::function throws.
    if (done) done(success);
}

int64_t NowUtcSeconds() { return DateTimeProvider::Current().NowUtc().epochSeconds; }

}  // namespace

std::unique_ptr<LocalGameServices> LocalGameServices::OpenBeside(const PreferenceStore& store,
                                                                 std::string configuredUser) {
    if (store.Path().empty() || !store.IsPersistent()) return OpenInMemory(std::move(configuredUser));
    return OpenFile(store.Path(), std::move(configuredUser));
}

std::unique_ptr<LocalGameServices> LocalGameServices::OpenFile(const std::string& path, std::string configuredUser) {
    std::unique_ptr<LocalGameServices> services(new LocalGameServices(std::move(configuredUser)));
    if (services->Open(path, false)) {
        services->_persistent = true;
    } else {
        Log::Errorf("Game services cannot use {}; achievements and scores will not be kept this session", path);
        // A failed open can still leave a handle, and CreateTables can fail on an open one, so
        // close it before the next Open overwrites _db. _persistent stays false.
        services->Close();
        services->Open(":memory:", true);
    }
    services->LoadSignIn();
    return services;
}

std::unique_ptr<LocalGameServices> LocalGameServices::OpenInMemory(std::string configuredUser) {
    std::unique_ptr<LocalGameServices> services(new LocalGameServices(std::move(configuredUser)));
    if (!services->Open(":memory:", true)) Log::Error("Game services cannot open an in-memory database");
    services->LoadSignIn();
    return services;
}

LocalGameServices::~LocalGameServices() { Close(); }

bool LocalGameServices::Open(const std::string& sqlitePath, bool inMemory) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (inMemory) flags |= SQLITE_OPEN_MEMORY;
    if (sqlite3_open_v2(sqlitePath.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        if (_db) Log::Errorf("Game services: {}", sqlite3_errmsg(_db));
        return false;
    }
    // Another connection may hold the file's lock, so a statement waits up to 2000 ms for it
    // before failing as busy.
    sqlite3_busy_timeout(_db, BUSY_TIMEOUT_MS);
    return CreateTables();
}

// Runs at each open; IF NOT EXISTS leaves existing tables and their rows alone. A null unlocked_at
// means locked. The index has the order TopScores reads in, so a board's best scores need no
// sorting.
bool LocalGameServices::CreateTables() {
    static constexpr const char* SCHEMA =
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS services_state (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS achievements (user TEXT NOT NULL, id TEXT NOT NULL, percent REAL NOT NULL,"
        " unlocked_at INTEGER, PRIMARY KEY (user, id));"
        "CREATE TABLE IF NOT EXISTS leaderboard_scores (entry INTEGER PRIMARY KEY AUTOINCREMENT,"
        " board TEXT NOT NULL, user TEXT NOT NULL, score INTEGER NOT NULL, posted_at INTEGER NOT NULL);"
        "CREATE INDEX IF NOT EXISTS leaderboard_scores_by_board ON leaderboard_scores (board, score DESC, entry);";
    char* error = nullptr;
    if (sqlite3_exec(_db, SCHEMA, nullptr, nullptr, &error) != SQLITE_OK) {
        Log::Errorf("Game services cannot create their tables ({})", error ? error : "unknown error");
        sqlite3_free(error);
        return false;
    }
    return true;
}

void LocalGameServices::Close() {
    // sqlite3_close accepts null but refuses a connection with unfinalized statements. The
    // Statement objects are locals of the methods, so they are gone by now.
    sqlite3_close(_db);
    _db = nullptr;
}

void LocalGameServices::LoadSignIn() {
    Statement read(_db, "SELECT value FROM services_state WHERE key = ?1");
    if (read.Bind(1, std::string_view(SIGNED_IN_KEY)).Step() == SQLITE_ROW) _user = read.Text(0);
}

bool LocalGameServices::WriteSignedInUser(const std::string& user) {
    // Signed out is stored as a missing row, which LoadSignIn reads as an empty _user.
    if (user.empty()) {
        Statement erase(_db, "DELETE FROM services_state WHERE key = ?1");
        return erase.Bind(1, std::string_view(SIGNED_IN_KEY)).Run();
    }
    Statement upsert(_db,
                     "INSERT INTO services_state (key, value) VALUES (?1, ?2)"
                     " ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    return upsert.Bind(1, std::string_view(SIGNED_IN_KEY)).Bind(2, user).Run();
}

// Tries USER, then the password database entry of the real user id. Empty names are passed over,
// because an empty _user would count as signed out.
std::string LocalGameServices::SystemUserName() {
    if (const char* env = std::getenv("USER"); env && *env) return env;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    return "Player";
}

void LocalGameServices::SignIn(Completion done) {
    // A user already signed in, including one restored from the database, is kept, so the
    // configured name takes effect only after SignOut. The callback gets true either way.
    if (!IsSignedIn()) {
        _user = _configuredUser.empty() ? SystemUserName() : _configuredUser;
        // Signed in for this session even when the file refuses the write; the error is logged.
        WriteSignedInUser(_user);
    }
    Finish(done, true);
}

void LocalGameServices::SignOut() {
    _user.clear();
    WriteSignedInUser(_user);
}

void LocalGameServices::ReportProgress(std::string_view achievementId, double percent, Completion done) {
    // NaN is refused before the clamp, since std::clamp would not bring it into range.
    if (!IsSignedIn() || achievementId.empty() || std::isnan(percent)) return Finish(done, false);
    percent = std::clamp(percent, 0.0, 100.0);
    // Progress only rises, and the unlock time is the first report that reached 100.
    Statement upsert(_db,
                     "INSERT INTO achievements (user, id, percent, unlocked_at) VALUES (?1, ?2, ?3,"
                     " CASE WHEN ?3 >= 100.0 THEN ?4 END)"
                     " ON CONFLICT (user, id) DO UPDATE SET percent = MAX(percent, excluded.percent),"
                     " unlocked_at = COALESCE(unlocked_at, excluded.unlocked_at)");
    bool ok = upsert.Bind(1, _user).Bind(2, achievementId).Bind(3, percent).Bind(4, NowUtcSeconds()).Run();
    Finish(done, ok);
}

std::vector<AchievementRecord> LocalGameServices::Achievements() const {
    std::vector<AchievementRecord> out;
    if (!IsSignedIn()) return out;
    Statement read(_db, "SELECT id, percent, unlocked_at FROM achievements WHERE user = ?1 ORDER BY id");
    read.Bind(1, _user);
    while (read.Step() == SQLITE_ROW) {
        AchievementRecord a;
        a.id = read.Text(0);
        a.percent = read.Real(1);
        a.unlocked = !read.IsNull(2);
        a.unlockedAtUtc = a.unlocked ? read.Int(2) : 0;
        out.push_back(std::move(a));
    }
    return out;
}

void LocalGameServices::ReportScore(std::string_view board, int64_t score, Completion done) {
    if (!IsSignedIn() || board.empty()) return Finish(done, false);
    // Each report adds a row, even for a lower or equal score. The growing entry number records
    // the posting order that TopScores uses for ties.
    Statement insert(_db, "INSERT INTO leaderboard_scores (board, user, score, posted_at) VALUES (?1, ?2, ?3, ?4)");
    bool ok = insert.Bind(1, board).Bind(2, _user).Bind(3, score).Bind(4, NowUtcSeconds()).Run();
    Finish(done, ok);
}

std::optional<int64_t> LocalGameServices::BestScore(std::string_view board) const {
    if (!IsSignedIn()) return std::nullopt;
    Statement read(_db, "SELECT MAX(score) FROM leaderboard_scores WHERE board = ?1 AND user = ?2");
    // MAX without GROUP BY yields one row even when nothing matches, holding null, so the null
    // check is what detects a user without scores on this board.
    if (read.Bind(1, board).Bind(2, _user).Step() != SQLITE_ROW || read.IsNull(0)) return std::nullopt;
    return read.Int(0);
}

// Answers while signed out too, and ranks rows of all users, so one user can appear several times.
std::vector<LeaderboardScore> LocalGameServices::TopScores(std::string_view board, int n) const {
    std::vector<LeaderboardScore> out;
    if (n <= 0) return out;
    Statement read(_db,
                   "SELECT user, score, posted_at FROM leaderboard_scores WHERE board = ?1"
                   " ORDER BY score DESC, entry ASC LIMIT ?2");
    // The cast picks the int64_t overload; a plain int would be ambiguous between int64_t and
    // double.
    read.Bind(1, board).Bind(2, static_cast<int64_t>(n));
    while (read.Step() == SQLITE_ROW) {
        LeaderboardScore s;
        s.board = std::string(board);
        s.user = read.Text(0);
        s.score = read.Int(1);
        s.postedAtUtc = read.Int(2);
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace engine

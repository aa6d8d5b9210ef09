/*
 * Keeps preferences in a map and copies the changes to an SQLite table on Save. Opening a file
 * checks its header, its integrity and its table layout, then loads the rows into the map; from
 * then on getters and setters work on the map alone. Each setter or deletion notes its key in the
 * dirty set, and Save looks those keys up again to choose between writing and deleting a row. If
 * opening fails, the kind of failure decides whether the file stays in place or is moved aside,
 * and an in-memory database stands in when no usable file results.
 */
#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/SaveStopPoint.h"
#include "engine/prefs/SqliteDatabase.h"
#include "engine/prefs/SqliteTransaction.h"

namespace engine {

namespace {

// Used only for the layout query; the SQL texts in this file spell the table name out themselves,
// so all of them must change together.
constexpr const char* TABLE_NAME = "prefs";
// The value column has no declared type, so SQLite stores what Save binds without converting it: a
// float 2.0 stays a real and is not turned into an integer, which LoadValues relies on.
constexpr const char* CREATE_TABLE_SQL =
    "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID";
// SQLite's side files; a damaged database takes them along so that none is replayed onto the fresh one.
constexpr const char* SIDE_FILE_SUFFIXES[] = {"-journal", "-wal", "-shm"};
constexpr int MAX_ASIDE_NAMES = 10000;
constexpr char SQLITE_MAGIC[] = "SQLite format 3";  // with its terminating zero: the file's first 16 bytes

// SQLite takes a file shorter than its first page for an empty database and writes over it; a
// file that has bytes but not the header is someone's data and goes aside like a damaged one.
bool IsNotADatabase(const std::string& path) {
    // With O_NOFOLLOW a symbolic link fails to open here and counts as not foreign, which leaves
    // the decision to SQLite.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;  // missing, or SQLite's own open will say why
    struct stat st {};
    char head[sizeof SQLITE_MAGIC] = {};
    bool foreign = false;
    // Empty files and anything but regular files are left to SQLite, which makes a new database in
    // an empty file.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        const ssize_t n = ::pread(fd, head, sizeof head, 0);
        // A text file of 5 bytes gives n = 5, below the 16 wanted, so it is foreign. A failed read
        // gives n = -1 and is not, so a read error alone does not get a file moved away.
        foreign = n >= 0 && (static_cast<std::size_t>(n) < sizeof head || std::memcmp(head, SQLITE_MAGIC, sizeof head) != 0);
    }
    ::close(fd);
    return foreign;
}

bool PathExists(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so a dangling symbolic link still counts as a name in use.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Renames `from` to `<from>.corrupt-<n>` with the first free n, never replacing a file.
bool RenameAside(const std::string& from, std::string& target, std::string& error) {
    for (int n = 1; n <= MAX_ASIDE_NAMES; ++n) {
        target = from + ".corrupt-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
        // Copied at once because PathExists below may overwrite errno before the error text is
        // made.
        int err = errno;
        if (err == EEXIST) continue;
        if (err == EINVAL || err == ENOSYS) {
            // The file system cannot rename without replacing: check first instead.
            if (PathExists(target)) continue;
            if (::rename(from.c_str(), target.c_str()) == 0) return true;
            err = errno;
        }
        error = ErrnoText(err);
        return false;
    }
    error = "no free name for the damaged file";
    return false;
}

}  // namespace

// Tells OpenFile why a load failed. The corrupt flag decides between moving the file aside and
// leaving it untouched.
struct PreferenceStore::LoadFailure {
    bool corrupt = false;
    std::string reason;

    // Returns false so that a catch block can record the error and report failure in one
    // statement.
    bool From(const SqliteError& error) {
        corrupt = error.IsCorrupt();
        reason = error.Reason();
        return false;
    }
};

// Returns a store even when SQLite fails. Such a store has no connection: values can still be set
// and read, but Save with pending changes returns false.
std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    LoadFailure failure;
    if (!store->OpenDatabase(":memory:", true, failure) || !store->CheckAndLoad(failure)) {
        store->CloseDatabase();
        store->SetError("Cannot create the in-memory preference store: " + failure.reason);
    }
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::string& path) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->_path = path;

    // An absolute path can be neither ":memory:" nor a "file:" URI, whatever the path is called.
    std::error_code ec;
    std::string sqlitePath = std::filesystem::absolute(path, ec).string();
    // Without an absolute path, the "./" prefix does the same job: ":memory:" becomes
    // "./:memory:", an ordinary file name.
    if (ec || sqlitePath.empty() || sqlitePath[0] != '/') sqlitePath = "./" + path;

    LoadFailure failure;
    if (IsNotADatabase(sqlitePath)) {
        failure.corrupt = true;
        failure.reason = "file is not a database";
    } else if (store->OpenDatabase(sqlitePath, false, failure) && store->CheckAndLoad(failure)) {
        // SQLite may open a write-protected file for reading only. The loaded values and the
        // connection are kept, but the store is not marked persistent.
        if (store->_db->IsReadOnly()) {
            store->SetError("Preference file " + path + " is read-only; changes will not be saved");
            return store;
        }
        store->_persistent = true;
        return store;
    }
    // Closing must not fold a write-ahead log into a damaged file: both are kept as found.
    if (failure.corrupt && store->_db) store->_db->KeepFilesAsFoundOnClose();
    // The old connection has to go before the renames below, or it would still hold the file that
    // is being moved.
    store->CloseDatabase();
    store->_values.clear();

    // Gives the store a working connection for this session while _persistent stays false. If even
    // that fails, _db is left null, which Save checks for.
    auto fallBackToMemory = [&](std::string message) {
        LoadFailure ignored;
        if (!store->OpenDatabase(":memory:", true, ignored) || !store->CheckAndLoad(ignored)) store->CloseDatabase();
        store->SetError(std::move(message));
    };

    // A failure that is not corruption, such as a lock or a missing permission, says nothing bad
    // about the contents, so the file stays where it is for a later session.
    if (!failure.corrupt) {
        fallBackToMemory("Cannot open preference file " + path + " (" + failure.reason +
                         "); settings will not be kept this session");
        return store;
    }

    std::string target;
    std::string moveError;
    if (!RenameAside(sqlitePath, target, moveError)) {
        fallBackToMemory("Preference file " + path + " is damaged (" + failure.reason +
                         ") and could not be moved aside (" + moveError + "); settings will not be kept this session");
        return store;
    }
    // Recorded before the side files are handled, because the main file has already moved even if
    // a later step falls back to memory.
    store->_recovered = true;
    store->_movedTo = target;
    for (const char* suffix : SIDE_FILE_SUFFIXES) {
        // SQLite finds side files by name, so the suffix goes after the new name: "a.db-wal"
        // follows "a.db.corrupt-1" as "a.db.corrupt-1-wal". One that cannot be renamed is deleted,
        // and if that fails too, no fresh database is created beside it.
        std::string side = sqlitePath + suffix;
        if (!PathExists(side)) continue;
        if (::rename(side.c_str(), (target + suffix).c_str()) == 0) continue;
        if (::unlink(side.c_str()) == 0) continue;
        fallBackToMemory("Preference file " + path + " is damaged (" + failure.reason + "); moved it to " + target +
                         " but its side file " + side + " could not be moved (" + ErrnoText(errno) +
                         "); settings will not be kept this session");
        return store;
    }

    LoadFailure fresh;
    // The path is free now, so SQLite creates the file and CheckAndLoad adds the empty table.
    if (store->OpenDatabase(sqlitePath, false, fresh) && store->CheckAndLoad(fresh)) {
        store->_persistent = true;
        // Opening succeeded, but the message is still set so that the game can tell the player the
        // old settings are gone.
        store->SetError("Preference file " + path + " is damaged (" + failure.reason + "); moved it to " + target +
                        " and started a fresh profile");
        return store;
    }
    store->CloseDatabase();
    store->_values.clear();
    fallBackToMemory("Preference file " + path + " is damaged (" + failure.reason + "); moved it to " + target +
                     " but a fresh profile could not be created (" + fresh.reason +
                     "); settings will not be kept this session");
    return store;
}

PreferenceStore::~PreferenceStore() { CloseDatabase(); }

bool PreferenceStore::OpenDatabase(const std::string& sqlitePath, bool inMemory, LoadFailure& failure) {
    try {
        _db = inMemory ? SqliteDatabase::OpenInMemory() : SqliteDatabase::OpenFile(sqlitePath);
        return true;
    } catch (const SqliteError& error) {
        return failure.From(error);
    }
}

// The order matters: integrity is checked before any content is relied on, and the statements are
// prepared last because SQLite compiles them against the prefs table, which must exist by then.
bool PreferenceStore::CheckAndLoad(LoadFailure& failure) {
    try {
        CheckIntegrity();
        CreateOrCheckTable();
        LoadValues();
        _upsert = _db->Prepare(
            "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
        _delete = _db->Prepare("DELETE FROM prefs WHERE key = ?1");
        _deleteAll = _db->Prepare("DELETE FROM prefs");
    } catch (const SqliteError& error) {
        _values.clear();
        return failure.From(error);
    }
    _dirty.clear();
    _clearAll = false;
    return true;
}

// Turns the rows of SQLite's own check into an exception. A sound database yields the single row
// "ok"; otherwise the first problem is kept as the reason.
void PreferenceStore::CheckIntegrity() {
    // Reading the first page also rolls back a journal left by a crash, before anything is checked.
    SqliteStatement check = _db->Prepare("PRAGMA integrity_check");
    std::string problem;
    while (check.Step()) {
        const std::string line = check.Text(0);
        if (line != "ok" && problem.empty()) problem = "integrity check: " + line;
    }
    // Uses SQLite's corruption code so that CheckAndLoad handles this like damage reported by
    // SQLite itself.
    if (!problem.empty()) throw SqliteError(SQLITE_CORRUPT, problem, _db->Name());
}

void PreferenceStore::CreateOrCheckTable() {
    // The table's columns, compared with ours; other tables in the file belong to others.
    struct Column {
        const char* name;
        const char* type;
        int notNull;
        int pk;
    };
    // The last two numbers are the not-null flag and the column's 1-based place in the primary
    // key, 0 when it is not part of it. This must stay in step with CREATE_TABLE_SQL.
    static constexpr Column EXPECTED[] = {{"key", "TEXT", 1, 1}, {"type", "INTEGER", 1, 0}, {"value", "", 0, 0}};
    SqliteStatement info =
        _db->Prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid");
    info.Bind(1, TABLE_NAME);
    std::size_t columns = 0;
    bool layoutMatches = true;
    while (info.Step()) {
        if (columns < std::size(EXPECTED)) {
            const Column& want = EXPECTED[columns];
            // Type names compare without regard to case, since SQLite reports them as they were
            // written in the CREATE statement.
            if (info.Text(0) != want.name || strcasecmp(info.Text(1).c_str(), want.type) != 0 ||
                info.Int(2) != want.notNull || info.Int(3) != want.pk)
                layoutMatches = false;
        }
        ++columns;
    }
    // No rows means that the table does not exist, as in a new file or one that only other keepers
    // have used.
    if (columns == 0) {
        SqliteTransaction create(*_db);
        _db->Exec(CREATE_TABLE_SQL);
        // A further column is counted but not compared above, so a table with four columns is
        // rejected by the count.
        create.Commit();
    } else if (!layoutMatches || columns != std::size(EXPECTED)) {
        throw SqliteError(SQLITE_CORRUPT, "its prefs table has an unexpected layout", _db->Name());
    }
}

void PreferenceStore::LoadValues() {
    using Column = SqliteStatement::ColumnType;
    SqliteStatement read = _db->Prepare("SELECT key, type, value FROM prefs");
    _values.clear();
    int skipped = 0;
    while (read.Step()) {
        std::string key = read.Text(0);
        const int64_t type = read.Int(1);
        const Column storage = read.Type(2);
        // The type tag and the stored class must agree, or the row is skipped. An integer outside
        // the 32-bit range, such as 3000000000, also falls through to the skipped count instead of
        // being cut down.
        if (type == static_cast<int64_t>(ValueType::Int) && storage == Column::Integer) {
            const int64_t v = read.Int(2);
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                _values.insert_or_assign(std::move(key), Value(static_cast<int32_t>(v)));
                continue;
            }
        } else if (type == static_cast<int64_t>(ValueType::Float) && storage == Column::Real) {
            _values.insert_or_assign(std::move(key), Value(static_cast<float>(read.Real(2))));
            continue;
        } else if (type == static_cast<int64_t>(ValueType::Float) && storage == Column::Null) {
            // SQLite keeps NaN as NULL.
            _values.insert_or_assign(std::move(key), Value(std::numeric_limits<float>::quiet_NaN()));
            continue;
        } else if (type == static_cast<int64_t>(ValueType::String) && storage == Column::Text) {
            _values.insert_or_assign(std::move(key), Value(read.Text(2)));
            continue;
        }
        ++skipped;
    }
    if (skipped > 0)
        Log::Warningf("Preference file {}: ignored {} entries with unreadable values",
                      _path.empty() ? ":memory:" : _path, skipped);
}

// The statements belong to the connection, so they are released before it. Other holders of the
// shared connection keep it open until they let go.
void PreferenceStore::CloseDatabase() {
    _upsert.reset();
    _delete.reset();
    _deleteAll.reset();
    _db.reset();
}

void PreferenceStore::SetError(std::string message) {
    _errorMessage = std::move(message);
    Log::Error(_errorMessage);
}

// The common path of the setters. Both size checks come before any change, so a refused call
// leaves the old value and the dirty set as they were.
bool PreferenceStore::SetValue(std::string_view key, Value value) {
    if (key.size() > MAX_KEY_BYTES) {
        Log::Errorf("Preference key of {} bytes is longer than {} bytes and was not stored", key.size(), MAX_KEY_BYTES);
        return false;
    }
    if (const auto* text = std::get_if<std::string>(&value); text && text->size() > MAX_TEXT_BYTES) {
        Log::Errorf("Preference text of {} bytes for {} is longer than {} bytes and was not stored", text->size(), key,
                    MAX_TEXT_BYTES);
        return false;
    }
    auto it = _values.find(key);
    if (it == _values.end()) {
        it = _values.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    // Looking first avoids building a string for a key that is already pending. The key is marked
    // even when the new value equals the old one.
    if (_dirty.find(key) == _dirty.end()) _dirty.insert(it->first);
    return true;
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) { return SetValue(key, Value(value)); }
bool PreferenceStore::SetFloat(std::string_view key, float value) { return SetValue(key, Value(value)); }
bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return SetValue(key, Value(std::string(value)));
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    // get_if gives null for another type, and nothing is converted: a key holding the float 2.5
    // reads as defaultValue here.
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(key);
    if (it != _values.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return;  // absent here means absent on disk too, or already pending deletion
    // The key is copied into the dirty set before the erase, which destroys the string that it
    // refers to.
    if (_dirty.find(key) == _dirty.end()) _dirty.insert(it->first);
    _values.erase(it);
}

void PreferenceStore::DeleteAll() {
    _values.clear();
    // Emptying the table covers earlier pending changes. After setting "a", DeleteAll and setting
    // "b", only "b" is dirty, and Save empties the table and writes that one row.
    _dirty.clear();
    _clearAll = true;
}

bool PreferenceStore::Save() {
    if (!HasUnsavedChanges()) return true;
    const std::string where = _path.empty() ? std::string(":memory:") : _path;
    if (!_db) {
        Log::Errorf("Could not save preferences to {}: no database is open", where);
        return false;
    }
    // Only saves to a file are counted, and the count must rise before the first Reached call of
    // this save.
    if (_persistent) SaveStopPoint::SaveStarting();
    try {
        // Lives inside the try block, so an exception from any statement destroys it uncommitted
        // and the changes are rolled back.
        SqliteTransaction save(*_db);
        if (_persistent) SaveStopPoint::Reached(SaveStopPoint::Moment::Begun);
        // Has to run before the loop, or it would delete the rows that the loop writes.
        if (_clearAll) _deleteAll->Run();
        for (const std::string& key : _dirty) {
            auto it = _values.find(key);
            // A dirty key with no value in the map was deleted since the last save.
            if (it == _values.end()) {
                _delete->Bind(1, key).Run();
                continue;
            }
            _upsert->Bind(1, key);
            const Value& value = it->second;
            if (const int32_t* i = std::get_if<int32_t>(&value)) {
                _upsert->Bind(2, static_cast<int32_t>(ValueType::Int)).Bind(3, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                // Every float fits a double exactly, so the cast back in LoadValues restores the
                // same number.
                _upsert->Bind(2, static_cast<int32_t>(ValueType::Float)).Bind(3, static_cast<double>(*f));
            } else {
                _upsert->Bind(2, static_cast<int32_t>(ValueType::String)).Bind(3, std::get<std::string>(value));
            }
            _upsert->Run();
        }
        if (_persistent) SaveStopPoint::Reached(SaveStopPoint::Moment::Written);
        save.Commit();
        if (_persistent) SaveStopPoint::Reached(SaveStopPoint::Moment::Committed);
    } catch (const SqliteError& error) {
        Log::Errorf("Could not save preferences to {}: {}", where, error.Reason());
        return false;
    }
    // Reached only after the commit, so a failed save keeps its pending keys for the next try.
    _dirty.clear();
    _clearAll = false;
    return true;
}

// Passes references into the map during the walk, so a visitor must not delete keys from this
// store.
void PreferenceStore::ForEach(Visitor& visitor) const {
    for (const auto& [key, value] : _values) {
        if (const auto* i = std::get_if<int32_t>(&value)) visitor.Int(key, *i);
        else if (const auto* f = std::get_if<float>(&value)) visitor.Float(key, *f);
        else if (const auto* t = std::get_if<std::string>(&value)) visitor.String(key, *t);
    }
}

}  // namespace engine

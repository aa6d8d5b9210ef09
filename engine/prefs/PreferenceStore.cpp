/*
 * Keeps preferences in a map that getters and setters work on, and touches SQLite only to load at
 * open and to write at Save. Opening runs OpenDatabase, then CheckAndLoad, which checks the file,
 * creates or verifies the table, fills the map and prepares the statements Save reuses. A first
 * load that fails as corrupt gets the file moved aside and a fresh one started; other failures
 * leave it in place and fall back to an in-memory database. Changes record just their keys in
 * _dirty, or raise _clearAll, and Save looks up the current value of each recorded key.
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

namespace engine {

namespace {

// Bound only in the layout query of CheckAndLoad; the other SQL strings spell the table name out,
// so a rename has to change them all.
constexpr const char* TABLE_NAME = "prefs";
constexpr const char* CREATE_TABLE_SQL =
    "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID";
// SQLite's side files; a damaged database takes them along so that none is replayed onto the fresh one.
constexpr const char* SIDE_FILE_SUFFIXES[] = {"-journal", "-wal", "-shm"};
// A statement that meets another connection's lock retries for up to this long, blocking the
// calling thread, before it fails with SQLITE_BUSY.
constexpr int BUSY_TIMEOUT_MS = 2000;
constexpr int MAX_ASIDE_NAMES = 10000;

// Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff gives 11, SQLITE_CORRUPT. Busy, permission and I/O errors give false, so they never
// cause a file to be moved aside.
bool IsCorruptCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// lstat does not follow links, so a dangling symbolic link still counts as an existing name.
bool PathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Renames `from` to `<from>.corrupt-<n>` with the first free n, never replacing a file.
bool RenameAside(const std::string& from, std::string& target, std::string& error) {
    // If ".corrupt-1" is taken, the rename fails with EEXIST and ".corrupt-2" is tried. Errors
    // other than a taken name end the search at once, since another number would not help.
    for (int n = 1; n <= MAX_ASIDE_NAMES; ++n) {
        target = from + ".corrupt-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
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

// What CheckAndLoad reports to its caller. `corrupt` decides whether OpenFile may move the file
// away; `reason` stays empty when OpenDatabase failed first, and OpenFile then asks SQLite for the
// text.
struct PreferenceStore::LoadFailure {
    bool corrupt = false;
    std::string reason;
};

// Returns a store even on failure. It then has no database, so values can still be set and read,
// but Save with pending changes fails.
std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    LoadFailure failure;
    if (!store->OpenDatabase(":memory:", true) || !store->CheckAndLoad(failure)) {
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
    if (ec || sqlitePath.empty() || sqlitePath[0] != '/') sqlitePath = "./" + path;

    LoadFailure failure;
    if (store->OpenDatabase(sqlitePath, false) && store->CheckAndLoad(failure)) {
        // SQLite may open a file read-only although write access was requested. The loaded values
        // stay usable, and _persistent stays false.
        if (sqlite3_db_readonly(store->_db, "main") == 1) {
            store->SetError("Preference file " + path + " is read-only; changes will not be saved");
            return store;
        }
        store->_persistent = true;
        return store;
    }
    // A failed open usually still leaves a handle that carries the error text, so it must be read
    // before CloseDatabase drops the handle.
    if (failure.reason.empty() && store->_db) failure.reason = sqlite3_errmsg(store->_db);
    // Closing must not fold a write-ahead log into a damaged file: both are kept as found.
    if (failure.corrupt && store->_db) sqlite3_db_config(store->_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    store->CloseDatabase();
    store->_values.clear();

    // Opens an in-memory database in place of the file, so Save keeps working for the session
    // while _persistent stays false. _path still names the requested file. The handle must already
    // be closed here, because OpenDatabase overwrites _db.
    auto fallBackToMemory = [&](std::string message) {
        LoadFailure ignored;
        if (!store->OpenDatabase(":memory:", true) || !store->CheckAndLoad(ignored)) store->CloseDatabase();
        store->SetError(std::move(message));
    };

    // A locked or inaccessible file may be perfectly good, so it is left untouched and only this
    // session goes without it.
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
    // Set as soon as the main file has moved, so that the later fallbacks also report the recovery
    // and where the file went.
    store->_recovered = true;
    store->_movedTo = target;
    // Side files follow the new name, as in "p.db-wal" to "p.db.corrupt-1-wal". One that cannot be
    // moved is deleted, and if that fails too, no fresh database is opened at this path, since
    // SQLite could apply the leftover to it.
    for (const char* suffix : SIDE_FILE_SUFFIXES) {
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
    if (store->OpenDatabase(sqlitePath, false) && store->CheckAndLoad(fresh)) {
        store->_persistent = true;
        // The open succeeded, but the message is still recorded so that the game can tell the
        // player why the settings are gone.
        store->SetError("Preference file " + path + " is damaged (" + failure.reason + "); moved it to " + target +
                        " and started a fresh profile");
        return store;
    }
    if (fresh.reason.empty() && store->_db) fresh.reason = sqlite3_errmsg(store->_db);
    store->CloseDatabase();
    store->_values.clear();
    fallBackToMemory("Preference file " + path + " is damaged (" + failure.reason + "); moved it to " + target +
                     " but a fresh profile could not be created (" + fresh.reason +
                     "); settings will not be kept this session");
    return store;
}

// Closes without saving: changes made since the last successful Save are lost.
PreferenceStore::~PreferenceStore() { CloseDatabase(); }

// On failure _db may hold a handle that is good only for reading the error, and the caller must
// still call CloseDatabase. SQLite reads the file lazily, so success here does not show that the
// content is a database; CheckAndLoad finds that out.
bool PreferenceStore::OpenDatabase(const std::string& sqlitePath, bool inMemory) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (inMemory) flags |= SQLITE_OPEN_MEMORY;
    int rc = sqlite3_open_v2(sqlitePath.c_str(), &_db, flags, nullptr);
    if (rc != SQLITE_OK) return false;
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, BUSY_TIMEOUT_MS);
    return true;
}

bool PreferenceStore::Exec(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Needs an open database whose statements are not yet prepared. The order matters: integrity
// before the layout is trusted, the table before it is read, and the statements last because
// preparing them requires the table. On failure the handle stays open for the caller to query and
// close.
bool PreferenceStore::CheckAndLoad(LoadFailure& failure) {
    auto fail = [&](int rc, std::string reason) {
        failure.corrupt = IsCorruptCode(rc);
        failure.reason = std::move(reason);
        return false;
    };

    if (!Exec("PRAGMA synchronous=FULL")) return fail(sqlite3_extended_errcode(_db), sqlite3_errmsg(_db));

    // Reading the first page also rolls back a journal left by a crash, before anything is checked.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(_db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(_db));
    std::string problem;
    // A sound database yields the single row "ok"; otherwise each row describes a problem, and the
    // first one is kept as the reason.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        std::string line = text ? reinterpret_cast<const char*>(text) : "";
        if (line != "ok" && problem.empty()) problem = "integrity check: " + line;
    }
    if (rc != SQLITE_DONE) {
        // Copied before sqlite3_finalize, because the text belongs to the connection and later
        // calls may change it.
        std::string message = sqlite3_errmsg(_db);
        sqlite3_finalize(stmt);
        return fail(rc, message);
    }
    sqlite3_finalize(stmt);
    // Problems arrive as ordinary rows with no error code, so the corrupt code is supplied by hand
    // to make OpenFile move the file aside.
    if (!problem.empty()) return fail(SQLITE_CORRUPT, problem);

    // The table's columns, compared with ours; other tables in the file belong to others.
    struct Column {
        const char* name;
        const char* type;
        int notNull;
        int pk;
    };
    static constexpr Column EXPECTED[] = {{"key", "TEXT", 1, 1}, {"type", "INTEGER", 1, 0}, {"value", "", 0, 0}};
    rc = sqlite3_prepare_v2(_db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid", -1,
                            &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(_db));
    sqlite3_bind_text(stmt, 1, TABLE_NAME, -1, SQLITE_STATIC);
    std::size_t columns = 0;
    bool layoutMatches = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(stmt, i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        // Extra columns are not compared, only counted; the count check after the loop rejects
        // them, and likewise a table with too few columns.
        if (columns < std::size(EXPECTED)) {
            const Column& want = EXPECTED[columns];
            if (text(0) != want.name || strcasecmp(text(1).c_str(), want.type) != 0 ||
                sqlite3_column_int(stmt, 2) != want.notNull || sqlite3_column_int(stmt, 3) != want.pk)
                layoutMatches = false;
        }
        ++columns;
    }
    if (rc != SQLITE_DONE) {
        std::string message = sqlite3_errmsg(_db);
        sqlite3_finalize(stmt);
        return fail(rc, message);
    }
    sqlite3_finalize(stmt);

    // No such table: the file is new or so far holds only other tables. BEGIN IMMEDIATE takes the
    // write lock before the table is created.
    if (columns == 0) {
        if (!Exec("BEGIN IMMEDIATE")) return fail(sqlite3_extended_errcode(_db), sqlite3_errmsg(_db));
        if (!Exec(CREATE_TABLE_SQL) || !Exec("COMMIT")) {
            // Code and text are taken before ROLLBACK replaces them. Some errors make SQLite roll
            // back by itself, which turns autocommit back on, and a second ROLLBACK would then
            // fail.
            int code = sqlite3_extended_errcode(_db);
            std::string message = sqlite3_errmsg(_db);
            if (!sqlite3_get_autocommit(_db)) Exec("ROLLBACK");
            return fail(code, message);
        }
    } else if (!layoutMatches || columns != std::size(EXPECTED)) {
        return fail(SQLITE_CORRUPT, "its prefs table has an unexpected layout");
    }

    rc = sqlite3_prepare_v2(_db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(_db));
    _values.clear();
    int skipped = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The length comes from SQLite rather than from a terminator, so a key containing a zero
        // byte is read whole.
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        int64_t type = sqlite3_column_int64(stmt, 1);
        // Read before any column_text call on this column, since a conversion would make the
        // reported storage type unreliable.
        int storage = sqlite3_column_type(stmt, 2);
        if (type == static_cast<int64_t>(ValueType::Int) && storage == SQLITE_INTEGER) {
            int64_t v = sqlite3_column_int64(stmt, 2);
            // SQLite integers have 64 bits: a stored 2147483648 is one above the int32_t maximum,
            // so the row is skipped instead of wrapping to a negative number.
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                _values.insert_or_assign(std::move(key), Value(static_cast<int32_t>(v)));
                continue;
            }
        } else if (type == static_cast<int64_t>(ValueType::Float) && storage == SQLITE_FLOAT) {
            // Save widens the float to a double, which is exact, so narrowing it here gives back
            // the same float.
            _values.insert_or_assign(std::move(key), Value(static_cast<float>(sqlite3_column_double(stmt, 2))));
            continue;
        } else if (type == static_cast<int64_t>(ValueType::Float) && storage == SQLITE_NULL) {
            // SQLite keeps NaN as NULL.
            _values.insert_or_assign(std::move(key), Value(std::numeric_limits<float>::quiet_NaN()));
            continue;
        } else if (type == static_cast<int64_t>(ValueType::String) && storage == SQLITE_TEXT) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            std::string text(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
            _values.insert_or_assign(std::move(key), Value(std::move(text)));
            continue;
        }
        // A row whose type and storage disagree does not fail the load. It stays in the table, and
        // setting the same key later overwrites it.
        ++skipped;
    }
    if (rc != SQLITE_DONE) {
        std::string message = sqlite3_errmsg(_db);
        sqlite3_finalize(stmt);
        // Rows read before the error are dropped, so a failed load never leaves a partial set of
        // preferences.
        _values.clear();
        return fail(rc, message);
    }
    sqlite3_finalize(stmt);
    if (skipped > 0)
        Log::Warningf("Preference file {}: ignored {} entries with unreadable values",
                      _path.empty() ? ":memory:" : _path, skipped);

    if (!PrepareStatements()) return fail(sqlite3_extended_errcode(_db), sqlite3_errmsg(_db));
    // The map now mirrors the table, so nothing is pending.
    _dirty.clear();
    _clearAll = false;
    return true;
}

// Stops at the first statement that fails; CloseDatabase releases those already prepared.
bool PreferenceStore::PrepareStatements() {
    return sqlite3_prepare_v2(_db,
                              "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                              -1, &_upsert, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db, "DELETE FROM prefs WHERE key = ?1", -1, &_delete, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db, "DELETE FROM prefs", -1, &_deleteAll, nullptr) == SQLITE_OK;
}

// Can be called repeatedly and on a half-opened store, since finalizing a null statement does
// nothing. Statements go first, because sqlite3_close_v2 keeps a connection alive while any
// remain.
void PreferenceStore::CloseDatabase() {
    for (sqlite3_stmt** stmt : {&_upsert, &_delete, &_deleteAll}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

// For problems at open only; Save and the setters log directly and leave ErrorMessage() as it was.
void PreferenceStore::SetError(std::string message) {
    _errorMessage = std::move(message);
    Log::Error(_errorMessage);
}

// Both limits are checked before anything changes: a key of 4096 bytes passes, one of 4097 is
// refused. They also keep the sizes within int for the casts in Save. A key is marked dirty even
// if the new value equals the old one.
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
    if (_dirty.find(key) == _dirty.end()) _dirty.insert(it->first);
    return true;
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) { return SetValue(key, Value(value)); }
bool PreferenceStore::SetFloat(std::string_view key, float value) { return SetValue(key, Value(value)); }
bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return SetValue(key, Value(std::string(value)));
}

// Types are not converted: a key set with SetFloat to 3.0 gives defaultValue here.
int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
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
    // The key stays in _dirty without a value in _values, which Save reads as a deletion. It is
    // copied from the entry, so this must come before the erase.
    if (_dirty.find(key) == _dirty.end()) _dirty.insert(it->first);
    _values.erase(it);
}

void PreferenceStore::DeleteAll() {
    _values.clear();
    // Emptying the table covers the earlier changes. After Set a, DeleteAll, Set b, only b is
    // dirty, and Save clears the table and then writes b.
    _dirty.clear();
    _clearAll = true;
}

// Writes to whichever database is open; after a fallback that is the in-memory one. With nothing
// pending it succeeds without needing a database.
bool PreferenceStore::Save() {
    if (!HasUnsavedChanges()) return true;
    const std::string where = _path.empty() ? std::string(":memory:") : _path;
    if (!_db) {
        Log::Errorf("Could not save preferences to {}: no database is open", where);
        return false;
    }

    // A statement must be reset before it is bound again. Clearing the bindings also drops the
    // pointers to key and text bytes, which SQLITE_STATIC binds without copying.
    auto stepReset = [](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    };

    // Takes the write lock up front, so a competing writer makes Save wait or fail here rather
    // than after some rows are written.
    bool ok = Exec("BEGIN IMMEDIATE");
    // Must precede the loop, or it would delete the rows just written.
    if (ok && _clearAll) ok = stepReset(_deleteAll);
    for (auto key = _dirty.begin(); ok && key != _dirty.end(); ++key) {
        auto it = _values.find(*key);
        if (it == _values.end()) {
            sqlite3_bind_text(_delete, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
            ok = stepReset(_delete);
            continue;
        }
        sqlite3_bind_text(_upsert, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        const Value& value = it->second;
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_int(_upsert, 2, static_cast<int>(ValueType::Int));
            sqlite3_bind_int(_upsert, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(_upsert, 2, static_cast<int>(ValueType::Float));
            // SQLite turns a bound NaN into NULL; CheckAndLoad turns a NULL of type Float back
            // into NaN.
            sqlite3_bind_double(_upsert, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_int(_upsert, 2, static_cast<int>(ValueType::String));
            sqlite3_bind_text(_upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        ok = stepReset(_upsert);
    }
    if (ok) ok = Exec("COMMIT");
    if (!ok) {
        // The message is read before ROLLBACK can replace it. If BEGIN itself failed, autocommit
        // is still on and there is nothing to roll back.
        Log::Errorf("Could not save preferences to {}: {}", where, sqlite3_errmsg(_db));
        if (!sqlite3_get_autocommit(_db)) Exec("ROLLBACK");
        return false;
    }
    // Cleared only after the commit, so a failed Save leaves every change pending and the next one
    // writes them all again.
    _dirty.clear();
    _clearAll = false;
    return true;
}

}  // namespace engine

/*
 * Wraps one SQLite connection and turns its error codes into SqliteError exceptions. Both ways of
 * opening go through Open, which sets up the connection before handing it out, and Prepare makes
 * statements that run on it.
 */
#include "engine/prefs/SqliteDatabase.h"

#include <sqlite3.h>

namespace engine {

std::shared_ptr<SqliteDatabase> SqliteDatabase::Open(const std::string& name, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and the message must be copied
        // before that handle is closed.
        std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw SqliteError(code, std::move(reason), name);
    }
    std::shared_ptr<SqliteDatabase> database(new SqliteDatabase(db, name));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    database->Exec("PRAGMA synchronous=FULL");
    return database;
}

std::shared_ptr<SqliteDatabase> SqliteDatabase::OpenFile(const std::string& path) {
    return Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

std::shared_ptr<SqliteDatabase> SqliteDatabase::OpenInMemory() {
    return Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(_db); }

void SqliteDatabase::ThrowLastError(const std::string& context) const {
    throw SqliteError(sqlite3_extended_errcode(_db), sqlite3_errmsg(_db), _name + ": " + context);
}

void SqliteDatabase::Exec(std::string_view sql) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    const std::string text(sql);
    if (sqlite3_exec(_db, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ThrowLastError(text);
}

SqliteStatement SqliteDatabase::Prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // Passing the length lets SQLite read the view without a terminating zero.
    if (sqlite3_prepare_v2(_db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        ThrowLastError(std::string(sql));
    }
    return SqliteStatement(*this, stmt, std::string(sql));
}

bool SqliteDatabase::IsReadOnly() const { return sqlite3_db_readonly(_db, "main") == 1; }

// SQLite turns autocommit off between BEGIN and the COMMIT or ROLLBACK.
bool SqliteDatabase::InTransaction() const { return sqlite3_get_autocommit(_db) == 0; }

// Must be called before the connection closes to have an effect.
void SqliteDatabase::KeepFilesAsFoundOnClose() {
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

}  // namespace engine

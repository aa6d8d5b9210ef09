#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/prefs/SqliteError.h"
#include "engine/prefs/SqliteStatement.h"

struct sqlite3;

namespace engine {

// One connection to an SQLite database: the only place that opens one. Every open sets the
// same terms: extended result codes, a busy timeout for a second process on the same file, and
// synchronous=FULL so that a committed transaction survives a power cut.
//
// Everything that keeps data in the profile file shares the preference store's connection
// (std::shared_ptr), so the file has one connection and one writer per process. Failures throw
// SqliteError with the file and the statement in its message.
class SqliteDatabase {
public:
    static constexpr int BUSY_TIMEOUT_MS = 2000;

    // `path` is handed to SQLite as it stands: callers make it absolute (so that no name can be
    // read as ":memory:" or a URI). Creates the file when missing.
    static std::shared_ptr<SqliteDatabase> OpenFile(const std::string& path);
    // A private database that lives as long as the connection.
    static std::shared_ptr<SqliteDatabase> OpenInMemory();

    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs one or more statements that take no parameters.
    void Exec(std::string_view sql);
    SqliteStatement Prepare(std::string_view sql);

    // A file that could be opened only for reading.
    bool IsReadOnly() const;
    bool InTransaction() const;
    // Closing will leave a write-ahead log as found instead of folding it into the file.
    void KeepFilesAsFoundOnClose();

    // The path given to OpenFile; ":memory:" for an in-memory database.
    const std::string& Name() const { return _name; }

    // Throws the connection's last error, for calls made outside this class.
    [[noreturn]] void ThrowLastError(const std::string& context) const;

private:
    SqliteDatabase(sqlite3* db, std::string name) : _db(db), _name(std::move(name)) {}
    static std::shared_ptr<SqliteDatabase> Open(const std::string& name, int flags);

    sqlite3* _db;
    std::string _name;
};

// Runs `work` on the database for a service that must never throw at the game: a failure is
// logged as "<owner>: <what> failed (<error>)" and answered with false, as is a missing database.
template <typename Work>
bool RunLogged(SqliteDatabase* db, std::string_view owner, const char* what, Work&& work) {
    if (!db) return false;
    try {
        work(*db);
        return true;
    } catch (const SqliteError& error) {
        Log::Errorf("{}: {} failed ({})", owner, what, error.what());
        return false;
    }
}

}  // namespace engine

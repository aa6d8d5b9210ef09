/*
 * Wraps one prepared statement through bind, step and column reads. Each failing bind or step ends
 * in Fail, which leaves the statement reset and throws. The error text takes the file name from
 * the database object, so that object must outlive its statements.
 */
#include "engine/prefs/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

#include "engine/prefs/SqliteDatabase.h"

namespace engine {

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : _db(other._db), _stmt(std::exchange(other._stmt, nullptr)), _sql(std::move(other._sql)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // The statement held so far is released before its pointer is overwritten; finalizing null
        // does nothing.
        sqlite3_finalize(_stmt);
        _db = other._db;
        _stmt = std::exchange(other._stmt, nullptr);
        _sql = std::move(other._sql);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(_stmt); }

void SqliteStatement::Fail() const {
    sqlite3* db = sqlite3_db_handle(_stmt);
    // Code and text are taken before the reset, because later calls on the connection may replace
    // them.
    const int code = sqlite3_extended_errcode(db);
    std::string reason = sqlite3_errmsg(db);
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
    throw SqliteError(code, std::move(reason), _db->Name() + ": " + _sql);
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // The length is passed, so the text needs no terminating zero.
    if (sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail();
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(_stmt, index, value) != SQLITE_OK) Fail();
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
    if (sqlite3_bind_double(_stmt, index, value) != SQLITE_OK) Fail();
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    if (sqlite3_bind_null(_stmt, index) != SQLITE_OK) Fail();
    return *this;
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    // Resetting at the end also ends the statement's hold on a read transaction.
    Reset();
    return false;
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

void SqliteStatement::Reset() {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
}

SqliteStatement::ColumnType SqliteStatement::Type(int column) const {
    return static_cast<ColumnType>(sqlite3_column_type(_stmt, column));
}

int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(_stmt, column); }

double SqliteStatement::Real(int column) const { return sqlite3_column_double(_stmt, column); }

std::string SqliteStatement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(_stmt, column);
    // SQL NULL reads as an empty string; IsNull tells the two apart.
    if (!text) return {};
    // The bytes are counted after the text call, which may convert the value, and zeros inside the
    // text survive.
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(_stmt, column)));
}

}  // namespace engine

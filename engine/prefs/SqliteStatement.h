#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace engine {

class SqliteDatabase;

// A prepared statement, finalized when it goes. Values are always bound, never spliced into SQL.
// Step and Run throw SqliteError naming the statement; after a row-less Step (or an error)
// the statement is reset with its bindings cleared, ready for the next use.
class SqliteStatement {
public:
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    enum class ColumnType : int32_t { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };

    // Parameters count from 1. Texts are copied.
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, int32_t value) { return Bind(index, static_cast<int64_t>(value)); }
    SqliteStatement& Bind(int index, double value);
    SqliteStatement& BindNull(int index);

    // True with a row to read; false when the statement has finished (it is then reset).
    bool Step();
    // Steps to the end, for statements that return no rows.
    void Run();
    void Reset();

    ColumnType Type(int column) const;
    bool IsNull(int column) const { return Type(column) == ColumnType::Null; }
    int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;

private:
    friend class SqliteDatabase;
    SqliteStatement(const SqliteDatabase& db, sqlite3_stmt* stmt, std::string sql)
        : _db(&db), _stmt(stmt), _sql(std::move(sql)) {}
    [[noreturn]] void Fail() const;

    const SqliteDatabase* _db;
    sqlite3_stmt* _stmt;
    std::string _sql;
};

}  // namespace engine

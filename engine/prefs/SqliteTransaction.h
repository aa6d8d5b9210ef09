#pragma once

namespace engine {

class SqliteDatabase;

// BEGIN IMMEDIATE on construction; rolled back when it goes without Commit, whatever threw.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void Commit();

private:
    SqliteDatabase& _db;
    bool _open = true;
};

}  // namespace engine

#include "engine/prefs/SqliteTransaction.h"

#include "engine/prefs/SqliteDatabase.h"

namespace engine {

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : _db(db) { _db.Exec("BEGIN IMMEDIATE"); }

SqliteTransaction::~SqliteTransaction() {
    if (!_open || !_db.InTransaction()) return;
    try {
        _db.Exec("ROLLBACK");
    } catch (const SqliteError&) {
        // SQLite rolls back by itself when the connection closes; nothing more can be done here.
    }
}

void SqliteTransaction::Commit() {
    _db.Exec("COMMIT");
    _open = false;
}

}  // namespace engine

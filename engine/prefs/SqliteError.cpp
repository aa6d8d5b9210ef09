/*
 * Composes SQLite error messages and recognises damaged files.
 */
#include "engine/prefs/SqliteError.h"

#include <sqlite3.h>

namespace engine {

SqliteError::SqliteError(int code, std::string reason, const std::string& context)
    : std::runtime_error(context.empty() ? reason : context + ": " + reason), _code(code), _reason(std::move(reason)) {}

bool SqliteError::IsCorrupt() const {
    // An extended code keeps its primary code in the low byte: 779 (SQLITE_CORRUPT_INDEX) masks to
    // 11.
    const int primary = _code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/prefs/SqliteStatement.h"

namespace engine {

class SqliteDatabase;

// Integers, floats and texts by key, held in memory and written to an SQLite database on Save.
//
// Save writes every change since the previous Save (deletions included) in one transaction with
// synchronous=FULL on the rollback journal, so a crash at any moment leaves the file at the old or
// the new state. A file that is not a database, fails its integrity check or holds a foreign
// "prefs" table is renamed to "<file>.corrupt-<n>" (with its journal side files), the error is
// logged and kept for the screen, and the store starts empty on a fresh file at the same path.
//
// Other tables in the same database file are left alone: the profile's other keepers (game
// services, notifications) share this store's connection through Database().
class PreferenceStore {
public:
    // Keys and texts beyond these sizes are refused (the setter returns false, logs, and the
    // previous value stays): they would only fail later, inside Save.
    static constexpr std::size_t MAX_KEY_BYTES = 4096;
    static constexpr std::size_t MAX_TEXT_BYTES = 64u * 1024u * 1024u;

    // Never null. When the file cannot be used at all (no such folder, no permission, a directory,
    // locked by another process), the store keeps its values in memory only: IsPersistent() is
    // false and ErrorMessage() says why. A read-only file is loaded, but IsPersistent() is false
    // and Save fails.
    static std::unique_ptr<PreferenceStore> OpenFile(const std::string& path);
    // A private SQLite ":memory:" database: the same code paths as a file, nothing on disk.
    static std::unique_ptr<PreferenceStore> OpenInMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    // A key that is absent or holds another type reads as the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // True when every change is on disk (or there was nothing to write). On failure the
    // transaction is rolled back, the error is logged and the changes stay pending for the next Save.
    bool Save();

    bool HasUnsavedChanges() const { return _clearAll || !_dirty.empty(); }
    std::size_t KeyCount() const { return _values.size(); }
    // Every value in key order, by its type.
    struct Visitor {
        virtual ~Visitor() = default;
        virtual void Int(const std::string& key, int32_t value) = 0;
        virtual void Float(const std::string& key, float value) = 0;
        virtual void String(const std::string& key, const std::string& value) = 0;
    };
    void ForEach(Visitor& visitor) const;

    // The path given to OpenFile (empty for an in-memory store).
    const std::string& Path() const { return _path; }
    bool IsPersistent() const { return _persistent; }
    // True when the file found at open was damaged and has been moved aside.
    bool RecoveredFromCorruption() const { return _recovered; }
    // Where the damaged file went (empty unless RecoveredFromCorruption()).
    const std::string& MovedAsidePath() const { return _movedTo; }
    // The line written to the error log at open, for the game to show; empty when all was well.
    const std::string& ErrorMessage() const { return _errorMessage; }

    // The store's connection (the profile file's, or the in-memory one); null only when not even
    // an in-memory database could be made.
    const std::shared_ptr<SqliteDatabase>& Database() const { return _db; }

private:
    using Value = std::variant<int32_t, float, std::string>;
    enum class ValueType : int32_t { Int = 0, Float = 1, String = 2 };

    struct LoadFailure;

    PreferenceStore() = default;

    // Each returns false with `failure` filled in when the database cannot be used.
    bool OpenDatabase(const std::string& sqlitePath, bool inMemory, LoadFailure& failure);
    bool CheckAndLoad(LoadFailure& failure);
    void CheckIntegrity();
    void CreateOrCheckTable();
    void LoadValues();
    void CloseDatabase();
    bool SetValue(std::string_view key, Value value);
    void SetError(std::string message);

    std::shared_ptr<SqliteDatabase> _db;
    std::optional<SqliteStatement> _upsert;
    std::optional<SqliteStatement> _delete;
    std::optional<SqliteStatement> _deleteAll;

    std::map<std::string, Value, std::less<>> _values;
    // Keys set or deleted since the last Save.
    std::set<std::string, std::less<>> _dirty;
    // DeleteAll since the last Save: the table is emptied before the dirty keys are written.
    bool _clearAll = false;

    std::string _path;
    bool _persistent = false;
    bool _recovered = false;
    std::string _movedTo;
    std::string _errorMessage;
};

}  // namespace engine

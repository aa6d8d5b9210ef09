/*
 * Gives the preference tests a temporary folder that removes itself, and helpers to read, write
 * and find files and to run SQL on them. Paths built with TempDir::File lie in that folder, so
 * files created there disappear with the object. The helpers close their own handles before
 * returning, leaving none open beside the store under test.
 */
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace prefs_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp fills in the X characters within pattern itself, so the string then holds the
        // real path.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        _path = pattern;
    }
    ~TempDir() {
        // With an error code, a failed removal is not thrown out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return _path; }
    std::string File(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// A file that cannot be opened gives an empty string, just like an empty one.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool Exists(const std::string& path) {
    std::error_code ec;
    // Does not follow links, so a dangling symbolic link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Runs SQL on a database file through a connection of its own (for setting up odd files).
inline bool RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    bool ok =
        sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite wants the handle closed even when opening failed.
    sqlite3_close(db);
    return ok;
}

}  // namespace prefs_test

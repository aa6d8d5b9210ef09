/*
 * Damages preference files in a temporary folder in many ways, opens them with PreferenceStore and
 * checks the recovery. A damaged file must be moved aside byte for byte under a numbered name, one
 * error must be logged, and a fresh store must take over the original path. The damaged bytes come
 * either from noise or from a real profile that is written, closed and then cut or overwritten.
 * The later tests mark the limits of that rule: a log that belongs to the file, a name already
 * taken, an empty file, and paths that can't be opened at all.
 */
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;
using prefs_test::Exists;
using prefs_test::ReadFile;
using prefs_test::TempDir;
using prefs_test::WriteFile;

// A fixed seed makes the noise the same on each run, so a failing case can be repeated.
std::string RandomBytes(std::size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// A real profile spread over many pages, so that cutting it loses tables and rows.
std::string ValidProfileBytes(const TempDir& dir) {
    const std::string path = dir.File("source.db");
    auto store = PreferenceStore::OpenFile(path);
    // 400 values of 120 characters are 48000 bytes before keys and overhead, more than eleven
    // pages of 4096, so the cuts and the overwrite below hit real content.
    for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(120, 'a' + i % 26));
    store->Save();
    // Closes the store before its file is read back, so the bytes are those of a finished profile.
    store.reset();
    return ReadFile(path);
}

struct DamageCase {
    const char* name;
    // A function and not a ready string, because the cases are registered before any test runs,
    // while the profile has to be made in the running test's own folder.
    std::function<std::string(const TempDir&)> bytes;
};

class DamagedProfile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedProfile, IsMovedAsideAndAFreshProfileStarts) {
    TempDir dir;
    const std::string path = dir.File("profile.db");
    const std::string original = GetParam().bytes(dir);
    WriteFile(path, original);
    // A log of noise beside the file: recovery must deal with this one too, or the fresh database
    // would start next to a stranger's log.
    WriteFile(path + "-wal", RandomBytes(3000, 99));

    // Must exist before OpenFile, which is where the error is logged.
    LogCapture capture;
    auto store = PreferenceStore::OpenFile(path);

    EXPECT_TRUE(store->RecoveredFromCorruption());
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->KeyCount(), 0u);
    const std::string moved = path + ".corrupt-1";
    EXPECT_EQ(store->MovedAsidePath(), moved);
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print kilobytes of binary data.
    EXPECT_TRUE(ReadFile(moved) == original) << "the damaged file was changed";
    // SQLite discards a log it cannot read; whatever is left goes aside with the file, so nothing
    // can be replayed onto the fresh one.
    EXPECT_FALSE(Exists(path + "-wal"));

    // Guards the back() below, which also expects the error to be the last line logged.
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    const std::string& line = capture.Lines().back().text;
    EXPECT_NE(line.find(path + " is damaged"), std::string::npos) << line;
    EXPECT_NE(line.find("moved it to " + moved), std::string::npos) << line;
    EXPECT_EQ(store->ErrorMessage(), line);

    store->SetInt("after", 5);
    EXPECT_TRUE(store->Save());
    // Closes the first store before the path is opened again; the second open shows that the fresh
    // file is sound and kept the value.
    store.reset();
    auto again = PreferenceStore::OpenFile(path);
    EXPECT_FALSE(again->RecoveredFromCorruption());
    EXPECT_EQ(again->GetInt("after"), 5);
}

std::string Truncated(const TempDir& dir, double fraction) {
    std::string bytes = ValidProfileBytes(dir);
    bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    PreferenceStore, DamagedProfile,
    ::testing::Values(
        DamageCase{"RandomBytes", [](const TempDir&) { return RandomBytes(8192, 7); }},
        DamageCase{"RandomBytesShort", [](const TempDir&) { return RandomBytes(37, 8); }},
        // SQLite alone takes a file shorter than a page for an empty database and writes over it.
        DamageCase{"OneByte", [](const TempDir&) { return std::string("x"); }},
        DamageCase{"OneZeroByte", [](const TempDir&) { return std::string(1, '\0'); }},
        DamageCase{"ShortText", [](const TempDir&) { return std::string("coins=500\n"); }},
        DamageCase{"HeaderCutShort", [](const TempDir&) { return std::string("SQLite format"); }},
        DamageCase{"TruncatedInTheHeader", [](const TempDir& d) { return ValidProfileBytes(d).substr(0, 60); }},
        DamageCase{"TruncatedToOnePage", [](const TempDir& d) { return ValidProfileBytes(d).substr(0, 4096); }},
        DamageCase{"TruncatedToHalf", [](const TempDir& d) { return Truncated(d, 0.5); }},
        DamageCase{"PageOverwritten",
                   [](const TempDir& d) {
                       std::string bytes = ValidProfileBytes(d);
                       std::string noise = RandomBytes(4096, 3);
                       // Overwrites bytes 12288 to 16383 and leaves the start of the file whole,
                       // so this damage can't be found by looking at the header alone.
                       bytes.replace(4096 * 3, 4096, noise);
                       return bytes;
                   }},
        DamageCase{"ForeignPrefsTable",
                   [](const TempDir& d) {
                       // This is a healthy SQLite file whose prefs table has other columns. It is
                       // expected to be treated just like a damaged one.
                       const std::string p = d.File("foreign.db");
                       prefs_test::RunSql(
                           p, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES (1, 2);");
                       return ReadFile(p);
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(PreferenceStoreRecovery, AWriteAheadLogMovesAsideWithItsDamagedFile) {
    TempDir dir;
    const std::string path = dir.File("profile.db");
    // WAL mode is stored in the database file, so the connection opened further down writes to a
    // log as well.
    std::string filler = "PRAGMA journal_mode=WAL; CREATE TABLE filler (x TEXT);";
    // 200 rows of 200 characters make about 40000 bytes, enough for the size check before the
    // overwrite.
    for (int i = 0; i < 200; ++i) filler += "INSERT INTO filler VALUES (printf('%.200c', 'f'));";
    ASSERT_TRUE(prefs_test::RunSql(path, filler.c_str()));
    // A later change still only in the log, as a crash would leave it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Closing the last connection normally copies the log into the database and deletes it. This
    // switch, set before the close, keeps the log on disk.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE later (y); INSERT INTO later VALUES (1);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(Exists(path + "-wal"));
    std::string damaged = ReadFile(path);
    ASSERT_GT(damaged.size(), 4u * 4096u);
    // Bytes 8192 to 12287. The size check above keeps the range inside the file, so the
    // replacement doesn't change its length.
    damaged.replace(2 * 4096, 4096, RandomBytes(4096, 5));
    WriteFile(path, damaged);
    const std::string log = ReadFile(path + "-wal");
    ASSERT_FALSE(log.empty());

    engine::LogCapture capture;
    auto store = PreferenceStore::OpenFile(path);
    ASSERT_TRUE(store->RecoveredFromCorruption()) << store->ErrorMessage();
    const std::string moved = store->MovedAsidePath();
    EXPECT_TRUE(ReadFile(moved) == damaged) << "the damaged file was changed";
    // SQLite looks for a log under the database's name plus "-wal", so the log has to take the new
    // name for the pair to stay together.
    EXPECT_TRUE(ReadFile(moved + "-wal") == log) << "the log was changed";
    EXPECT_FALSE(Exists(path + "-wal"));
    EXPECT_FALSE(Exists(path + "-shm"));
    EXPECT_EQ(store->KeyCount(), 0u);
}

TEST(PreferenceStoreRecovery, TakesTheNextFreeNameAside) {
    TempDir dir;
    const std::string path = dir.File("profile.db");
    // The first name is taken by an earlier rescue, which must survive: the number goes up instead
    // of the old file being replaced.
    WriteFile(path + ".corrupt-1", "earlier");
    WriteFile(path, RandomBytes(5000, 1));
    LogCapture capture;
    auto store = PreferenceStore::OpenFile(path);
    EXPECT_EQ(store->MovedAsidePath(), path + ".corrupt-2");
    EXPECT_EQ(ReadFile(path + ".corrupt-1"), "earlier");
    EXPECT_TRUE(Exists(path + ".corrupt-2"));
}

TEST(PreferenceStoreRecovery, AnEmptyFileIsAFreshProfileNotADamagedOne) {
    TempDir dir;
    const std::string path = dir.File("profile.db");
    // Zero bytes is what SQLite itself takes for a new database. A single byte, as in the OneByte
    // case, already counts as damage.
    WriteFile(path, "");
    auto store = PreferenceStore::OpenFile(path);
    EXPECT_FALSE(store->RecoveredFromCorruption());
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(store->ErrorMessage().empty());
}

TEST(PreferenceStoreRecovery, AnUnusablePathIsNeverMovedAndValuesStayInMemory) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string path;
    };
    std::filesystem::create_directory(dir.File("a folder"));
    // The first path fails because its parent folders don't exist, the second because a folder
    // stands where the file should be. Neither says anything about damaged content, so nothing may
    // be renamed.
    const Case cases[] = {{"missing folder", dir.File("no/such/folder/profile.db")},
                          {"a folder", dir.File("a folder")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        auto store = PreferenceStore::OpenFile(c.path);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_FALSE(store->RecoveredFromCorruption());
        EXPECT_NE(store->ErrorMessage().find("Cannot open preference file " + c.path), std::string::npos)
            << store->ErrorMessage();
        EXPECT_TRUE(capture.Contains(LogLevel::Error, store->ErrorMessage()));
        EXPECT_FALSE(Exists(c.path + ".corrupt-1"));
        // The store still works for the session, though IsPersistent is false.
        store->SetInt("k", 3);
        EXPECT_EQ(store->GetInt("k"), 3);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("a folder")));
}

}  // namespace

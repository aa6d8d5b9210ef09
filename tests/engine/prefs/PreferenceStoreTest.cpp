/*
 * Checks the store's rules for typed values, first in memory and then through a file. Setters
 * change the values held in memory, Save writes the outstanding changes to the file, and opening
 * the file again shows what was really written, so several tests close one store and read through
 * a second. Others prepare or inspect the file through a separate SQLite connection to cover
 * foreign tables, unreadable rows and a locked file. LogCapture collects the messages that refused
 * values, failed saves and skipped rows must produce.
 */
#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;
using prefs_test::TempDir;

enum class Kind { Int, Float, String };

// Each value differs from the default that the type test passes when reading, so the stored value
// cannot be mistaken for it.
void Store(PreferenceStore& s, const std::string& key, Kind kind) {
    switch (kind) {
        case Kind::Int:
            s.SetInt(key, 42);
            break;
        case Kind::Float:
            s.SetFloat(key, 4.5f);
            break;
        case Kind::String:
            s.SetString(key, "text");
            break;
    }
}

TEST(PreferenceStore, ReadsBackEachTypeInMemory) {
    auto store = PreferenceStore::OpenInMemory();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(store->ErrorMessage().empty());

    EXPECT_TRUE(store->SetInt("min", std::numeric_limits<int32_t>::min()));
    EXPECT_TRUE(store->SetInt("max", std::numeric_limits<int32_t>::max()));
    EXPECT_TRUE(store->SetFloat("f", -1.25f));
    // The length is given because the text contains a zero byte: a, NUL, b and | are four bytes
    // and the euro sign is three, so 7. Without it the string would end after "a".
    EXPECT_TRUE(store->SetString("s", std::string("a\0b|\xE2\x82\xAC", 7)));

    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->GetFloat("f"), -1.25f);
    EXPECT_EQ(store->GetString("s"), std::string("a\0b|\xE2\x82\xAC", 7));
    // Saving succeeds without a file and still clears the unsaved mark.
    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(store->HasUnsavedChanges());
}

TEST(PreferenceStore, AbsentKeysReadAsTheDefault) {
    auto store = PreferenceStore::OpenInMemory();
    EXPECT_EQ(store->GetInt("none"), 0);
    EXPECT_EQ(store->GetInt("none", -7), -7);
    EXPECT_EQ(store->GetFloat("none"), 0.0f);
    EXPECT_EQ(store->GetFloat("none", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("none"), "");
    EXPECT_EQ(store->GetString("none", "fallback"), "fallback");
    EXPECT_FALSE(store->HasKey("none"));
}

TEST(PreferenceStore, ReadingAnotherTypeGivesTheDefault) {
    struct Case {
        Kind stored;
        Kind read;
    };
    const Case cases[] = {{Kind::Int, Kind::Float},    {Kind::Int, Kind::String}, {Kind::Float, Kind::Int},
                          {Kind::Float, Kind::String}, {Kind::String, Kind::Int}, {Kind::String, Kind::Float}};
    for (const Case& c : cases) {
        auto store = PreferenceStore::OpenInMemory();
        Store(*store, "k", c.stored);
        // The trace is two digits, stored then read: Float read as Int gives 10, String read as
        // Float gives 21.
        SCOPED_TRACE(static_cast<int>(c.stored) * 10 + static_cast<int>(c.read));
        // The key exists, so the default below comes from the type mismatch and not from absence.
        EXPECT_TRUE(store->HasKey("k"));
        switch (c.read) {
            case Kind::Int:
                EXPECT_EQ(store->GetInt("k", -3), -3);
                break;
            case Kind::Float:
                EXPECT_EQ(store->GetFloat("k", -3.5f), -3.5f);
                break;
            case Kind::String:
                EXPECT_EQ(store->GetString("k", "dflt"), "dflt");
                break;
        }
    }
}

TEST(PreferenceStore, SettingAnotherTypeReplacesTheValue) {
    auto store = PreferenceStore::OpenInMemory();
    store->SetInt("k", 5);
    store->SetString("k", "now text");
    // The int is gone and not kept beside the text, as the count of 1 confirms.
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "now text");
    EXPECT_EQ(store->KeyCount(), 1u);
}

TEST(PreferenceStore, DeletesOneKeyOrAll) {
    auto store = PreferenceStore::OpenInMemory();
    store->SetInt("a", 1);
    store->SetFloat("b", 2.0f);
    store->SetString("c", "3");
    store->DeleteKey("b");
    store->DeleteKey("never there");
    EXPECT_TRUE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetFloat("b", 9.0f), 9.0f);
    EXPECT_TRUE(store->HasKey("c"));

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->KeyCount(), 0u);
    // Clearing is itself a change that needs a Save, even though no keys remain.
    EXPECT_TRUE(store->HasUnsavedChanges());
}

TEST(PreferenceStore, RefusesOversizedKeysAndTextsAndKeepsThePreviousValue) {
    LogCapture capture;
    auto store = PreferenceStore::OpenInMemory();
    // One byte over the limit is refused, while the key of exactly the limit below is accepted.
    const std::string longKey(PreferenceStore::MAX_KEY_BYTES + 1, 'k');
    EXPECT_FALSE(store->SetInt(longKey, 1));
    EXPECT_FALSE(store->HasKey(longKey));
    EXPECT_TRUE(store->SetInt(std::string(PreferenceStore::MAX_KEY_BYTES, 'k'), 1));

    store->SetString("t", "old");
    EXPECT_FALSE(store->SetString("t", std::string(PreferenceStore::MAX_TEXT_BYTES + 1, 'x')));
    EXPECT_EQ(store->GetString("t"), "old");
    // One error for each refused setter; looking up the oversized key adds none.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

class PreferenceFileTest : public ::testing::Test {
protected:
    // Declared before path, whose initialiser uses it.
    TempDir dir;
    std::string path = dir.File("profile.db");
};

TEST_F(PreferenceFileTest, SavedValuesReadBackInANewStore) {
    // -0.0f equals 0.0f under ==, so these values are compared by their bits further down.
    const float specials[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -0.0f,
                              std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
    {
        auto store = PreferenceStore::OpenFile(path);
        ASSERT_TRUE(store->IsPersistent()) << store->ErrorMessage();
        EXPECT_FALSE(store->RecoveredFromCorruption());
        store->SetInt("int", -123456);
        // NaN is unequal to itself, so it is kept out of the list and tested with isnan; its exact
        // bits are not required to survive.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        for (std::size_t i = 0; i < std::size(specials); ++i)
            store->SetFloat("special" + std::to_string(i), specials[i]);
        store->SetString("empty", "");
        store->SetString("utf8", "Grüße \xF0\x9F\x9A\x97");
        store->SetString("big", std::string(100000, 'z'));
        // This key would end the statement early if keys were pasted into SQL text.
        store->SetString("quote'); DROP TABLE prefs; --", "value'\"");
        EXPECT_TRUE(store->Save());
    }
    auto again = PreferenceStore::OpenFile(path);
    ASSERT_TRUE(again->IsPersistent());
    EXPECT_EQ(again->GetInt("int"), -123456);
    EXPECT_TRUE(std::isnan(again->GetFloat("nan", 1.0f)));
    for (std::size_t i = 0; i < std::size(specials); ++i) {
        EXPECT_EQ(std::bit_cast<uint32_t>(again->GetFloat("special" + std::to_string(i))),
                  std::bit_cast<uint32_t>(specials[i]))
            << i;
    }
    EXPECT_TRUE(again->HasKey("empty"));
    // The default "x" tells a stored empty text from a missing key.
    EXPECT_EQ(again->GetString("empty", "x"), "");
    EXPECT_EQ(again->GetString("utf8"), "Grüße \xF0\x9F\x9A\x97");
    EXPECT_EQ(again->GetString("big"), std::string(100000, 'z'));
    EXPECT_EQ(again->GetString("quote'); DROP TABLE prefs; --"), "value'\"");
    // Six keys set by name plus five specials make 11.
    EXPECT_EQ(again->KeyCount(), 6u + std::size(specials));
}

TEST_F(PreferenceFileTest, ChangesAfterTheLastSaveAreNotWritten) {
    {
        auto store = PreferenceStore::OpenFile(path);
        store->SetInt("saved", 1);
        store->Save();
        // Both an overwrite and a new key stay in memory; leaving the block destroys the store
        // without saving them.
        store->SetInt("saved", 2);
        store->SetInt("unsaved", 3);
    }
    auto again = PreferenceStore::OpenFile(path);
    EXPECT_EQ(again->GetInt("saved"), 1);
    EXPECT_FALSE(again->HasKey("unsaved"));
}

TEST_F(PreferenceFileTest, DeletionsAreSaved) {
    {
        auto store = PreferenceStore::OpenFile(path);
        store->SetInt("keep", 1);
        store->SetInt("drop", 2);
        store->SetInt("set then dropped", 3);
        store->Save();
        // Two of these deletions concern keys already in the file, and one a key that was set and
        // dropped between saves and so never reached it. Only "keep" may remain.
        store->DeleteKey("drop");
        store->SetInt("new then dropped", 4);
        store->DeleteKey("new then dropped");
        store->DeleteKey("set then dropped");
        store->Save();
    }
    auto again = PreferenceStore::OpenFile(path);
    EXPECT_EQ(again->KeyCount(), 1u);
    EXPECT_EQ(again->GetInt("keep"), 1);
}

TEST_F(PreferenceFileTest, DeleteAllThenNewKeysSavesOnlyTheNewKeys) {
    {
        auto store = PreferenceStore::OpenFile(path);
        for (int i = 0; i < 10; ++i) store->SetInt("old" + std::to_string(i), i);
        store->Save();
        // The order matters: the clearing must reach the file without taking along the key set
        // after it.
        store->DeleteAll();
        store->SetString("fresh", "yes");
        store->Save();
    }
    auto again = PreferenceStore::OpenFile(path);
    EXPECT_EQ(again->KeyCount(), 1u);
    EXPECT_EQ(again->GetString("fresh"), "yes");
}

TEST_F(PreferenceFileTest, OtherTablesInTheFileAreLeftAlone) {
    ASSERT_TRUE(prefs_test::RunSql(path,
                                   "CREATE TABLE achievements (id TEXT PRIMARY KEY, unlocked INTEGER);"
                                   "INSERT INTO achievements VALUES ('first', 1);"));
    {
        auto store = PreferenceStore::OpenFile(path);
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_FALSE(store->RecoveredFromCorruption());
        store->SetInt("a", 1);
        store->Save();
        // Clears the store's own keys only; the row in achievements must survive the second Save.
        store->DeleteAll();
        store->Save();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM achievements", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(PreferenceFileTest, RowsWithUnreadableValuesAreSkippedWithAWarning) {
    { PreferenceStore::OpenFile(path)->SetInt("x", 0); }  // creates the table
    // Only 'good' fits: type 0 with a number in range reads as an int. 'seven' is text, 4294967296
    // is 2^32 and exceeds 32 bits, and type 9 is not known, which makes the three ignored entries.
    ASSERT_TRUE(prefs_test::RunSql(path,
                                   "INSERT INTO prefs VALUES ('good', 0, 7);"
                                   "INSERT INTO prefs VALUES ('text as int', 0, 'seven');"
                                   "INSERT INTO prefs VALUES ('too big', 0, 4294967296);"
                                   "INSERT INTO prefs VALUES ('unknown type', 9, 1);"));
    LogCapture capture;
    auto store = PreferenceStore::OpenFile(path);
    EXPECT_FALSE(store->RecoveredFromCorruption());
    EXPECT_EQ(store->GetInt("good"), 7);
    EXPECT_EQ(store->KeyCount(), 1u);
    EXPECT_TRUE(capture.ContainsSubstring(LogLevel::Warning, "ignored 3 entries"));
}

TEST_F(PreferenceFileTest, AFailedSaveKeepsTheChangesForTheNextSave) {
    auto store = PreferenceStore::OpenFile(path);
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Save());
    // The pending state mixes an overwrite, a clearing and a new key, so the later retry must
    // carry all of it: "a" gone and "b" at 3.
    store->SetInt("a", 2);
    store->DeleteAll();
    store->SetInt("b", 3);

    // Another connection holds the write lock for longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture capture;
        EXPECT_FALSE(store->Save());
        EXPECT_TRUE(capture.ContainsSubstring(LogLevel::Error, "Could not save preferences to " + path));
    }
    EXPECT_TRUE(store->HasUnsavedChanges());
    // The lock has to go before the retry, or that would fail as well.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(store->Save());
    auto again = PreferenceStore::OpenFile(path);
    EXPECT_FALSE(again->HasKey("a"));
    EXPECT_EQ(again->GetInt("b"), 3);
}

TEST_F(PreferenceFileTest, AReadOnlyFileLoadsButSaysItCannotSave) {
    {
        auto store = PreferenceStore::OpenFile(path);
        store->SetInt("kept", 4);
        store->Save();
    }
    // Permissions alone do not stop the superuser; the immutable flag does.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Opened before the file becomes immutable and kept open, so the flag can be cleared through
    // the same descriptor.
    int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    bool immutable = false;
    // flags receives the file's present flags and one bit is added, so the others are kept.
    // immutable becomes true only when the file system accepts the change.
    if (::geteuid() == 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // As root without the flag the file would still be writable, and the checks below would fail.
    if (::geteuid() == 0 && !immutable) {
        ::close(fd);
        GTEST_SKIP() << "cannot make a file read-only for the superuser here";
    }

    LogCapture capture;
    auto store = PreferenceStore::OpenFile(path);
    EXPECT_EQ(store->GetInt("kept"), 4);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_FALSE(store->RecoveredFromCorruption());
    EXPECT_EQ(store->ErrorMessage(), "Preference file " + path + " is read-only; changes will not be saved");
    store->SetInt("kept", 5);
    EXPECT_FALSE(store->Save());

    // An immutable file cannot be deleted even by root, so the flag must go before TempDir removes
    // the folder.
    if (immutable) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
}

TEST_F(PreferenceFileTest, SpecialNamesAreOrdinaryFiles) {
    // ":memory:" and "file:" URIs must not change what is opened.
    char previous[4096];
    // The working directory belongs to the whole process, so it is saved here and restored at the
    // end.
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    // The names below are relative, so this makes their files land in the temporary folder.
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    for (const char* name : {":memory:", "file:x.db?mode=memory"}) {
        {
            auto store = PreferenceStore::OpenFile(name);
            EXPECT_TRUE(store->IsPersistent()) << name;
            store->SetInt("k", 1);
            EXPECT_TRUE(store->Save());
        }
        // A real file under the literal name shows that SQLite's special meanings were not
        // applied; the second open then reads the value from it.
        EXPECT_TRUE(prefs_test::Exists(dir.File(name))) << name;
        EXPECT_EQ(PreferenceStore::OpenFile(name)->GetInt("k"), 1) << name;
    }
    ASSERT_EQ(::chdir(previous), 0);
}

}  // namespace

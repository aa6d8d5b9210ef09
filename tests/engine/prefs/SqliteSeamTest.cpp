/*
 * Checks the thin layer over SQLite: failures arrive as SqliteError, an uncommitted transaction
 * undoes itself, and a prepared statement can be run again. Most tests share a fixture that gives
 * each of them its own in-memory database with an empty table t; the last one needs a real file.
 */
#include <string>

#include <gtest/gtest.h>

#include "PrefsTestSupport.h"
#include "engine/prefs/SqliteDatabase.h"
#include "engine/prefs/SqliteTransaction.h"

namespace {

using engine::SqliteDatabase;
using engine::SqliteError;
using engine::SqliteStatement;
using engine::SqliteTransaction;

int64_t CountRows(SqliteDatabase& db) {
    // count(*) yields one row even for an empty table, so Step must return true here.
    SqliteStatement count = db.Prepare("SELECT count(*) FROM t");
    EXPECT_TRUE(count.Step());
    return count.Int(0);
}

class SqliteSeamTest : public ::testing::Test {
protected:
    // Column v has no declared type, so integers, reals and NULL are stored as they are bound.
    SqliteSeamTest() : db(SqliteDatabase::OpenInMemory()) { db->Exec("CREATE TABLE t (k TEXT PRIMARY KEY, v)"); }
    std::shared_ptr<SqliteDatabase> db;
};

TEST_F(SqliteSeamTest, ErrorsNameTheDatabaseAndTheStatement) {
    struct Case {
        const char* name;
        const char* sql;
    };
    const Case cases[] = {{"syntax", "SELEKT 1"}, {"missing table", "SELECT * FROM nowhere"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            db->Prepare(c.sql);
            ADD_FAILURE() << "no error";
        } catch (const SqliteError& error) {
            const std::string what = error.what();
            // rfind with position 0 tests for a prefix, here ":memory:: SELEKT 1: " in the first
            // case.
            EXPECT_EQ(what.rfind(":memory:: " + std::string(c.sql) + ": ", 0), 0u) << what;
            EXPECT_FALSE(error.Reason().empty());
            EXPECT_FALSE(error.IsCorrupt());
        }
    }

    SqliteStatement insert = db->Prepare("INSERT INTO t (k, v) VALUES (?1, ?2)");
    insert.Bind(1, "a").Bind(2, int64_t{1}).Run();
    try {
        insert.Bind(1, "a").Bind(2, int64_t{2}).Run();
        ADD_FAILURE() << "a duplicate key went in";
    } catch (const SqliteError& error) {
        EXPECT_NE(std::string(error.what()).find("INSERT INTO t"), std::string::npos) << error.what();
        EXPECT_NE(error.Reason().find("UNIQUE"), std::string::npos) << error.Reason();
    }
    // After a failure the statement is ready again, its old bindings gone.
    insert.Bind(1, "b").Run();
    SqliteStatement read = db->Prepare("SELECT v FROM t WHERE k = ?1");
    ASSERT_TRUE(read.Bind(1, "b").Step());
    EXPECT_TRUE(read.IsNull(0));
}

TEST_F(SqliteSeamTest, ATransactionLeftWithoutCommitRollsBack) {
    try {
        // Declared inside the try block, so unwinding destroys it, and rolls back, before the
        // checks below run. The first insert succeeded, yet it must be gone too.
        SqliteTransaction write(*db);
        db->Exec("INSERT INTO t VALUES ('x', 1)");
        EXPECT_TRUE(db->InTransaction());
        db->Exec("INSERT INTO t VALUES ('x', 2)");  // throws: the key is taken
        write.Commit();
    } catch (const SqliteError&) {
    }
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(CountRows(*db), 0);

    {
        // The counterpart: after Commit, leaving the scope must not undo the row.
        SqliteTransaction write(*db);
        db->Exec("INSERT INTO t VALUES ('y', 1)");
        write.Commit();
    }
    EXPECT_EQ(CountRows(*db), 1);
}

TEST_F(SqliteSeamTest, StatementsAreReusedAndTextsAreCopied) {
    SqliteStatement insert = db->Prepare("INSERT INTO t (k, v) VALUES (?1, ?2)");
    for (int i = 0; i < 3; ++i) {
        std::string key = "key" + std::to_string(i);
        insert.Bind(1, key);
        key.assign("overwritten");  // the bound copy is what goes in
        // The values are 0.5, 1.5 and 2.5, which gives the sum of 4.5 below.
        insert.Bind(2, static_cast<double>(i) + 0.5).Run();
    }
    SqliteStatement read = db->Prepare("SELECT k, v FROM t ORDER BY k");
    std::string keys;
    double sum = 0;
    while (read.Step()) {
        keys += read.Text(0) + ",";
        sum += read.Real(1);
    }
    EXPECT_EQ(keys, "key0,key1,key2,");
    EXPECT_DOUBLE_EQ(sum, 4.5);
    // Stepped to the end it starts over.
    EXPECT_TRUE(read.Step());
    EXPECT_EQ(read.Text(0), "key0");
}

TEST(SqliteSeamFile, AFileThatIsNotADatabaseIsReportedAsCorrupt) {
    prefs_test::TempDir dir;
    const std::string path = dir.File("text.db");
    prefs_test::WriteFile(path, std::string(8192, 'z'));
    try {
        // SQLite can open a file without reading it, so the error may not come until the first
        // statement; both calls are therefore inside the try block.
        auto db = SqliteDatabase::OpenFile(path);
        db->Prepare("SELECT * FROM sqlite_master").Step();
        ADD_FAILURE() << "read a text file as a database";
    } catch (const SqliteError& error) {
        EXPECT_TRUE(error.IsCorrupt()) << error.what();
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
}

}  // namespace

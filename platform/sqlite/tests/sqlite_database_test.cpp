/*
 * Exercises the SQLite wrappers together on a real database file: error codes, transactions,
 * values, links and read-only access. The fixture opens a new database for every test, and set-up
 * calls use value(), which throws and so fails the test if one goes wrong.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sqlite/sqlite_database.h"
#include "platform/sqlite/sqlite_transaction.h"
#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

class SqliteLayer : public ::testing::Test {
protected:
    // Declared before db so that it is destroyed after it: the connection closes before the folder
    // goes.
    testing::ScratchDir dir;
    SqliteDatabase db = SqliteDatabase::open((dir / "test.sqlite").string()).value();

    std::int64_t count(const std::string& table) {
        auto statement = db.prepare("SELECT count(*) FROM " + table).value();
        // count(*) gives one row even for an empty table, so the first step must be true.
        EXPECT_TRUE(statement.step().value());
        return statement.integer(0);
    }
};

TEST_F(SqliteLayer, FailedPrepareCarriesSqlitesOwnCodeAndMessage) {
    auto missing = db.prepare("SELECT * FROM nowhere");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, SQLITE_ERROR);
    EXPECT_NE(missing.error().message.find("no such table: nowhere"), std::string::npos) << missing.error().message;

    // SQLite itself reports no error for blank text; this code comes from the check in prepare.
    auto empty = db.prepare("  ");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().code, SQLITE_ERROR);
}

TEST_F(SqliteLayer, FailedStepCarriesTheConstraintCode) {
    ASSERT_TRUE(db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v NOT NULL)"));
    auto insert = db.prepare("INSERT INTO t (v) VALUES (?)").value();
    // A default SqliteValue holds std::monostate, which is bound as NULL and breaks the NOT NULL
    // rule.
    const SqliteValue none[] = {SqliteValue{}};
    auto failed = insert.run(none);
    ASSERT_FALSE(failed);
    // The low byte is the primary code, whether or not the extended one is given: 1299 & 0xff is
    // 19, SQLITE_CONSTRAINT.
    EXPECT_EQ(failed.error().code & 0xff, SQLITE_CONSTRAINT);
    EXPECT_NE(failed.error().message.find("NOT NULL"), std::string::npos) << failed.error().message;
}

TEST_F(SqliteLayer, TransactionRollsBackUnlessCommitted) {
    ASSERT_TRUE(db.execute("CREATE TABLE t (v)"));
    {
        auto transaction = SqliteTransaction::begin(db).value();
        ASSERT_TRUE(db.execute("INSERT INTO t VALUES (1)"));
        EXPECT_FALSE(db.autocommit());
    }
    // Leaving the block destroyed the uncommitted transaction, which rolled back the insert.
    EXPECT_TRUE(db.autocommit());
    EXPECT_EQ(count("t"), 0);
    {
        auto transaction = SqliteTransaction::begin(db).value();
        ASSERT_TRUE(db.execute("INSERT INTO t VALUES (1)"));
        ASSERT_TRUE(transaction.commit());
    }
    EXPECT_EQ(count("t"), 1);
}

TEST_F(SqliteLayer, ValuesRoundTripAndAnEmptyBlobIsNotNull) {
    // The columns have no declared type, so the values are stored as bound, without conversion.
    ASSERT_TRUE(db.execute("CREATE TABLE t (i, r, s, b, n)"));
    const std::vector<SqliteValue> row = {std::int64_t{-7}, 2.5, std::string("a\0b", 3), std::vector<std::uint8_t>{},
                                          SqliteValue{}};
    ASSERT_TRUE(db.prepare("INSERT INTO t VALUES (?, ?, ?, ?, ?)").value().run(row));
    auto read = db.prepare("SELECT i, r, s, b, n FROM t").value();
    ASSERT_TRUE(read.step().value());
    EXPECT_EQ(read.integer(0), -7);
    EXPECT_EQ(read.real(1), 2.5);
    EXPECT_EQ(read.text(2), std::string("a\0b", 3));
    // Both this blob and the NULL in column 4 read as empty, so isNull is what tells them apart.
    EXPECT_FALSE(read.isNull(3));
    EXPECT_TRUE(read.blob(3).empty());
    EXPECT_TRUE(read.isNull(4));
    EXPECT_EQ(read.optionalText(4), std::nullopt);
    EXPECT_FALSE(read.step().value());
}

TEST_F(SqliteLayer, ALinkIsRefusedUnlessFollowingIsAsked) {
    std::filesystem::create_symlink(dir / "test.sqlite", dir / "link.sqlite");
    auto refused = SqliteDatabase::open((dir / "link.sqlite").string());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code & 0xff, SQLITE_CANTOPEN);
    // The same link opens once following is asked for, so the refusal above was due to the link
    // and not to the file.
    EXPECT_TRUE(SqliteDatabase::open((dir / "link.sqlite").string(), SqliteLinks::follow));
}

TEST_F(SqliteLayer, ReadOnlyUriCannotWrite) {
    // The table has to reach the main file before the reader opens it; otherwise the insert would
    // fail for a missing table instead of the read-only mode.
    ASSERT_TRUE(db.execute("CREATE TABLE t (v)"));
    // An immutable reader does not look at the write-ahead log.
    ASSERT_TRUE(db.execute("PRAGMA wal_checkpoint(TRUNCATE)"));
    auto reader = SqliteDatabase::openReadOnlyUri("file:" + (dir / "test.sqlite").string() + "?immutable=1").value();
    auto written = reader.execute("INSERT INTO t VALUES (1)");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code & 0xff, SQLITE_READONLY);
}

}  // namespace
}  // namespace kelvo::platform

/*
 * Tests the store through its public calls, which return futures: get hands over the result so
 * that an error can be examined, while await is used where the value is wanted at once. Where the
 * file itself matters, a RawDatabase opens a second connection to the same path. It checks what
 * was really written, plants rows that the store would not write, or holds a lock. Tests that need
 * a file make their own FileStore, so they share no rows.
 */
#include "KelvoKit/KelvoStore/library_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "KelvoKit/KelvoStore/tests/store_fixture.h"

namespace kelvo::kit {
namespace {

using testing::await;
using testing::FileStore;
using testing::photo;
using testing::RawDatabase;
using testing::signalsFor;

// In UTC this is already 04:30 on March 10, so a day key worked out in UTC instead of the store's
// calendar would give the wrong day and fail the tests.
constexpr Date kMarch9At2330NewYork{1'710'045'000};  // 2024-03-09T23:30:00-05:00

// Keeps the order of the records, so comparing the result checks the sorting as well as the
// contents.
std::vector<std::string> ids(const std::vector<AssetRecord>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.id);
    return out;
}

TEST(LibraryStoreTest, NewFileGetsTheSchemaOnceAndVersionOne) {
    FileStore s;
    RawDatabase raw(s.path);
    // SQLite itself adds an autoindex for each TEXT primary key: six tables give six of them,
    // which with the tables and assets_created make thirteen names.
    EXPECT_EQ(raw.column("SELECT name FROM sqlite_master ORDER BY name"),
              (std::vector<std::string>{"activity", "assets", "assets_created", "decisions", "meta", "receipts",
                                        "signals", "sqlite_autoindex_activity_1", "sqlite_autoindex_assets_1",
                                        "sqlite_autoindex_decisions_1", "sqlite_autoindex_meta_1",
                                        "sqlite_autoindex_receipts_1", "sqlite_autoindex_signals_1"}));
    EXPECT_EQ(raw.column("PRAGMA user_version"), std::vector<std::string>{"1"});
    // WAL mode is recorded in the database file, which is why a second connection can see what the
    // store chose.
    EXPECT_EQ(raw.column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});

    // Version 1 is taken as it is: a missing table is not made again, and the
    // operations on it fail with SQLite's error.
    raw.exec("DROP TABLE receipts");
    // The first store is closed before the file is opened again, so the second one starts from
    // what is on disk.
    s.store.reset();
    auto reopened = LibraryStore::open(s.path, testing::newYorkCalendar());
    ASSERT_TRUE(reopened);
    const auto failed = (*reopened)->totalFreedBytes().get();
    ASSERT_FALSE(failed);
    // Code 1 is SQLite's general error, so the message is what names the missing table.
    EXPECT_EQ(failed.error().code, 1);
    EXPECT_EQ(failed.error().message, "no such table: receipts");
    // One failed operation leaves the others on the same store working.
    EXPECT_EQ(await((*reopened)->assetCount()), 0);
}

TEST(LibraryStoreTest, OpenFailuresAndInMemoryStores) {
    // SQLite creates a missing file but not a missing folder, so this open has to fail. Its code,
    // SQLITE_CANTOPEN, is the 14 in the text below.
    const auto missingFolder = LibraryStore::open("/nonexistent-folder/x/photos.sqlite", testing::newYorkCalendar());
    ASSERT_FALSE(missingFolder);
    EXPECT_EQ(missingFolder.error().code, SQLITE_CANTOPEN);
    EXPECT_EQ(missingFolder.error().description(), "SQLite error 14: unable to open database file");

    auto memory = LibraryStore::open(std::nullopt, testing::newYorkCalendar()).value();
    EXPECT_EQ(await(memory->assetCount()), 0);
    await(memory->upsertAssets({photo("a")}));
    EXPECT_EQ(await(memory->assetCount()), 1);
    // A second in-memory store is a database of its own.
    EXPECT_EQ(await(LibraryStore::open(std::nullopt, testing::newYorkCalendar()).value()->assetCount()), 0);

    EXPECT_EQ((SQLiteError{5, "m"}.description()), "SQLite error 5: m");
}

TEST(LibraryStoreTest, AssetsReadBackInCreationOrderWithTheLaterDuplicateWinning) {
    FileStore s;
    AssetRecord video("v", MediaKind::video, Date{300.5}, 1'920, 1'080, 12.5, 9'000'000, false, true, true, true,
                      "burst-1");
    AssetRecord first = photo("dup", Date{100});
    // Has the same id as first but a later date. Date 100 would sort before the video at 300.5 and
    // 400 sorts after it, so the position as well as the flag shows which record won.
    AssetRecord second = photo("dup", Date{400});
    second.isFavorite = true;
    await(s.store->upsertAssets({video, first, photo("undated"), second}));

    const auto all = await(s.store->allAssets());
    // The undated photo leads because NULL sorts before numbers, followed by 300.5 and 400.
    EXPECT_EQ(ids(all), (std::vector<std::string>{"undated", "v", "dup"}));
    EXPECT_EQ(all[1], video);
    EXPECT_EQ(all[2], second);
    EXPECT_EQ(await(s.store->assetCount()), 3);

    // Rows the store did not write read as leniently as written down: an
    // unknown kind is a photo, a NULL id the empty text, any flag not 0 true.
    RawDatabase raw(s.path);
    // Breaks three expectations at once: a NULL id, a kind the store does not write and a
    // size_exact of 2.
    raw.exec("INSERT INTO assets VALUES (NULL, 'gif', 50, 1, 1, 0, 7, 2, 0, 0, 0, NULL)");
    // Date 50 puts the planted row second, after the undated photo and before the video.
    const AssetRecord odd = await(s.store->allAssets())[1];
    EXPECT_EQ(odd.id, "");
    EXPECT_EQ(odd.kind, MediaKind::photo);
    EXPECT_TRUE(odd.fileSizeIsExact);
}

TEST(LibraryStoreTest, ReplaceAndRemoveTouchOnlyWhatTheySay) {
    FileStore s;
    await(s.store->upsertAssets({photo("a"), photo("b")}));
    await(s.store->setDecision(DecisionRecord("a", Decision::keep, Date{1}, std::nullopt)));
    await(s.store->setDecision(DecisionRecord("b", Decision::keep, Date{1}, std::nullopt)));
    await(s.store->saveSignals({signalsFor("a"), signalsFor("b")}));

    // Replacing keeps decisions and signals of assets that are gone.
    await(s.store->replaceAllAssets({}));
    EXPECT_EQ(await(s.store->assetCount()), 0);
    EXPECT_EQ(await(s.store->decisions()).size(), 2u);
    // The assets are put back so that the removal below has a row for "a" in each of the three
    // tables.
    await(s.store->replaceAllAssets({photo("a"), photo("b")}));

    await(s.store->removeAssets({"a"}));
    EXPECT_EQ(ids(await(s.store->allAssets())), std::vector<std::string>{"b"});
    EXPECT_EQ(await(s.store->decisions()).count("a"), 0u);
    EXPECT_EQ(await(s.store->allSignals()).count("a"), 0u);
    // The rows of "b" show that the removal went by id and did not clear the tables.
    EXPECT_EQ(await(s.store->decisions()).count("b"), 1u);
    EXPECT_EQ(await(s.store->allSignals()).count("b"), 1u);
}

// Another connection holds the write lock: every batch that opens a
// transaction fails busy once the wait runs out, so the ones that succeed
// executed nothing.
TEST(LibraryStoreTest, EmptyBatchesExecuteNothing) {
    FileStore s;
    RawDatabase raw(s.path);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write, and
    // the store's batches could get through.
    raw.exec("BEGIN IMMEDIATE");
    EXPECT_TRUE(s.store->upsertAssets({}).get());
    EXPECT_TRUE(s.store->removeAssets({}).get());
    EXPECT_TRUE(s.store->clearDecisions({}).get());
    EXPECT_TRUE(s.store->saveSignals({}).get());
    // The counterpart of the empty batches: a single row is enough to run into the lock, which
    // proves that the lock was really held.
    const auto busy = s.store->upsertAssets({photo("a")}).get();
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().code, SQLITE_BUSY);
    // Once the lock is gone the same call succeeds, so the busy failure left nothing behind that
    // blocks later batches.
    raw.exec("ROLLBACK");
    EXPECT_TRUE(s.store->upsertAssets({photo("a")}).get());
}

TEST(LibraryStoreTest, AFailedBatchRollsBackAllItsRows) {
    FileStore s;
    RawDatabase raw(s.path);
    // ABORT undoes only the statement that raised it and keeps earlier ones of the same
    // transaction. The row "a" can therefore only disappear if the batch itself rolls back.
    raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON assets WHEN NEW.id = 'bad' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    await(s.store->upsertAssets({photo("old")}));

    // The good row comes first on purpose of the check: it has been inserted by the time "bad" is
    // refused.
    const auto failed = s.store->upsertAssets({photo("a"), photo("bad")}).get();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "refused");
    // Neither row of the failed batch is there, while the row of the earlier batch is.
    EXPECT_EQ(ids(await(s.store->allAssets())), std::vector<std::string>{"old"});

    // The replace deleted before its batch, so the table stays empty.
    EXPECT_FALSE(s.store->replaceAllAssets({photo("a"), photo("bad")}).get());
    EXPECT_EQ(await(s.store->assetCount()), 0);
    // The connection is still good.
    await(s.store->replaceAllAssets({photo("a")}));
    EXPECT_EQ(await(s.store->assetCount()), 1);
}

TEST(LibraryStoreTest, SignalsOfTheCurrentVersionWithPrintBlobs) {
    FileStore s;
    std::vector<float> print(128);
    // Gives values from -3.0 to 60.5 in steps of 0.5. A float holds them all exactly, so the
    // record read back can be compared for equality.
    for (std::size_t i = 0; i < print.size(); ++i) print[i] = static_cast<float>(i) * 0.5f - 3.0f;
    const ImageSignals current("cur", print, std::nullopt, true, 0.25f, 150.0, 2);
    // One record of the current version, one of version 1 that must not be read back, and one with
    // an empty print.
    await(s.store->saveSignals({current, signalsFor("old", {1.0f}, 1), signalsFor("empty", {})}));

    RawDatabase raw(s.path);
    // 128 floats of 4 bytes each make 512 bytes.
    EXPECT_EQ(raw.column("SELECT length(print) FROM signals WHERE asset_id = 'cur'"), std::vector<std::string>{"512"});
    // 1.0f, least significant byte first.
    EXPECT_EQ(raw.column("SELECT hex(print) FROM signals WHERE asset_id = 'old'"),
              std::vector<std::string>{"0000803F"});

    // Seven bytes are one whole float and three left over. The leftover bytes are dropped and the
    // float still reads as 1.0.
    raw.exec("INSERT INTO signals VALUES ('seven', x'0000803F010203', NULL, 0, NULL, 1, 2)");
    // x'' is an empty blob and not NULL, so it satisfies the NOT NULL of print. Only the id of
    // this row is NULL.
    raw.exec("INSERT INTO signals VALUES (NULL, x'', NULL, 0, NULL, 1, 2)");
    const auto all = await(s.store->allSignals());
    // The table holds five rows, of which "cur", "empty" and "seven" are read.
    EXPECT_EQ(all.size(), 3u);  // not version 1, not the NULL id
    EXPECT_EQ(all.at("cur"), current);
    EXPECT_EQ(all.at("seven").featurePrint, std::vector<float>{1.0f});
    EXPECT_TRUE(all.at("empty").featurePrint.empty());
}

TEST(LibraryStoreTest, DecisionsMarkTheirDayInTheStoreCalendar) {
    FileStore s;
    await(s.store->setDecision(DecisionRecord("a", Decision::unsure, kMarch9At2330NewYork, Date{2e9})));
    // 22:30 on the same New York evening. Both decisions mark the same day, so one row of activity
    // is expected from two calls.
    const Date anHourEarlier = kMarch9At2330NewYork.adding(-3600);
    await(s.store->setDecision(DecisionRecord("b", Decision::delete_, anHourEarlier, std::nullopt)));
    RawDatabase raw(s.path);
    EXPECT_EQ(raw.column("SELECT day FROM activity"), std::vector<std::string>{"2024-03-09"});

    // A later decision replaces the earlier one.
    await(s.store->setDecision(DecisionRecord("b", Decision::keep, Date{5}, std::nullopt)));
    // A decision text the store does not know, and below it a row without an id. Both are in the
    // table but neither reaches the map, so its size is 2 and not 4.
    raw.exec("INSERT INTO decisions VALUES ('c', 'maybe', 1, NULL)");
    raw.exec("INSERT INTO decisions VALUES (NULL, 'keep', 1, NULL)");
    auto decisions = await(s.store->decisions());
    EXPECT_EQ(decisions.size(), 2u);
    EXPECT_EQ(decisions.at("a"), DecisionRecord("a", Decision::unsure, kMarch9At2330NewYork, Date{2e9}));
    EXPECT_EQ(decisions.at("b"), DecisionRecord("b", Decision::keep, Date{5}, std::nullopt));

    // Clearing an id that has no decision must succeed.
    await(s.store->clearDecision("nobody"));
    await(s.store->clearDecision("a"));
    await(s.store->clearDecisions({"b", "c"}));
    EXPECT_TRUE(await(s.store->decisions()).empty());
}

TEST(LibraryStoreTest, ActivityDaysReadLeniently) {
    FileStore s;
    // The same moment is marked twice to show that the second call is no error.
    await(s.store->markActive(kMarch9At2330NewYork));
    await(s.store->markActive(kMarch9At2330NewYork));
    RawDatabase raw(s.path);
    // Four of these still read as days in spite of a short month, a stray letter, a doubled dash
    // or a plus sign. "2024-03" has no day and is dropped, so with the day marked above five dates
    // are expected.
    for (const char* day : {"2024-3-10", "2024-03", "x-2024-03-11", "2024--03-12", "+2024-03-13"}) {
        raw.exec(std::string("INSERT INTO activity VALUES ('") + day + "')");
    }
    const auto days = await(s.store->activityDays());
    const std::unordered_set<DateComponents> expected{
        {2024, 3, 9}, {2024, 3, 10}, {2024, 3, 11}, {2024, 3, 12}, {2024, 3, 13}};
    EXPECT_EQ(days, expected);
}

TEST(LibraryStoreTest, ReceiptsNewestFirstWithUpperCaseIds) {
    FileStore s;
    // With no receipts the sum must read as 0 and not fail on a NULL.
    EXPECT_EQ(await(s.store->totalFreedBytes()), 0);
    const DeletionReceipt older(UUID::random(), Date{100}, 2, 1'000, true);
    const DeletionReceipt newer(UUID::random(), Date{200}, 1, 500, false);
    // The older receipt is added first, so the order of insertion can't pass for newest first.
    await(s.store->addReceipt(older));
    await(s.store->addReceipt(newer));
    EXPECT_EQ(await(s.store->receipts()), (std::vector<DeletionReceipt>{newer, older}));
    EXPECT_EQ(await(s.store->totalFreedBytes()), 1'500);

    // Same id with other bytes. Had it replaced the stored receipt, the total would be 501 instead
    // of the 1500 expected below.
    DeletionReceipt again = older;
    again.bytes = 1;
    const auto duplicate = s.store->addReceipt(again).get();
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(duplicate.error().code, SQLITE_CONSTRAINT);
    EXPECT_EQ(await(s.store->totalFreedBytes()), 1'500);

    RawDatabase raw(s.path);
    EXPECT_EQ(raw.column("SELECT id FROM receipts WHERE date = 100"), std::vector<std::string>{older.id.uuidString()});
    // An id that is no UUID reads as a fresh one each time.
    raw.exec("INSERT INTO receipts VALUES ('not-a-uuid', 50, 1, 1, 1)");
    // Date 50 is the earliest of the three, so the planted receipt comes last and back() finds it.
    const UUID firstRead = await(s.store->receipts()).back().id;
    const UUID secondRead = await(s.store->receipts()).back().id;
    EXPECT_NE(firstRead, secondRead);
}

TEST(LibraryStoreTest, MetaEntries) {
    FileStore s;
    EXPECT_EQ(await(s.store->meta("token")), std::nullopt);
    // Deleting a key that was never set must succeed.
    await(s.store->setMeta("token", std::nullopt));
    await(s.store->setMeta("token", Bytes{1, 2, 3}));
    // The second value replaces the first instead of failing on the key.
    await(s.store->setMeta("token", Bytes{4}));
    EXPECT_EQ(await(s.store->meta("token")), (Bytes{4}));
    // The row is stored but reads back the same as an absent key.
    await(s.store->setMeta("empty", Bytes{}));
    EXPECT_EQ(await(s.store->meta("empty")), std::nullopt);
    await(s.store->setMeta("token", std::nullopt));
    EXPECT_EQ(await(s.store->meta("token")), std::nullopt);
}

// Many threads calling at once: every call runs, each to its end.
TEST(LibraryStoreTest, ConcurrentCallersLoseNoCall) {
    FileStore s;
    constexpr int kThreads = 8;
    constexpr int kCallsEach = 40;
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t) {
        callers.emplace_back([&, t] {
            for (int i = 0; i < kCallsEach; ++i) {
                // Thread and call number make each id unique, so a lost call shows up as a missing
                // row. The futures are dropped, which leaves the counts below as the only check.
                const std::string id = std::to_string(t) + "-" + std::to_string(i);
                (void)s.store->upsertAssets({photo(id)});
                (void)s.store->setDecision(DecisionRecord(id, Decision::keep, Date{1}, std::nullopt));
            }
        });
    }
    // Joining first makes sure that all calls have been handed to the store before the count is
    // asked for.
    for (auto& caller : callers) caller.join();
    // 8 threads with 40 calls each make 320 assets and as many decisions.
    EXPECT_EQ(await(s.store->assetCount()), kThreads * kCallsEach);
    EXPECT_EQ(await(s.store->decisions()).size(), static_cast<std::size_t>(kThreads * kCallsEach));

    // Calls queued when the store goes away still run.
    auto last = s.store->upsertAssets({photo("last")});
    s.store.reset();
    EXPECT_TRUE(last.get());
    // The 320 rows from the threads plus "last", counted through a fresh connection because the
    // store is gone.
    EXPECT_EQ(RawDatabase(s.path).column("SELECT COUNT(*) FROM assets"), std::vector<std::string>{"321"});
}

TEST(LibraryStoreTest, DefaultAndKelvoPaths) {
    const auto url = LibraryStore::defaultURL();
    ASSERT_TRUE(url);
    // XDG_DATA_HOME has to be set where the tests run: getenv gives a null pointer otherwise, from
    // which no path can be built.
    const std::filesystem::path dataHome = std::getenv("XDG_DATA_HOME");
    EXPECT_EQ(*url, dataHome / "library.sqlite");
    // The folder has to exist by now, because SQLite would not create it when opening the file.
    EXPECT_TRUE(std::filesystem::is_directory(url->parent_path()));
    EXPECT_EQ(*LibraryStore::kelvoStorePath(), dataHome / "Kelvo/photos.sqlite");
}

}  // namespace
}  // namespace kelvo::kit

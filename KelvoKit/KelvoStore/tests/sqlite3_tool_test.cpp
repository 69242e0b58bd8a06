// The store's file as the sqlite3 command-line tool sees it, and files the
// tool made as the store sees them.

#include <gtest/gtest.h>

#include <cstdio>

#include "KelvoKit/KelvoStore/store_sql.h"
#include "KelvoKit/KelvoStore/tests/store_fixture.h"

namespace kelvo::kit {
namespace {

using kelvo::testing::ScratchDir;
using testing::await;

// Runs the tool on `database` with `script` on its standard input and gives
// what it printed.
std::string sqliteTool(const std::string& database, const std::string& script) {
    // Counts across all calls in the process, so each script gets a file name of its own.
    static int serial = 0;
    const std::filesystem::path input = std::filesystem::path(database).parent_path() /
                                        ("script-" + std::to_string(++serial) + ".sql");
    // popen in read mode carries only the tool's output, so the script goes into a file that the
    // shell redirects to its input.
    kelvo::testing::write_file(input, script);
    // The single quotes keep a path with spaces in one piece for the shell.
    const std::string command = std::string(KELVO_SQLITE3_TOOL) + " '" + database + "' < '" + input.string() + "'";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // pclose waits for the tool to end and gives its exit status. EXPECT is used because ASSERT
    // can't be used in a function that returns a value.
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return output;
}

// Gives each test a scratch folder and a database path in it, which neither the tool nor the store
// has opened yet.
class SQLiteToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so a machine without the tool reports
        // skipped tests and not failed ones.
        if (!std::filesystem::exists(KELVO_SQLITE3_TOOL)) GTEST_SKIP() << "no sqlite3 tool at " << KELVO_SQLITE3_TOOL;
    }
    // Must stay declared before path, whose initializer uses it: members are initialized in the
    // order of their declaration.
    ScratchDir dir;
    std::string path = (dir / "photos.sqlite").string();
};

TEST_F(SQLiteToolTest, ANewStoreShowsItsSchemaVersionAndJournal) {
    const DeletionReceipt receipt(UUID::random(), Date{1'700'000'000.5}, 2, 4'096, true);
    {
        // The inner block closes the store before the tool opens the file. The receipt lives
        // outside it because its id is compared later.
        auto store = LibraryStore::open(path, testing::newYorkCalendar()).value();
        await(store->addReceipt(receipt));
    }
    // The filter leaves out the indexes SQLite makes for the primary keys, whose names start with
    // sqlite_.
    const std::string objects = sqliteTool(
        path, "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name;\n");
    EXPECT_EQ(objects,
              "table activity\ntable assets\nindex assets_created\ntable decisions\ntable meta\ntable receipts\n"
              "table signals\n");
    const std::string schema = sqliteTool(path, ".schema\n");
    // SQLite keeps the statement without its IF NOT EXISTS, so the text to look for differs from
    // the one in the script.
    EXPECT_NE(schema.find("CREATE TABLE assets (id TEXT PRIMARY KEY"), std::string::npos) << schema;
    EXPECT_EQ(sqliteTool(path, "PRAGMA user_version;\nPRAGMA journal_mode;\n"), "1\nwal\n");
    // typeof shows that the id was bound as text and not as a blob, which could look the same when
    // printed.
    EXPECT_EQ(sqliteTool(path, "SELECT typeof(id) || ' ' || id FROM receipts;\n"),
              "text " + receipt.id.uuidString() + "\n");

    // A second open creates and changes nothing.
    const std::string dumped = sqliteTool(path, ".dump\n");
    { auto again = LibraryStore::open(path, testing::newYorkCalendar()).value(); }
    // Comparing full dumps covers the rows as well as the schema, so the receipt must also have
    // survived the second open.
    EXPECT_EQ(sqliteTool(path, ".dump\n"), dumped);
}

TEST_F(SQLiteToolTest, AFileTheToolMadeFromTheSchemaScriptOpensAndReads) {
    // Running the store's own script keeps this test in step with the schema. The rows give a
    // value for each column in table order, so a new column needs one here too.
    sqliteTool(path, std::string(store_sql::kSchema) +
                         "INSERT INTO assets VALUES ('tool-made', 'video', 1700000000.25, 1920, 1080, 3.5, 4500000, "
                         "1, 0, 0, 0, 'b1');\n"
                         "INSERT INTO receipts VALUES ('123e4567-e89b-12d3-a456-426614174000', 5, 1, 10, 0);\n"
                         "INSERT INTO activity VALUES ('2024-03-09');\n");
    auto store = LibraryStore::open(path, testing::newYorkCalendar()).value();
    const auto assets = await(store->allAssets());
    ASSERT_EQ(assets.size(), 1u);
    // The fractions .25 and 3.5 are exact in binary, so the dates and durations can be compared
    // for equality.
    EXPECT_EQ(assets[0], AssetRecord("tool-made", MediaKind::video, Date{1'700'000'000.25}, 1'920, 1'080, 3.5,
                                     4'500'000, true, false, false, false, "b1"));
    // The id was inserted in lower case and comes back in upper case, so it was parsed and not
    // replaced by a random one.
    EXPECT_EQ(await(store->receipts()).at(0).id.uuidString(), "123E4567-E89B-12D3-A456-426614174000");
    EXPECT_EQ(await(store->activityDays()), (std::unordered_set<DateComponents>{{2024, 3, 9}}));
    store.reset();
    // The tool's file had no version; the store ran its script (adding nothing) and set it.
    EXPECT_EQ(sqliteTool(path, "PRAGMA user_version;\nPRAGMA journal_mode;\n"), "1\nwal\n");
}

}  // namespace
}  // namespace kelvo::kit

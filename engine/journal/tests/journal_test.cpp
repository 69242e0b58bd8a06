/*
 * Checks the journal by appending typed events or raw lines to its file, then comparing the file
 * text, the decoded events, the batch listing and the outcome of a restore. Events are tied
 * together by batch id: a trashed event opens a batch, and restored events written after it change
 * what the batch reports. The fixture gives each test its own scratch folder and a fixed clock, so
 * recorded times and ages are exact. Files matter as much as records, since an item is restorable
 * only while its trashed file exists and its original place is free.
 */
#include "engine/journal/journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <limits>
#include <thread>

#include "engine/fs/readable_lines.h"
#include "engine/base/strict_json.h"
#include "engine/tests/printers.h"
#include "engine/trash/system_trash.h"
#include "test-support/scratch_dir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::read_file;
using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

constexpr std::int64_t kNow = 1'800'000'000;

// The plan id is derived from the time, so a batch at 1 gets plan "p-1"; the skipped list is left
// empty.
TrashedEvent trashed(std::string id, std::int64_t at, std::vector<MovedItem> moved = {}) {
    return {std::move(id), "p-" + std::to_string(at), at, "app", std::move(moved), {}};
}

// Member order matters: the journal and the guard take their paths from dir, and the clock reads
// now through this on each call, so both must be declared before the journal.
class JournalTest : public ::testing::Test {
protected:
    ScratchDir dir;
    std::int64_t now = kNow;
    Journal journal{(dir / "journal.jsonl").string(), Clock{[this] { return now; }}};
    safety::Safety guard{(dir / "home").string()};
    trash::SystemTrash trasher;

    std::string text() { return read_file(journal.path()); }
    // Puts raw text at the end of the file, bypassing append, so a test can plant malformed
    // records. No line feed is added: a caller that leaves it out gets an unfinished last line.
    void add_line(std::string_view line) {
        std::string all = fs::exists(journal.path()) ? text() : "";
        write_file(journal.path(), all + std::string(line));
    }
    // A file in the scratch "Trash" standing for an item moved there.
    MovedItem in_trash(const std::string& name, std::uint64_t bytes = 4096) {
        // Only the trashed file is created; the original path is just a name until a test or a
        // restore puts something there. The byte count is what the record claims, not the size of
        // the file written here.
        const auto trashed_at = dir / "Trash" / "files" / name;
        write_file(trashed_at, "contents of " + name);
        return {(dir / "home" / "place" / name).string(), trashed_at.string(), bytes};
    }
};

TEST_F(JournalTest, LinesAreCompactWithTheirKeysInOrder) {
    // Covers a negative time and a quotation mark in the source, which must come out escaped.
    ASSERT_TRUE(journal.append(TrashedEvent{"b1", "p1", -5, "mcp:Agent \"x\"", {{"/a", "/T/a", 10}}, {{"/s", "it no longer exists"}}}));
    ASSERT_TRUE(journal.append(RestoredEvent{"b1", 7, {"/a"}, {{"/c", "It's no longer in the Trash"}}}));
    // Empty lists are still written, as [], so a record has the same keys whatever happened.
    ASSERT_TRUE(journal.append(RestoredEvent{"b1", 8, {}, {}}));
    EXPECT_EQ(text(),
              "{\"event\":\"trashed\",\"batch_id\":\"b1\",\"plan_id\":\"p1\",\"at\":-5,\"source\":\"mcp:Agent \\\"x\\\"\","
              "\"moved\":[{\"original\":\"/a\",\"trashed\":\"/T/a\",\"bytes\":10}],"
              "\"skipped\":[{\"path\":\"/s\",\"reason\":\"it no longer exists\"}]}\n"
              "{\"event\":\"restored\",\"batch_id\":\"b1\",\"at\":7,\"restored\":[\"/a\"],"
              "\"failed\":[{\"path\":\"/c\",\"reason\":\"It's no longer in the Trash\"}]}\n"
              "{\"event\":\"restored\",\"batch_id\":\"b1\",\"at\":8,\"restored\":[],\"failed\":[]}\n");
    struct stat st {};
    ASSERT_EQ(::stat(journal.path().c_str(), &st), 0);
    // The mask can only be read by setting it: umask returns the one in force when the file was
    // created and leaves 022 in its place. With an old mask of 022 the expected mode is 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~static_cast<unsigned>(::umask(022)));
}

TEST_F(JournalTest, PathsThatAreNotUtf8AreEscapedAndReadBackByteForByte) {
    const TrashedEvent moved{"b1", "p1", 1, "app", {{"/h/bad\xFF\xFEname", "/T/files/bad\xFF\xFEname", 3}},
                             {{"/h/.cache/weird\xFF" "cache", "it no longer exists"}}};
    // C3 opens a two-byte character that never comes, so this lone byte is escaped as well.
    const RestoredEvent back{"b1", 2, {"/h/bad\xFF\xFEname"}, {{"/h/x\xC3", "It's no longer in the Trash"}}};
    ASSERT_TRUE(journal.append(moved));
    ASSERT_TRUE(journal.append(back));
    EXPECT_EQ(text(),
              "{\"event\":\"trashed\",\"batch_id\":\"b1\",\"plan_id\":\"p1\",\"at\":1,\"source\":\"app\","
              "\"moved\":[{\"original\":\"/h/bad\\u0000ff\\u0000fename\",\"trashed\":\"/T/files/bad\\u0000ff\\u0000fename\","
              "\"bytes\":3}],\"skipped\":[{\"path\":\"/h/.cache/weird\\u0000ffcache\",\"reason\":\"it no longer exists\"}]}\n"
              "{\"event\":\"restored\",\"batch_id\":\"b1\",\"at\":2,\"restored\":[\"/h/bad\\u0000ff\\u0000fename\"],"
              "\"failed\":[{\"path\":\"/h/x\\u0000c3\",\"reason\":\"It's no longer in the Trash\"}]}\n");
    EXPECT_EQ(journal.events(), (std::vector<Event>{moved, back}));
}

TEST_F(JournalTest, AnInvalidUtf8TextWritesNothing) {
    auto event = trashed("b", 1, {{"/a", "/T", 1}});
    // The source gets no escaping of the kind paths get, so a bad byte here fails the append, and
    // it must fail before the file is created.
    event.source = "mcp:bad\xFF";
    const auto result = journal.append(event);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "path contains invalid UTF-8 characters");
    EXPECT_FALSE(fs::exists(journal.path()));
}

TEST_F(JournalTest, ReadingSkipsBadLinesAndStopsAtUnreadableOnes) {
    // Accepted although the keys are out of order, one is unknown and the line ends in CR LF.
    add_line("{\"at\":1,\"event\":\"trashed\",\"batch_id\":\"a\",\"plan_id\":\"p\",\"source\":\"s\",\"moved\":[],\"skipped\":[],\"extra\":[1]}\r\n");
    add_line("{}\n");
    add_line("not json\n");
    add_line("\n");
    // The lines from here to the nested repeat below are well-formed JSON that must still be
    // refused: a repeated key, a fractional time, a negative size, a time of 2^63 (one past the
    // signed 64-bit maximum), an unknown event, and a repeated key inside a moved item.
    add_line("{\"event\":\"trashed\",\"batch_id\":\"dup\",\"batch_id\":\"dup\",\"plan_id\":\"p\",\"at\":1,\"source\":\"s\",\"moved\":[],\"skipped\":[]}\n");
    add_line("{\"event\":\"trashed\",\"batch_id\":\"f\",\"plan_id\":\"p\",\"at\":1.5,\"source\":\"s\",\"moved\":[],\"skipped\":[]}\n");
    add_line("{\"event\":\"trashed\",\"batch_id\":\"n\",\"plan_id\":\"p\",\"at\":1,\"source\":\"s\",\"moved\":[{\"original\":\"/a\",\"trashed\":\"/b\",\"bytes\":-1}],\"skipped\":[]}\n");
    add_line("{\"event\":\"trashed\",\"batch_id\":\"big\",\"plan_id\":\"p\",\"at\":9223372036854775808,\"source\":\"s\",\"moved\":[],\"skipped\":[]}\n");
    add_line("{\"event\":\"deleted\",\"batch_id\":\"x\"}\n");
    add_line("{\"event\":\"trashed\",\"batch_id\":\"m\",\"plan_id\":\"p\",\"at\":1,\"source\":\"s\",\"moved\":[{\"original\":\"/a\",\"original\":\"/b\",\"trashed\":\"/c\",\"bytes\":1}],\"skipped\":[]}\n");
    add_line("{\"meta\":{\"at\":1,\"at\":2},\"event\":\"restored\",\"batch_id\":\"a\",\"at\":1,\"restored\":[],\"failed\":[]}\n");
    add_line(" {\"event\":\"restored\",\"batch_id\":\"a\",\"at\":2,\"restored\":[],\"failed\":[]} \n");
    add_line("\xFF\xFE\n");
    add_line("{\"event\":\"restored\",\"batch_id\":\"after\",\"at\":3,\"restored\":[],\"failed\":[]}");
    const auto events = journal.events();
    // Of the fourteen lines added, the first, the one with the "meta" value and the one padded
    // with spaces count. The last record, which follows bytes that are not UTF-8 and has no line
    // feed, is not among them.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(std::get<TrashedEvent>(events[0]).batch_id, "a");
    EXPECT_EQ(std::get<RestoredEvent>(events[1]).at, 1);  // a repeated key in an ignored value does not count
    EXPECT_EQ(std::get<RestoredEvent>(events[2]).at, 2);
}

// Nesting past what any record has makes a line unreadable: a line of
// millions of "[" once cost seconds and a gigabyte. The lines around it read.
TEST_F(JournalTest, LinesNestedDeeperThanAnyRecordAreSkipped) {
    // Left without its closing brace so that each line below can add a field before closing it.
    const std::string record = "{\"event\":\"restored\",\"batch_id\":\"b\",\"at\":1,\"restored\":[],\"failed\":[]";
    // The record itself is the first level.
    const std::size_t inner = json::kMaxNesting - 1;
    // One level too deep: the record plus inner + 1 arrays makes kMaxNesting + 1.
    add_line(record + ",\"extra\":" + std::string(inner + 1, '[') + std::string(inner + 1, ']') + "}\n");
    add_line(record + ",\"extra\":\"" + std::string(100, '[') + "\"}\n");  // brackets in a string do not nest
    // Exactly at the limit: the record plus inner arrays makes kMaxNesting, which must still read.
    add_line(record + ",\"extra\":" + std::string(inner, '[') + std::string(inner, ']') + "}\n");
    add_line(std::string(5'000'000, '[') + "\n");
    add_line(record + "}\n");
    // The brackets in a string, the line at the limit and the plain record count; the other two
    // are skipped.
    EXPECT_EQ(journal.events().size(), 3u);
}

// A line of a hundred megabytes (a plan of a few hundred thousand items
// writes tens) is read in one pass: searching the whole pending line after
// every read made it quadratic, a minute for this line.
TEST_F(JournalTest, AVeryLongLineIsReadInOnePass) {
    // The long line holds 134,217,728 bytes and is no record, so the test calls the line reader
    // directly instead of going through events.
    add_line(std::string(128u << 20, 'x') + "\nlast\n");
    // Read again from its start on each arrival, the line would hold the test
    // past ctest's time limit.
    const auto lines = readable_lines(journal.path());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 128u << 20);
    EXPECT_EQ(lines[1], "last");
}

TEST_F(JournalTest, NoFileIsAnEmptyHistory) {
    EXPECT_TRUE(journal.events().empty());
    EXPECT_TRUE(journal.batches().empty());
}

TEST_F(JournalTest, ATornLastLineDoesNotSwallowTheNextAppend) {
    // Both batches carry the same time, so their order in the listing has to come from their order
    // in the file.
    ASSERT_TRUE(journal.append(trashed("first", kNow)));
    add_line("{\"event\":\"trashed\",\"batch_id\":\"to");  // a crash mid-append
    ASSERT_TRUE(journal.append(trashed("second", kNow)));
    const auto listed = journal.batches();
    // If the append had simply carried on from the torn text, "second" would be buried in a line
    // that does not parse and only one batch would be listed.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].batch_id, "second");
    EXPECT_EQ(listed[1].batch_id, "first");
}

TEST_F(JournalTest, ATearThroughACharacterDoesNotHideLaterRecords) {
    ASSERT_TRUE(journal.append(trashed("first", kNow)));
    // Unlike the tear above, this one leaves bytes that are not valid UTF-8, since C3 lacks the A9
    // that completes the character.
    add_line("{\"event\":\"trashed\",\"source\":\"caf\xC3");  // cut inside "é"
    ASSERT_TRUE(journal.append(trashed("second", kNow)));
    const auto listed = journal.batches();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].batch_id, "second");
}

TEST_F(JournalTest, ConcurrentAppendsAllReadBack) {
    constexpr int kThreads = 4, kEach = 150;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing t while the
        // writers run.
        writers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Long lines of multi-byte characters, so any interleaving would show.
                const std::string path = "/caf\xC3\xA9/" + std::string(2000, 'x') + "\xE2\x82\xAC" + std::to_string(t * kEach + i);
                // A failed assertion ends only this writer's lambda, and the count after the joins
                // then falls short of 600. The batch id is shared by all records, so events are
                // counted and not batches.
                ASSERT_TRUE(journal.append(trashed("b", kNow, {{path, path, 1}})));
            }
        });
    }
    for (auto& w : writers) w.join();
    EXPECT_EQ(journal.events().size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST_F(JournalTest, BatchesAreNewestWrittenFirstWithinThirtyDays) {
    // The limit is inclusive: a batch exactly kHistorySeconds old is listed, and one a second
    // older is not.
    ASSERT_TRUE(journal.append(trashed("old", kNow - kHistorySeconds - 1)));
    ASSERT_TRUE(journal.append(trashed("edge", kNow - kHistorySeconds)));
    ASSERT_TRUE(journal.append(trashed("later-in-file-but-earlier-clock", kNow - 100)));
    // A restored event whose batch was never recorded must not create an entry in the listing.
    ASSERT_TRUE(journal.append(RestoredEvent{"unknown", kNow, {"/x"}, {}}));
    const auto listed = journal.batches();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].batch_id, "later-in-file-but-earlier-clock");
    EXPECT_EQ(listed[1].batch_id, "edge");
    EXPECT_EQ(listed[1].bytes, 0u);
    EXPECT_EQ(listed[1].restorable, 0u);
    // A batch too old to be listed cannot be restored by its id either; it is reported as if it
    // did not exist.
    const auto old = journal.restore(trasher, guard, "old");
    ASSERT_FALSE(old);
    EXPECT_EQ(old.error().message, "no such batch");
    EXPECT_EQ(old.error().kind, IoErrorKind::NotFound);
}

TEST_F(JournalTest, BatchSizesSaturateInsteadOfWrapping) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // Plain unsigned addition would wrap here: the maximum plus 2 gives 1.
    ASSERT_TRUE(journal.append(trashed("big", kNow, {{"/a", "/T/a", kMax}, {"/b", "/T/b", 2}})));
    EXPECT_EQ(journal.batches()[0].bytes, kMax);
}

TEST_F(JournalTest, ARestoredEventBeforeItsBatchPlaysNoPart) {
    const MovedItem item = in_trash("a");
    // The order in the file decides, not the times, which are equal. The restored event comes
    // before the batch, so the item still counts as waiting in the Trash.
    ASSERT_TRUE(journal.append(RestoredEvent{"b", kNow, {item.original}, {}}));
    ASSERT_TRUE(journal.append(trashed("b", kNow, {item})));
    const auto listed = journal.batches();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0].restored.empty());
    EXPECT_EQ(listed[0].restorable, 1u);
}

TEST_F(JournalTest, RestorePutsItemsBackAndReportsEachFailure) {
    const MovedItem back = in_trash("back", 100);
    const MovedItem gone = in_trash("gone", 10);
    const MovedItem taken = in_trash("taken", 1);
    // Three items, three outcomes: one can go back, one has lost its trashed file, and one has its
    // original place taken.
    fs::remove(gone.trashed);
    write_file(taken.original, "something new");
    ASSERT_TRUE(journal.append(trashed("b", kNow, {back, gone, taken})));

    auto listed = journal.batches();
    // The size is the recorded sum, 100 + 10 + 1, whatever has happened to the files since; only
    // restorable looks at the disk.
    EXPECT_EQ(listed[0].bytes, 111u);
    EXPECT_EQ(listed[0].restorable, 1u);

    // This also deletes the file occupying the third item's place, so it is written again to keep
    // the conflict.
    fs::remove_all(dir / "home");  // the parent folders went away too
    write_file(taken.original, "something new");
    const auto outcome = journal.restore(trasher, guard, "b");
    ASSERT_TRUE(outcome) << outcome.error().message;
    EXPECT_EQ(outcome->restored, std::vector<std::string>{back.original});
    // Failures are listed in the order of the batch's items.
    EXPECT_EQ(outcome->failed, (std::vector<SkippedItem>{{gone.original, "It's no longer in the Trash"},
                                                          {taken.original, "Something new is in its place"}}));
    EXPECT_EQ(read_file(back.original), "contents of back");
    EXPECT_EQ(read_file(taken.original), "something new");
    EXPECT_TRUE(fs::exists(taken.trashed));

    // The second put-back passes over what the first brought back.
    const auto again = journal.restore(trasher, guard, "b");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->restored.empty());
    // The two failures are tried and reported again, while the item already restored appears in
    // neither list.
    EXPECT_EQ(again->failed.size(), 2u);
    listed = journal.batches();
    EXPECT_EQ(listed[0].restored, std::vector<std::string>{back.original});
    EXPECT_EQ(listed[0].restorable, 0u);
}

TEST_F(JournalTest, ADanglingLinkAtTheOriginalPlaceCountsAsTaken) {
    const MovedItem item = in_trash("link-place");
    fs::create_directories(fs::path(item.original).parent_path());
    // A check that follows links would see nothing here, because the target does not exist. The
    // place must count as taken all the same, and the link must survive the restore.
    fs::create_symlink(dir / "nowhere", item.original);
    ASSERT_TRUE(journal.append(trashed("b", kNow, {item})));
    EXPECT_EQ(journal.batches()[0].restorable, 0u);
    const auto outcome = journal.restore(trasher, guard, "b");
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->failed, (std::vector<SkippedItem>{{item.original, "Something new is in its place"}}));
    EXPECT_TRUE(fs::is_symlink(item.original));
}

TEST_F(JournalTest, ALinkInTheTrashWhoseTargetIsGoneIsNotRestorable) {
    MovedItem item{(dir / "home" / "l").string(), (dir / "Trash" / "files" / "l").string(), 0};
    fs::create_directories(dir / "Trash" / "files");
    // The opposite rule holds on the Trash side: the link itself is there, but with its target
    // gone the item counts as missing. Nothing is at the original place, so this alone decides the
    // result.
    fs::create_symlink(dir / "missing-target", item.trashed);
    ASSERT_TRUE(journal.append(trashed("b", kNow, {item})));
    EXPECT_EQ(journal.batches()[0].restorable, 0u);
    EXPECT_EQ(journal.restore(trasher, guard, "b")->failed, (std::vector<SkippedItem>{{item.original, "It's no longer in the Trash"}}));
}

TEST_F(JournalTest, RestoringOnlyListedPathsStillRecordsTheCall) {
    const MovedItem a = in_trash("a");
    const MovedItem b = in_trash("b");
    ASSERT_TRUE(journal.append(trashed("batch", kNow, {a, b})));

    // An empty list selects nothing, unlike leaving the argument out, which tries the whole batch.
    const auto none = journal.restore(trasher, guard, "batch", std::vector<std::string>{});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->restored.empty() && none->failed.empty());
    // The trailing slash must not stop the path from matching the recorded original.
    const auto only_b = journal.restore(trasher, guard, "batch", std::vector<std::string>{b.original + "/"});
    ASSERT_TRUE(only_b);
    EXPECT_EQ(only_b->restored, std::vector<std::string>{b.original});
    EXPECT_TRUE(fs::exists(a.trashed));

    const auto events = journal.events();
    // One trashed event and one restored event for each call, including the call that moved
    // nothing.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(std::get<RestoredEvent>(events[1]), (RestoredEvent{"batch", kNow, {}, {}}));
    EXPECT_EQ(std::get<RestoredEvent>(events[2]).restored, std::vector<std::string>{b.original});
}

}  // namespace
}  // namespace kelvo

/*
 * Pins the behaviour of the swipe queue and of the rule that picks items to file into an album.
 * The session tests drive decide, undo and removeUpcoming on short queues and check position,
 * history and tally after each stage. The filing tests feed the rule records that each fail one
 * filter, then check that a FilingSession survives encoding and that incomplete or mistyped coded
 * forms are refused.
 */
#include <gtest/gtest.h>

#include "KelvoKit/KelvoCore/filing_rule.h"
#include "KelvoKit/KelvoCore/swipe_session.h"

namespace kelvo::kit {
namespace {

// Records share one creation date unless a test passes its own, so tests tell them apart by id;
// nullopt makes an undated record.
AssetRecord record(std::string id, std::optional<Date> created = Date{1'000}, bool screenshot = false) {
    return AssetRecord(std::move(id), MediaKind::photo, created, 10, 10, 0, 100, true, false, screenshot, false,
                       std::nullopt);
}

std::vector<std::string> ids(std::span<const AssetRecord> records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.id);
    return out;
}

using V = std::vector<std::string>;
constexpr Date kT{1'700'000'000};

TEST(SwipeSessionTest, EmptyQueueIsFinishedAtOnce) {
    SwipeSession session({});
    EXPECT_TRUE(session.isFinished());
    EXPECT_FALSE(session.current());
    EXPECT_EQ(session.remaining(), 0);
    EXPECT_TRUE(session.upcoming(3).empty());
    // Deciding on a finished session yields no event and must leave the tally at zero, which the
    // last check confirms.
    EXPECT_FALSE(session.decide(Decision::keep, std::nullopt, kT));
    EXPECT_FALSE(session.undo());
    EXPECT_EQ(session.tally(), (SwipeSession::Tally{0, 0, 0}));
}

TEST(SwipeSessionTest, JudgeEverythingThenUndoNewestFirst) {
    SwipeSession session({record("a"), record("b"), record("c")});
    // The current record is not part of upcoming: "a" is being judged, so asking for five gives
    // only "b" and "c".
    EXPECT_EQ(ids(session.upcoming(5)), (V{"b", "c"}));
    EXPECT_TRUE(session.upcoming(0).empty());

    const DecisionRecord earlier("a", Decision::delete_, Date{5}, std::nullopt);
    const auto first = session.decide(Decision::keep, earlier, kT);
    ASSERT_TRUE(first);
    // The event carries the previous decision exactly as the caller passed it in, next to the new
    // one. A keep has no resurfacing time.
    EXPECT_EQ(*first, SwipeEvent("a", earlier, DecisionRecord("a", Decision::keep, kT, std::nullopt)));
    const auto second = session.decide(Decision::unsure, std::nullopt, kT);
    // An unsure decision comes back after 14 days: 14 * 86,400 = 1,209,600 seconds after kT, that
    // is 1,701,209,600.
    EXPECT_EQ(second->new_.resurfaceAt, kT.adding(14 * 86'400));
    EXPECT_EQ(second->previous, std::nullopt);
    session.decide(Decision::delete_, std::nullopt, kT);

    EXPECT_EQ(session.position(), 3);
    EXPECT_TRUE(session.isFinished());
    EXPECT_EQ(session.remaining(), 0);
    EXPECT_EQ(session.history().size(), 3u);
    EXPECT_EQ(session.tally(), (SwipeSession::Tally{1, 1, 1}));
    EXPECT_FALSE(session.decide(Decision::keep, std::nullopt, kT));

    EXPECT_EQ(session.undo()->assetID, "c");
    EXPECT_EQ(session.current()->id, "c");
    EXPECT_EQ(session.remaining(), 1);
    EXPECT_EQ(session.undo()->assetID, "b");
    EXPECT_EQ(session.undo(), first);  // carries the previous decision back to the caller
    EXPECT_FALSE(session.undo());
    EXPECT_EQ(session.position(), 0);
}

TEST(SwipeSessionTest, TallyAfterUndo) {
    SwipeSession session({record("a"), record("b"), record("c"), record("d")});
    for (Decision d : {Decision::keep, Decision::unsure, Decision::keep}) session.decide(d, std::nullopt, kT);
    session.undo();
    // Undo takes back the second keep, so one keep and one unsure remain; the middle count, for
    // deletions, stays 0.
    EXPECT_EQ(session.tally(), (SwipeSession::Tally{1, 0, 1}));
}

TEST(SwipeSessionTest, RemoveUpcomingKeepsJudgedRecords) {
    SwipeSession session({record("a"), record("b"), record("c"), record("d")});
    session.decide(Decision::keep, std::nullopt, kT);
    // "a" lies before the position and has been judged, so naming it removes nothing.
    session.removeUpcoming({"a"});
    EXPECT_EQ(ids(session.queue()), (V{"a", "b", "c", "d"}));
    session.removeUpcoming({"b", "d"});
    EXPECT_EQ(ids(session.queue()), (V{"a", "c"}));
    // Both removed records lay behind the position, so it stays 1 and now points at "c", which
    // moved up into the place of "b".
    EXPECT_EQ(session.position(), 1);
    EXPECT_EQ(session.current()->id, "c");
    session.decide(Decision::keep, std::nullopt, kT);
    session.removeUpcoming({"a", "c"});  // finished: nothing changes
    EXPECT_EQ(ids(session.queue()), (V{"a", "c"}));
}

TEST(FilingRuleTest, FiltersInOrderAndSortsOldestFirst) {
    const FilingSession session("album", "Trip", kT, {"handled"});
    const std::vector<AssetRecord> records{
        record("late", kT.adding(50)),
        record("before", kT.adding(-1)),
        record("exact", kT),
        record("undated", std::nullopt),
        record("shot", kT.adding(10), true),
        record("handled", kT.adding(10)),
        record("in-album", kT.adding(10)),
        record("tie-first", kT.adding(20)),
        record("tie-second", kT.adding(20)),
    };
    // "exact" passes because the session's start itself counts, while "before" misses it by one
    // second. The undated record, the screenshot, the handled one and the album member drop out.
    // The two ties at +20 keep their input order, and "late" at +50 comes last.
    EXPECT_EQ(FilingRule::itemsToFile(records, session, {"in-album"}), (V{"exact", "tie-first", "tie-second", "late"}));
    const FilingSession fresh("album", "Trip", kT, {});
    // The same two ids pass once neither set names them, so it was the sets that excluded them
    // above.
    EXPECT_EQ(FilingRule::itemsToFile({record("handled", kT), record("in-album", kT)}, fresh, {}),
              (V{"handled", "in-album"}));
    EXPECT_TRUE(FilingRule::itemsToFile({}, session, {}).empty());
}

TEST(FilingSessionTest, CountsEqualityAndCodedForm) {
    FilingSession a("album", "Trip", kT, {});
    EXPECT_EQ(a.filedCount(), 0);
    a.handled.insert("x");
    a.handled.insert("y");
    a.handled.insert("x");
    // Three inserts count as two, since handled holds each id once.
    EXPECT_EQ(a.filedCount(), 2);
    FilingSession b("album", "Trip", kT, {});
    b.handled.insert("y");
    b.handled.insert("x");
    EXPECT_EQ(a, b);

    EXPECT_EQ(decode<FilingSession>(encode(a)), a);
    CodedForm duplicated = encode(a);
    duplicated["handled"].push_back("x");
    // A repeated id in the coded list collapses on decoding instead of making the form invalid.
    EXPECT_EQ(decode<FilingSession>(duplicated), a);
    for (const char* key : {"albumID", "albumTitle", "since", "handled"}) {
        CodedForm missing = encode(a);
        missing.erase(key);
        EXPECT_FALSE(decode<FilingSession>(missing)) << key;
    }
    CodedForm wrong = encode(a);
    wrong["handled"] = "x";
    // A plain string where the list belongs makes decoding fail; it is not read as a list of one.
    EXPECT_FALSE(decode<FilingSession>(wrong));
}

}  // namespace
}  // namespace kelvo::kit

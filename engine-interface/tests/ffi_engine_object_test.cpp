// The engine object's operations behind the boundary: the kept storage map
// and its queries, the loaded rules, the path guard and the quarantine's
// edges, with paths that are not UTF-8.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "engine-interface/ffi/kelvo_engine.h"
#include "engine-interface/ffi/record_builders.h"
#include "test-support/eicar.h"
#include "engine-interface/tests/slow_tree.h"
#include "platform/app_support.h"
#include "test-support/fixture_tree.h"
#include "test-support/scratch_dir.h"

namespace kelvo::ffi {
namespace {

using kelvo::testing::ScratchDir;
using kelvo::testing::write_file;

// Drives a KelvoEngine directly through its C++ methods and checks what it keeps between calls.
// SetUp opens a new engine for each fixture test, so a test starts with no map and no rules.
// Within a test the order of calls matters: scan_storage fills the tree that the map queries read,
// load_malware_rules must succeed before scan_malware, and make_plan gives the id that
// confirm_and_execute uses up. The two observers feed scan progress back into a test, and one test
// without the fixture checks record building alone.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

class FfiEngineObject : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = KelvoEngine::open(home_, platform::kelvo_data_dir().value());
        // The assertion has to come before the move, because an engine can only be taken out of a
        // result that holds one.
        ASSERT_TRUE(opened) << opened.error().message;
        engine_ = std::move(*opened);
    }

    // HOME must be set before the fixture is built, since a std::string cannot be made from a null
    // pointer.
    const std::string home_ = std::getenv("HOME");
    std::unique_ptr<KelvoEngine> engine_;
};

TEST_F(FfiEngineObject, MapQueriesBeforeAnyWalkAnswerNothing) {
    // Id 0 is the root of a walked tree, so even the lowest id has to be absent here.
    EXPECT_FALSE(engine_->map_node(0));
    EXPECT_TRUE(engine_->map_children(0).empty());
    EXPECT_TRUE(engine_->map_largest_files(100, 0).empty());
}

TEST_F(FfiEngineObject, MapNodesCarryIdsParentsNamesAndPaths) {
    ScratchDir dir;
    // The sizes lie far apart (2 MiB, 64 KiB, 100 bytes), so the largest-first order of the root's
    // children is fixed.
    kelvo::testing::build_fixture_tree(dir.path(), {
                                                       kelvo::testing::file("big.bin", 2 << 20),
                                                       kelvo::testing::file("Tool.app/Contents/MacOS/tool", 64 * 1024),
                                                       kelvo::testing::file("docs/note.txt", 100),
                                                   });
    const auto summary = engine_->scan_storage(dir.str(), nullptr);
    ASSERT_TRUE(summary) << summary.error().message;
    EXPECT_EQ(summary->root, dir.str());
    // The count includes the file inside Tool.app, although the map does not open the package.
    EXPECT_EQ(summary->files, 3u);
    EXPECT_FALSE(summary->cancelled);

    const auto root = engine_->map_node(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->id, 0u);
    EXPECT_FALSE(root->parent);
    // The root has no parent to be named within, so its name is the whole path; a child's name is
    // just its last component.
    EXPECT_EQ(root->name, dir.str());
    EXPECT_EQ(root->path, dir.str());
    EXPECT_EQ(root->bytes, summary->bytes);
    EXPECT_EQ(root->kind, MapNodeKind::Folder);

    const auto children = engine_->map_children(0);
    ASSERT_EQ(children.size(), root->child_count);
    ASSERT_EQ(children.size(), 3u);  // the big file, the package, the folder; largest first
    EXPECT_EQ(children[0].name, "big.bin");
    EXPECT_EQ(children[0].path, dir.str() + "/big.bin");
    EXPECT_EQ(children[0].parent, 0u);
    EXPECT_EQ(children[0].kind, MapNodeKind::File);
    EXPECT_EQ(children[0].child_count, 0u);
    EXPECT_TRUE(engine_->map_children(children[0].id).empty());
    const MapNode& package = children[1];
    EXPECT_EQ(package.kind, MapNodeKind::Package);
    // A package is a leaf in the map: it reports no children, yet its file count still covers what
    // it holds.
    EXPECT_EQ(package.child_count, 0u);
    EXPECT_EQ(package.files, 1u);

    // The lower limit is 1 MiB, which leaves out the 64 KiB tool and the 100-byte note; only
    // big.bin is left, though ten were allowed.
    const auto largest = engine_->map_largest_files(10, 1 << 20);
    ASSERT_EQ(largest.size(), 1u);
    EXPECT_EQ(largest[0], children[0]);

    // With 3 children this is id 13. The fixture has eight files and folders at most, root and
    // package contents included, so no node can have it.
    const std::uint32_t past_end = static_cast<std::uint32_t>(children.size()) + 10;
    EXPECT_FALSE(engine_->map_node(past_end));
    EXPECT_TRUE(engine_->map_children(past_end).empty());
}

TEST_F(FfiEngineObject, AFailedWalkKeepsTheEarlierMapAndALaterWalkReplacesIt) {
    ScratchDir first, second;
    // The file sits in a folder so that id 1 exists. The last check of this test shows that a tree
    // holding just the one-byte `b` has no node 1, so a file that small gets no node of its own.
    write_file(first / "a/one", "1");
    write_file(second / "b", "2");
    ASSERT_TRUE(engine_->scan_storage(first.str(), nullptr));
    const auto node_one = engine_->map_node(1);
    ASSERT_TRUE(node_one);

    const auto missing = engine_->scan_storage(first.str() + "/nowhere", nullptr);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");
    // Compares the whole answer with the one saved before the failure, so a map cleared or half
    // replaced by the failed walk would show.
    EXPECT_EQ(engine_->map_node(1), node_one);

    ASSERT_TRUE(engine_->scan_storage(second.str(), nullptr));
    EXPECT_EQ(engine_->map_node(0)->path, second.str());
    EXPECT_FALSE(engine_->map_node(1));  // the same id now names nothing in the new tree
}

TEST_F(FfiEngineObject, PathsThatAreNotUtf8ComeBackEscapedAndNamesWithReplacementCharacters) {
    ScratchDir dir;
    // The file is 2 MiB because a tiny one gets no node of its own, and the largest-files query
    // below has to return it.
    write_file(dir /
                   "bad\xff"
                   "name/inside",
               std::string(2 << 20, 'x'));
    ASSERT_TRUE(engine_->scan_storage(dir.str(), nullptr));
    const auto children = engine_->map_children(0);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].name, "bad" + std::string(kReplacement) + "name");
    // The byte FF crosses as a NUL followed by its two hex digits. The length 3 must be given, or
    // the string would end at the NUL. A real path cannot contain a NUL, so the escape cannot be
    // mistaken for part of a name.
    EXPECT_EQ(children[0].path, dir.str() + "/bad" + std::string("\0ff", 3) + "name");
    EXPECT_EQ(engine_->map_largest_files(1, 0).at(0).path, dir.str() + "/bad" + std::string("\0ff", 3) + "name/inside");

    // The text names the same path: planning it takes it, and a text made
    // with U+FFFD names another one, which is refused as missing.
    const CleanupPlan plan = engine_->make_plan(
        {{children[0].path, 1, std::nullopt}, {dir.str() + "/bad" + std::string(kReplacement) + "name", 1, std::nullopt}},
        "app");
    ASSERT_EQ(plan.items.size(), 1u);
    EXPECT_EQ(plan.items[0].path, children[0].path);
    ASSERT_EQ(plan.rejected.size(), 1u);
    EXPECT_EQ(plan.rejected[0].reason, "it no longer exists");
    EXPECT_TRUE(engine_->path_size(children[0].path));
}

// Calls cancel from inside a progress report, while scan_storage is still running. Every walked
// report does so, not just the first, so repeated cancels must do no harm. The engine is held by
// reference and must outlive the observer.
class CancelOnFirstReport : public ScanObserver {
public:
    explicit CancelOnFirstReport(KelvoEngine& engine) : engine_(engine) {}
    void walked(std::uint64_t, std::uint64_t, std::uint64_t) override { engine_.cancel(); }
    void sized(std::uint64_t, std::uint64_t) override {}

private:
    KelvoEngine& engine_;
};

TEST(FfiRecords, RuleMetadataThatIsNotUtf8CrossesWithReplacementCharactersAndPathsEscaped) {
    malware::MalwareReport report;
    // Puts invalid bytes in both kinds of field: paths, which must lead back to the same file, and
    // text that is only shown.
    report.detections.push_back({"/x/f\xFF", "/x/f\xFF", "rule\xFF", "bad \xFF\xFE text", std::nullopt, "Kelvo", "high\xFF"});
    const MalwareScanResult record = malware_scan_record(report);
    ASSERT_EQ(record.matches.size(), 1u);
    const auto& match = record.matches[0];
    // Seven bytes: the four of "/x/f", the NUL, and the two hex digits.
    EXPECT_EQ(match.path, std::string("/x/f\0ff", 7));
    EXPECT_EQ(match.item, std::string("/x/f\0ff", 7));
    EXPECT_EQ(match.rule, "rule\xEF\xBF\xBD");
    // Each invalid byte gets its own U+FFFD, so FF FE becomes two of them, not one for the run.
    EXPECT_EQ(match.description, "bad \xEF\xBF\xBD\xEF\xBF\xBD text");
    EXPECT_EQ(match.author, std::nullopt);
    EXPECT_EQ(match.severity, "high\xEF\xBF\xBD");
}

TEST_F(FfiEngineObject, CancelReachesTheRunningWalkWhichKeepsItsPartialTree) {
    engine_->cancel();  // no scan running: nothing for the next one
    ScratchDir dir;
    write_file(dir / "f", "x");
    EXPECT_FALSE(engine_->scan_storage(dir.str(), nullptr)->cancelled);

    // Made after the first scan, since the slowdown lasts as long as this object. The second walk
    // needs it: a walk that ended before its first report would give the observer no chance to
    // cancel.
    const testing::SlowTree slow;
    CancelOnFirstReport observer(*engine_);
    const auto summary = engine_->scan_storage(slow.root(), &observer);
    // A cancelled walk is a result with a flag, not an error.
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->cancelled);
    EXPECT_LT(summary->files, std::uint64_t{testing::SlowTree::kFiles});
    EXPECT_EQ(engine_->map_node(0)->files, summary->files);
}

TEST_F(FfiEngineObject, PathSizeAnswersNothingForAPathThatCannotBeWalked) {
    ScratchDir dir;
    write_file(dir / "f", std::string(10000, 'x'));
    // The bound is one-sided, so a size rounded up to disk blocks passes too; value_or turns a
    // missing answer into a plain test failure.
    EXPECT_GE(engine_->path_size((dir / "f").string()).value_or(0), 10000u);
    EXPECT_FALSE(engine_->path_size((dir / "missing").string()));
}

TEST_F(FfiEngineObject, RefusalAnswersFromThePathAlone) {
    EXPECT_EQ(engine_->refusal("relative/path"), "the path is not absolute");
    EXPECT_EQ(engine_->refusal(home_ + "/Downloads/../.ssh"), "the path contains '..'");
    // A missing file is no reason for refusal here; make_plan is what rejects it, with "it no
    // longer exists".
    EXPECT_FALSE(engine_->refusal(home_ + "/Downloads/not-there-at-all"));
}

TEST_F(FfiEngineObject, PlansCarryTheCallersCategoryOrNone) {
    ScratchDir dir;
    write_file(dir / "with", "1");
    write_file(dir / "without", "2");
    // The files hold one byte each, so the 10 and 20 found in the plan are the caller's figures,
    // not measured ones.
    const CleanupPlan plan = engine_->make_plan(
        {{(dir / "with").string(), 10, "user_caches"}, {(dir / "without").string(), 20, std::nullopt}, {"rel", 5, "x"}},
        "app");
    EXPECT_EQ(plan.source, "app");
    // 10 + 20; the 5 bytes of the rejected entry are left out.
    EXPECT_EQ(plan.bytes, 30u);
    ASSERT_EQ(plan.items.size(), 2u);
    EXPECT_EQ(plan.items[0], (PlanEntry{(dir / "with").string(), 10, "user_caches"}));
    EXPECT_EQ(plan.items[1], (PlanEntry{(dir / "without").string(), 20, std::nullopt}));
    EXPECT_EQ(plan.rejected, (std::vector<PathIssue>{{"rel", "the path is not absolute"}}));

    // A plan with nothing to do is still a full plan, with an id and an expiry time, and its
    // reasons in `rejected`.
    const CleanupPlan refused = engine_->make_plan({{"rel", 5, std::nullopt}}, "app");
    EXPECT_EQ(refused.id.size(), 16u);
    EXPECT_EQ(refused.bytes, 0u);
    EXPECT_TRUE(refused.items.empty());
    EXPECT_EQ(refused.rejected.size(), 1u);
    EXPECT_GT(refused.expires_at, 0);
}

class CountingObserver : public ScanObserver {
public:
    void walked(std::uint64_t, std::uint64_t, std::uint64_t) override { ++calls; }
    void sized(std::uint64_t, std::uint64_t) override { ++calls; }
    // Atomic because scan reports come from pool workers, which may call at the same time.
    std::atomic<int> calls{0};
};

TEST_F(FfiEngineObject, MalwareScansNeedLoadedRulesAndKeepThemThroughAFailedLoad) {
    ScratchDir dir;
    write_file(dir / "eicar.com", kelvo::testing::eicar_test_string());
    CountingObserver observer;
    const auto unloaded = engine_->scan_malware({dir.str()}, &observer);
    ASSERT_FALSE(unloaded);
    EXPECT_EQ(unloaded.error().message, "Malware rules aren't loaded");
    // The missing rules are noticed before any scanning starts, so no progress is reported.
    EXPECT_EQ(observer.calls.load(), 0);

    const auto info = engine_->load_malware_rules(KELVO_PROJECT_RULES_DIR);
    ASSERT_TRUE(info) << info.error().message;
    EXPECT_GE(info->rules, 1u);
    // This load fails after a good one; the scan below finds its match only if the earlier rules
    // are still in place.
    EXPECT_FALSE(engine_->load_malware_rules((dir / "no-rules-here").string()));

    const auto scanned = engine_->scan_malware({dir.str()}, nullptr);
    ASSERT_TRUE(scanned);
    ASSERT_EQ(scanned->matches.size(), 1u);
    EXPECT_EQ(scanned->matches[0].rule, "Kelvo_EICAR_Test_File");
    EXPECT_EQ(scanned->matches[0].item, scanned->matches[0].path);
}

TEST_F(FfiEngineObject, AQuarantineThatCannotBeOpenedListsNothing) {
    ScratchDir dir;
    // A plain file takes the folder's name, so the folder cannot be created.
    write_file(dir / "data/Quarantine", "a file where the folder should be");
    auto opened = KelvoEngine::open(home_, (dir / "data").string());
    // Opening the engine still succeeds; the blocked quarantine shows only in the calls that need
    // it.
    ASSERT_TRUE(opened);
    EXPECT_TRUE((*opened)->quarantined_items().empty());
    // `x` was not created either, yet the error is about the existing file, so the quarantine
    // folder is opened before the item is looked at.
    const auto refused = (*opened)->quarantine((dir / "x").string(), "R");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "File exists (os error 17)");
}

TEST_F(FfiEngineObject, ASecondConfirmOfTheSamePlanFails) {
    ScratchDir dir;
    write_file(dir / "old.log", "x");
    const CleanupPlan plan = engine_->make_plan({{(dir / "old.log").string(), 1, std::nullopt}}, "app");
    const auto first = engine_->confirm_and_execute(plan.id);
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(first->moved, 1u);
    // The first run used up the plan, so this fails at the id and not at the file that has already
    // moved.
    const auto second = engine_->confirm_and_execute(plan.id);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().message, "no plan with that id (it may have expired or already run)");
}

}  // namespace
}  // namespace kelvo::ffi

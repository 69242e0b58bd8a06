// The whole road through the application's engine object alone, on the
// scratch home: a junk scan, a storage walk with map queries, a plan made,
// confirmed and executed into the freedesktop Trash, the history, a restore,
// the malware rules loaded, a scan that finds the EICAR file, and the
// quarantine with its put-back and its move to the Trash.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine-interface/tests/client_test_support.h"
#include "test-support/eicar.h"
#include "test-support/scratch_dir.h"

namespace kelvo::client {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::read_file;
using kelvo::testing::write_file;

template <typename T>
T value_of(EngineResult<T> result) {
    if (!result) throw std::runtime_error("the call failed: " + message_of(result.error()));
    return std::move(*result);
}

const JunkItem* find_item(const JunkScan& scan, const std::string& category, const std::string& path) {
    for (const JunkCategory& c : scan.categories) {
        if (c.id != category) continue;
        for (const JunkItem& item : c.items) {
            if (item.path == path) return &item;
        }
    }
    return nullptr;
}

TEST(ClientWholeRoad, FromJunkScanToQuarantine) {
    const kelvo::testing::ScratchDir scratch;
    const std::string home = (scratch / "home").string();
    const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
    auto engine = testing::open_engine(home, (scratch / "data").string());
    ASSERT_TRUE(engine);

    // Junk scan, with progress from the pool's workers.
    const std::string cache = home + "/Library/Caches/com.example.road";
    write_file(cache + "/blob", std::string(64 * 1024, 'c'));
    auto progress = std::make_shared<testing::RecordingObserver>();
    const JunkScan junk = engine->scanCleanup(false, progress);
    const JunkItem* item = find_item(junk, "user_caches", cache);
    ASSERT_NE(item, nullptr);
    EXPECT_GE(item->bytes, 64u * 1024);
    EXPECT_EQ(item->files, 1u);
    ASSERT_FALSE(progress->sized_reports().empty());
    EXPECT_NE(progress->sized_reports()[0].thread, std::this_thread::get_id());

    // Storage walk and the map queries over it.
    const std::string documents = home + "/Documents";
    write_file(documents + "/big.bin", std::string(2 << 20, 'b'));
    write_file(documents + "/notes/a.txt", "a");
    const MapSummary map = value_of(engine->scanStorage(documents, nullptr));
    EXPECT_EQ(map.root, documents);
    EXPECT_EQ(map.files, 2u);
    const auto root = engine->mapNode(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->path, documents);
    EXPECT_EQ(engine->mapChildren(0).size(), root->childCount);
    const auto largest = engine->mapLargestFiles(5, 1 << 20);
    ASSERT_EQ(largest.size(), 1u);
    EXPECT_EQ(largest[0].path, documents + "/big.bin");
    EXPECT_EQ(largest[0].kind, MapNodeKind::file);
    EXPECT_EQ(engine->pathSize(documents), map.bytes);

    // A plan, confirmed and executed into the Trash.
    const CleanupPlan plan =
        engine->makePlan({{item->path, item->bytes, std::string("user_caches")}, {"Library", 1, std::nullopt}}, "app");
    ASSERT_EQ(plan.items.size(), 1u);
    EXPECT_EQ(plan.items[0], (PlanEntry{cache, item->bytes, std::string("user_caches")}));
    EXPECT_EQ(plan.rejected, (std::vector<PathIssue>{{"Library", "the path is not absolute"}}));
    const TrashReport moved = value_of(engine->confirmAndExecute(plan.id));
    EXPECT_EQ(moved.moved, 1u);
    EXPECT_EQ(moved.bytesMoved, item->bytes);
    EXPECT_TRUE(moved.skipped.empty());
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_TRUE(fs::exists(trash + "/files/com.example.road/blob"));
    EXPECT_FALSE(engine->confirmAndExecute(plan.id));

    // History and the put-back.
    auto history = engine->history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].batchId, moved.batchId);
    EXPECT_EQ(history[0].source, "app");
    ASSERT_EQ(history[0].moved.size(), 1u);
    EXPECT_EQ(history[0].moved[0].original, cache);
    EXPECT_EQ(history[0].restorable, 1u);
    const RestoreResult restored = value_of(engine->restore(moved.batchId));
    EXPECT_EQ(restored.restored, std::vector<std::string>{cache});
    EXPECT_TRUE(restored.failed.empty());
    EXPECT_EQ(read_file(cache + "/blob"), std::string(64 * 1024, 'c'));
    history = engine->history();
    EXPECT_EQ(history[0].restorable, 0u);
    EXPECT_EQ(history[0].restored, std::vector<std::string>{cache});
    EXPECT_EQ(value_of(engine->restore(moved.batchId)), (RestoreResult{{}, {}}));

    // Ignoring the cache keeps it out of the next junk scan.
    ASSERT_TRUE(engine->setIgnored(cache + "/", true));
    EXPECT_EQ(engine->ignored(), std::vector<std::string>{cache + "/"});
    EXPECT_EQ(find_item(engine->scanCleanup(false, nullptr), "user_caches", cache), nullptr);

    // Rules, and a malware scan that finds the EICAR file.
    const RulesInfo rules = value_of(engine->loadMalwareRules(KELVO_PROJECT_RULES_DIR));
    EXPECT_GE(rules.rules, 1u);
    EXPECT_TRUE(rules.skippedFiles.empty());
    const std::string folder = home + "/Downloads/road";
    const std::string eicar = folder + "/eicar.com";
    write_file(eicar, kelvo::testing::eicar_test_string());
    write_file(folder + "/readme.txt", "nothing to see");
    const MalwareScanResult scan = value_of(engine->scanMalware({folder}, nullptr));
    EXPECT_FALSE(scan.cancelled);
    ASSERT_EQ(scan.matches.size(), 1u);
    const MalwareMatch& match = scan.matches[0];
    EXPECT_EQ(match.path, eicar);
    EXPECT_EQ(match.item, eicar);
    EXPECT_EQ(match.rule, "Kelvo_EICAR_Test_File");
    EXPECT_EQ(match.source, "Kelvo");

    // Quarantine, put back, and quarantine again into the Trash.
    const QuarantinedItem held = value_of(engine->quarantine(match.path, match.rule));
    EXPECT_EQ(held.original, eicar);
    EXPECT_EQ(held.rule, match.rule);
    EXPECT_FALSE(held.resolved);
    EXPECT_FALSE(fs::exists(eicar));
    EXPECT_TRUE(fs::exists(held.stored));
    const auto listed = engine->quarantinedItems();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], held);
    const QuarantinedItem back = value_of(engine->restoreQuarantined(held.id));
    EXPECT_EQ(back.resolved, "restored");
    EXPECT_EQ(back.at, held.at);
    EXPECT_EQ(read_file(eicar), kelvo::testing::eicar_test_string());
    EXPECT_FALSE(engine->restoreQuarantined(held.id));

    // To the Trash as every move goes: one History batch whose put-back, and
    // the Trash's own record, name where the file was before the quarantine.
    const QuarantinedItem again = value_of(engine->quarantine(eicar, match.rule));
    const TrashReport trashed = value_of(engine->trashQuarantined(again.id));
    EXPECT_EQ(trashed.moved, 1u);
    EXPECT_TRUE(trashed.skipped.empty());
    EXPECT_EQ(engine->quarantinedItems().front().resolved, "trashed");
    EXPECT_FALSE(fs::exists(again.stored));
    EXPECT_TRUE(fs::exists(trash + "/files/eicar.com"));
    EXPECT_NE(read_file(trash + "/info/eicar.com.trashinfo").find("Path=" + eicar + "\n"), std::string::npos)
        << read_file(trash + "/info/eicar.com.trashinfo");
    const auto listed_batches = engine->history();
    ASSERT_FALSE(listed_batches.empty());
    EXPECT_EQ(listed_batches[0].batchId, trashed.batchId);
    EXPECT_EQ(listed_batches[0].source, "quarantine");
    ASSERT_EQ(listed_batches[0].moved.size(), 1u);
    EXPECT_EQ(listed_batches[0].moved[0].original, eicar);
    EXPECT_EQ(listed_batches[0].restorable, 1u);
    EXPECT_EQ(value_of(engine->restore(trashed.batchId)).restored, std::vector<std::string>{eicar});
    EXPECT_EQ(read_file(eicar), kelvo::testing::eicar_test_string());
    EXPECT_FALSE(engine->trashQuarantined(again.id)) << "an item leaves the quarantine once";
}

}  // namespace
}  // namespace kelvo::client

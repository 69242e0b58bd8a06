// The session the facade keeps for a front end (scan flag, kept map, loaded
// malware rules) and the malware side it routes to the engine's own parts.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/tests/shelf_trash.h"
#include "test-support/scratch_dir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::ScratchDir;
using kelvo::testing::ShelfTrash;
using kelvo::testing::write_file;

class EngineSession : public ::testing::Test {
protected:
    ScratchDir dir;
    fs::path home = dir / "home";
    // Not owned: the engine holds the trash after SetUp, so this pointer is good only while
    // `engine` lives.
    ShelfTrash* bin = nullptr;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        fs::create_directories(home);
        auto trash = std::make_unique<ShelfTrash>(dir / "bin");
        // Taken before the move below, which leaves `trash` null.
        bin = trash.get();
        auto made = Engine::create(home.string(), (dir / "data").string(), std::move(trash));
        ASSERT_TRUE(made);
        engine = std::move(*made);
    }

    // A rule folder whose one rule matches files holding `marker`.
    std::string rules_matching(const std::string& marker) {
        // The marker is part of the folder name, so different markers get separate rule folders.
        // It also goes into the rule text unescaped, so it must hold no quote or backslash.
        const fs::path rules = dir / ("rules-" + marker);
        write_file(rules / "test.yar", "rule Marker { strings: $m = \"" + marker + "\" condition: $m }\n");
        return rules.string();
    }
};

// Each start_scan hands out a fresh token, and cancel_scan acts on the newest one; a caller
// holding the first token sees no change.
TEST_F(EngineSession, CancelReachesOnlyTheScanStartedLast) {
    const CancelToken first = engine->start_scan();
    const CancelToken second = engine->start_scan();
    engine->cancel_scan();
    EXPECT_FALSE(first.is_cancelled());
    EXPECT_TRUE(second.is_cancelled());
}

TEST_F(EngineSession, AKeptMapOutlivesTheNextWalkForWhoeverHoldsIt) {
    EXPECT_EQ(engine->kept_map(), nullptr);
    write_file(home / "a.txt", "a");
    tree::WalkCounters counters;
    auto first = engine->scan_storage(home.string(), CancelToken{}, counters);
    ASSERT_TRUE(first);
    engine->keep_map(*first);
    // `held` plays a caller still reading the first tree when keep_map puts the second in its
    // place.
    const auto held = engine->kept_map();
    EXPECT_EQ(held, *first);

    write_file(home / "b.txt", "b");
    auto second = engine->scan_storage(home.string(), CancelToken{}, counters);
    ASSERT_TRUE(second);
    engine->keep_map(*second);
    EXPECT_EQ(engine->kept_map(), *second);
    // The first walk saw a.txt alone; the second saw a.txt and b.txt.
    EXPECT_EQ(held->node(0)->files, 1u);  // the older tree, still whole
    EXPECT_EQ(engine->kept_map()->node(0)->files, 2u);
}

TEST_F(EngineSession, MalwareScansNeedRulesAndAFailedLoadKeepsTheOldOnes) {
    // A script, so the scan's cheap filter passes it on to the rules.
    write_file(home / "Downloads/bad.sh", "#!/bin/sh\n# kelvo-marker-one\n");
    // Without rules the scan must return an error, since an empty report would look as if the
    // files had been checked.
    EXPECT_FALSE(engine->scan_malware({(home / "Downloads").string()}));

    ASSERT_TRUE(engine->load_malware_rules(rules_matching("kelvo-marker-one")));
    // This load fails after a good one. The detection below can come only from the first rule set,
    // so a failed load must leave that set in use.
    EXPECT_FALSE(engine->load_malware_rules((dir / "no-such-folder").string()));
    const auto report = engine->scan_malware({(home / "Downloads").string()});
    ASSERT_TRUE(report);
    ASSERT_EQ(report->detections.size(), 1u);
    EXPECT_EQ(report->detections[0].path, (home / "Downloads/bad.sh").string());
}

TEST_F(EngineSession, QuarantineRoundTripsAndTrashesWithTheEnginesMover) {
    const fs::path item = home / "Downloads/bad.bin";
    write_file(item, "bad");
    const auto held = engine->quarantine(item.string(), "Rule");
    ASSERT_TRUE(held) << held.error();
    EXPECT_FALSE(fs::exists(item));
    ASSERT_EQ(engine->quarantined_items().size(), 1u);

    // Restoring puts the file back at its old path, which is what lets the same item be
    // quarantined a second time below.
    ASSERT_TRUE(engine->restore_quarantined(held->id));
    EXPECT_TRUE(fs::exists(item));

    const auto again = engine->quarantine(item.string(), "Rule");
    ASSERT_TRUE(again) << again.error();
    // Uses the id of the second quarantine; the first record ended with its restore.
    const auto trashed = engine->trash_quarantined(again->id);
    ASSERT_TRUE(trashed) << trashed.error();
    // Two quarantines and a restore came before this, yet the count is 1: only trashing goes
    // through the bin.
    EXPECT_EQ(bin->moved, 1);
    EXPECT_TRUE(fs::exists(dir / "bin/bad.bin"));
    EXPECT_FALSE(engine->trash_quarantined("no-such-id"));
}

}  // namespace
}  // namespace kelvo

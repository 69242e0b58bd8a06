// The Trash mover owns both trips: a fake one stands in for putting back too,
// so the history never reaches past it to the system's Trash.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/engine.h"
#include "engine/tests/shelf_trash.h"
#include "test-support/scratch_dir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::read_file;
using kelvo::testing::ScratchDir;
using kelvo::testing::ShelfTrash;
using kelvo::testing::write_file;

// Builds an engine whose mover is a ShelfTrash in the scratch folder. The engine owns the mover,
// so `shelf` is valid only while `engine` lives; being declared last, the engine is destroyed
// before the folder it works in.
class TrasherRoundTrip : public ::testing::Test {
protected:
    ScratchDir dir;
    fs::path home = dir / "home";
    ShelfTrash* shelf = nullptr;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        auto trash = std::make_unique<ShelfTrash>(dir / "shelf");
        // Taken before the move below, which leaves `trash` null.
        shelf = trash.get();
        auto made = Engine::create(home.string(), (dir / "data").string(), std::move(trash));
        ASSERT_TRUE(made);
        engine = std::move(*made);
    }

    // Trashes `relative` through a confirmed plan; the batch's id.
    std::string trash_one(const std::string& relative) {
        // "contents" is 8 bytes, the size given in the plan.
        write_file(home / relative, "contents");
        const MadePlan made = engine->make_plan({{(home / relative).string(), "user_caches", 8}}, "test");
        const auto token = engine->confirm(made.plan.id);
        // EXPECT rather than ASSERT, as a fatal assertion returns without a value and cannot stand
        // in a function that returns a string.
        EXPECT_TRUE(token);
        const auto report = engine->execute(made.plan.id, *token);
        EXPECT_TRUE(report);
        EXPECT_EQ(report->moved.size(), 1u);
        return report->batch_id;
    }
};

TEST_F(TrasherRoundTrip, PuttingBackGoesThroughTheSameMover) {
    const std::string batch = trash_one("Downloads/old.zip");
    const std::string original = (home / "Downloads/old.zip").string();
    // ShelfTrash keeps only the item's own name, so the Downloads folder does not appear in the
    // shelved path.
    const std::string shelved = (dir / "shelf/old.zip").string();

    const auto outcome = engine->restore(batch);
    ASSERT_TRUE(outcome) << outcome.error().text();
    EXPECT_EQ(outcome->restored, std::vector<std::string>{original});
    // Comparing the whole map shows that the mover was asked for this one pair and no other.
    EXPECT_EQ(shelf->asked, (std::map<std::string, std::string>{{shelved, original}}));
    EXPECT_EQ(read_file(original), "contents");
}

TEST_F(TrasherRoundTrip, TheMoversAnswersBecomeTheHistorysFailures) {
    const std::string original = (home / "Downloads/old.zip").string();
    const std::string batch = trash_one("Downloads/old.zip");

    // With `answer` set the shelf moves nothing, so the item stays there and the same batch can be
    // restored again below with another answer.
    shelf->answer = PutBack::Occupied;
    auto outcome = engine->restore(batch);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->failed, (std::vector<SkippedItem>{{original, std::string(kPlaceTakenText)}}));

    // An error's text must reach the history unchanged, whereas Occupied is turned into the
    // history's own wording.
    shelf->answer = std::unexpected(IoError::other("the shelf is stuck"));
    outcome = engine->restore(batch);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->failed, (std::vector<SkippedItem>{{original, "the shelf is stuck"}}));
    EXPECT_FALSE(fs::exists(original));
}

}  // namespace
}  // namespace kelvo

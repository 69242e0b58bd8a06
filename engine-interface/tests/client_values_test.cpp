// The interface's values: records and errors compare and hash field by field,
// and the errors render as the application shows them.

#include <gtest/gtest.h>

#include <sstream>
#include <unordered_set>

#include "engine-interface/KelvoEngine/bridge_error.h"
#include "engine-interface/KelvoEngine/kelvo_error.h"
#include "engine-interface/KelvoEngine/map_records.h"
#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::client {
namespace {

// Only one nested field is altered, so this shows that batch equality looks inside the elements of
// its lists and does not stop at the outer fields or the list sizes: the moved entry's bytes go
// from 3 to 4 and the batches differ.
TEST(ClientValues, RecordsAreEqualAndHashAlikeOnlyWhenEveryFieldIs) {
    const HistoryBatch batch{"b1", 5, "app", 3, {{"/o", "/t", 3}}, {}, {"/o"}, 0};
    HistoryBatch copy = batch;
    EXPECT_EQ(copy, batch);
    EXPECT_EQ(std::hash<HistoryBatch>{}(copy), std::hash<HistoryBatch>{}(batch));
    copy.moved[0].bytes = 4;
    EXPECT_NE(copy, batch);

    // An absent category and an empty one are different values.
    const std::unordered_set<PlanEntry> entries = {{"/a", 1, std::nullopt}, {"/a", 1, ""}, {"/a", 1, std::nullopt}};
    // The first and third entries are identical and collapse into one, which takes a matching hash
    // and equality together; the entry with the empty category stays separate, so three inserts
    // leave two.
    EXPECT_EQ(entries.size(), 2u);
    // So are a missing parent and parent 0.
    const MapNode root{0, std::nullopt, "/r", "/r", 1, 1, MapNodeKind::folder, 0, 0, 0};
    MapNode child = root;
    child.parent = 0u;
    // The hashes themselves are compared, not just the values: a hash that mixed in an absent
    // parent as 0 would give both nodes the same result.
    EXPECT_NE(std::hash<MapNode>{}(root), std::hash<MapNode>{}(child));
}

TEST(ClientValues, KelvoErrorRendersWithAndWithoutItsModuleAndType) {
    const KelvoError error = KelvoError::Failed("say \"no\" to C:\\");
    // The raw literal shows the rendered text as it stands: each quote in the message gains a
    // backslash, and the single trailing backslash becomes two.
    EXPECT_EQ(error.errorDescription(), R"(KelvoEngine.KelvoError.Failed(message: "say \"no\" to C:\\"))");
    std::ostringstream plain;
    // Streaming leaves out the module and type prefix but escapes the message in the same way.
    plain << error;
    EXPECT_EQ(plain.str(), R"(Failed(message: "say \"no\" to C:\\"))");

    EXPECT_EQ(KelvoError::Failed("a"), KelvoError::Failed("a"));
    EXPECT_NE(KelvoError::Failed("a"), KelvoError::Failed("b"));
    EXPECT_EQ(std::hash<KelvoError>{}(KelvoError::Failed("a")), std::hash<KelvoError>{}(KelvoError::Failed("a")));
}

TEST(ClientValues, BridgeErrorsDescribeThemselves) {
    using Case = BridgeError::Case;
    // This kind carries the engine's own text and returns it unchanged, while the kinds made
    // through of() below have fixed texts.
    EXPECT_EQ(BridgeError::enginePanic("it broke").description(), "it broke");
    EXPECT_EQ(BridgeError::of(Case::bufferOverflow).description(),
              "Reading the requested value would read past the end of the buffer");
    EXPECT_EQ(BridgeError::of(Case::incompleteData).description(),
              "The buffer still has data after lifting its containing value");
    EXPECT_EQ(BridgeError::of(Case::unexpectedOptionalTag).description(), "Unexpected optional tag; should be 0 or 1");
    EXPECT_EQ(BridgeError::of(Case::unexpectedEnumCase).description(), "Raw enum value doesn't match any cases");
    EXPECT_EQ(BridgeError::of(Case::unexpectedCallError).description(), "CALL_ERROR but no errorClass specified");
    EXPECT_EQ(BridgeError::of(Case::unexpectedStaleHandle).description(),
              "The object in the handle map has been dropped already");
    // The wording of this case is left open; it only has to say something.
    EXPECT_FALSE(BridgeError::of(Case::unexpectedStatusCode).description().empty());
}

}  // namespace
}  // namespace kelvo::client

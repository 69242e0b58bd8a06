// The engine's encoding of every record and enum, byte for byte.

#include <gtest/gtest.h>

#include <functional>

#include "engine-interface/ffi/value_encoder.h"
#include "engine-interface/tests/wire_goldens.h"

namespace kelvo::ffi {
namespace {

using namespace kelvo::wire::testing;

// Encodes sample values with encode_value and compares them with the hex samples that the
// application's decoder is tested against as well. Each row pairs a name for the failure message
// with the encoded bytes and the expected hex, which from_hex turns into bytes before comparing.
// Further tests pin the numbers of the enum cases and the largest length the writer accepts. A
// failure here means the format has changed for both sides of the boundary.
struct Golden {
    std::string name;
    std::string encoded;
    // A view only, which is enough because it points at constants and literals that live as long
    // as the program.
    std::string_view hex;
};

TEST(FfiWireGolden, EveryRecordEncodesToItsBytes) {
    // The entry without a category, used inside the first CleanupPlan so that a nested record with
    // an absent field is covered.
    const PlanEntry entry{"/a", 7, std::nullopt};
    // Fields are written in order with no names or padding, so swapping two of them changes the
    // bytes. Integers are big-endian, and strings and lists start with a four-byte count: "/a" is
    // 00000002 2f61. A negative time is two's complement, so -2 is fffffffffffffffe. An optional
    // starts with a presence byte, which keeps a parent of 0 (01 00000000) apart from no parent
    // (00). An absent value is one zero byte whatever its type, while an empty list is four.
    const std::vector<Golden> goldens = {
        {"PlanEntry", encode_value(PlanEntry{"/a", 5, "c"}), kPlanEntryWithCategory},
        {"PlanEntry empty", encode_value(PlanEntry{"", 0, std::nullopt}), kPlanEntryEmpty},
        {"PathIssue", encode_value(PathIssue{"/p", "it no longer exists"}), kPathIssue},
        {"CleanupPlan",
         encode_value(CleanupPlan{"0123456789abcdef", 7, 1800, "app", {entry}, {{"x", "the path is not absolute"}}}),
         kCleanupPlan},
        {"CleanupPlan all refused",
         encode_value(CleanupPlan{"0123456789abcdef", 0, 1800, "app", {}, {{"etc", "the path is not absolute"}}}),
         kCleanupPlanAllRefused},
        {"TrashReport", encode_value(TrashReport{"b1", 2, 4096, {}}), kTrashReport},
        {"MovedEntry", encode_value(MovedEntry{"/o", "/t", 3}), kMovedEntry},
        {"HistoryBatch", encode_value(HistoryBatch{"b1", -2, "app", 3, {{"/o", "/t", 3}}, {}, {"/o"}, 0}),
         kHistoryBatch},
        {"RestoreResult", encode_value(RestoreResult{{"/o"}, {{"/q", "It's no longer in the Trash"}}}), kRestoreResult},
        {"JunkItem", encode_value(JunkItem{"/c", "c", 512, 1, 100, Safety::CostlyToRebuild, true, "note"}), kJunkItem},
        {"JunkCategory",
         encode_value(JunkCategory{"user_caches",
                                   "App caches",
                                   CategoryGroup::Developer,
                                   Safety::Personal,
                                   CategoryAction::AdviceOnly,
                                   "x",
                                   {{"/c", "c", 512, 1, 100, Safety::Regenerates, false, std::nullopt}},
                                   512,
                                   0}),
         kJunkCategory},
        {"JunkScan", encode_value(JunkScan{{}, {"Mail"}}), kJunkScan},
        {"MapSummary", encode_value(MapSummary{"/r", 1, 2, 3, 4, 5, 6, true}), kMapSummary},
        {"MapNode root", encode_value(MapNode{0, std::nullopt, "/r", "/r", 10, 1, MapNodeKind::Folder, 5, 0, 1}),
         kMapNodeRoot},
        {"MapNode child", encode_value(MapNode{1, 0u, "f", "/r/f", 10, 1, MapNodeKind::File, 5, 6, 0}), kMapNodeChild},
        {"RulesInfo", encode_value(RulesInfo{1, {"bad.yar: error"}}), kRulesInfo},
        {"MalwareMatch", encode_value(MalwareMatch{"/m", "/m", "R", "d", std::nullopt, "Kelvo", "review"}),
         kMalwareMatch},
        {"MalwareScanResult", encode_value(MalwareScanResult{1, 2, 3, {}, 4, false}), kMalwareScanResult},
        {"QuarantinedItem", encode_value(QuarantinedItem{"id", "/o", "/s", "R", 9, "trashed"}), kQuarantinedItem},
        {"KelvoError", encode_value(KelvoError::failed("boom")), kKelvoError},
        {"refusal absent", encode_value(std::optional<std::string>()), kRefusalAbsent},
        {"refusal present", encode_value(std::optional<std::string>("the path is not absolute")), kRefusalPresent},
        {"map node absent", encode_value(std::optional<MapNode>()), kRefusalAbsent},
        {"path size present", encode_value(std::optional<std::uint64_t>(5)), kPathSizePresent},
        {"empty sequence", encode_value(std::vector<HistoryBatch>()), "00000000"},
    };
    for (const Golden& golden : goldens) {
        // EXPECT lets the loop go on, so one run names every record that differs.
        EXPECT_EQ(golden.encoded, from_hex(golden.hex)) << golden.name;
    }
}

// Each case crosses as a four-byte number counted from 1 in the enum's order. Inserting or
// reordering a case shifts the numbers after it, and the other side would then read a different
// case.
TEST(FfiWireGolden, EnumCasesCrossAsTheirPositionFromOne) {
    const std::vector<std::pair<std::string, std::string_view>> cases = {
        {encode_value(Safety::Regenerates), "00000001"},
        {encode_value(Safety::Redownloads), "00000002"},
        {encode_value(Safety::CostlyToRebuild), "00000003"},
        {encode_value(Safety::Personal), "00000004"},
        {encode_value(CategoryGroup::System), "00000001"},
        {encode_value(CategoryGroup::Developer), "00000002"},
        {encode_value(CategoryGroup::Ai), "00000003"},
        {encode_value(CategoryGroup::Downloads), "00000004"},
        {encode_value(CategoryAction::MoveToTrash), "00000001"},
        {encode_value(CategoryAction::AdviceOnly), "00000002"},
        {encode_value(MapNodeKind::Folder), "00000001"},
        {encode_value(MapNodeKind::File), "00000002"},
        {encode_value(MapNodeKind::Package), "00000003"},
        {encode_value(MapNodeKind::PhotosLibrary), "00000004"},
        {encode_value(MapNodeKind::CloudPlaceholder), "00000005"},
        {encode_value(MapNodeKind::Unreadable), "00000006"},
        {encode_value(MapNodeKind::OtherVolume), "00000007"},
        {encode_value(MapNodeKind::NeedsAccess), "00000008"},
    };
    // The message gives the index from 0 in the table above: case 4 is CategoryGroup::System.
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].first, from_hex(cases[i].second)) << "case " << i;
}

TEST(FfiWireGolden, ALengthPastTheEncodingsLimitIsRefused) {
    wire::ByteWriter out;
    // 2^31 is 2147483648, one more than a signed 32-bit length can hold.
    EXPECT_THROW(out.length(std::size_t{1} << 31), wire::TooLongToEncode);
    // 2147483647 is the largest length accepted. Only the number is written, so the test needs no
    // data of that size.
    out.length((std::size_t{1} << 31) - 1);
    // Exactly four bytes also shows that the refused length wrote nothing before it threw.
    EXPECT_EQ(out.bytes(), from_hex("7fffffff"));
}

}  // namespace
}  // namespace kelvo::ffi

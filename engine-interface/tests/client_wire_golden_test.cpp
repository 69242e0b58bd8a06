// The application's decoding of every record and enum from the bytes the
// engine writes, its encoding of what it sends, and the boundary errors of
// bytes that do not decode.

#include <gtest/gtest.h>

#include "engine-interface/KelvoEngine/value_reader.h"
#include "engine-interface/KelvoEngine/value_writer.h"
#include "engine-interface/tests/wire_goldens.h"

namespace kelvo::client {
namespace {

using namespace kelvo::wire::testing;

// Decodes one value from hexadecimal text. A failure is recorded without ending the test, and T{}
// is returned so that the expectations after it still run; T must therefore be default
// constructible. Because the failure is recorded here, a golden whose expected value equals T{},
// such as an absent optional, cannot pass by failing to decode.
template <typename T>
T decoded(std::string_view hex) {
    auto value = decode_value<T>(from_hex(hex));
    if (!value) ADD_FAILURE() << "did not decode: " << value.error() << " from " << hex;
    return value.value_or(T{});
}

TEST(ClientWireGolden, EveryRecordDecodesFromItsBytes) {
    const PlanEntry entry{"/a", 7, std::nullopt};
    EXPECT_EQ(decoded<PlanEntry>(kPlanEntryWithCategory), (PlanEntry{"/a", 5, "c"}));
    EXPECT_EQ(decoded<PlanEntry>(kPlanEntryEmpty), (PlanEntry{"", 0, std::nullopt}));
    EXPECT_EQ(decoded<PathIssue>(kPathIssue), (PathIssue{"/p", "it no longer exists"}));
    EXPECT_EQ(decoded<CleanupPlan>(kCleanupPlan),
              (CleanupPlan{"0123456789abcdef", 7, 1800, "app", {entry}, {{"x", "the path is not absolute"}}}));
    EXPECT_EQ(decoded<CleanupPlan>(kCleanupPlanAllRefused),
              (CleanupPlan{"0123456789abcdef", 0, 1800, "app", {}, {{"etc", "the path is not absolute"}}}));
    EXPECT_EQ(decoded<TrashReport>(kTrashReport), (TrashReport{"b1", 2, 4096, {}}));
    EXPECT_EQ(decoded<MovedEntry>(kMovedEntry), (MovedEntry{"/o", "/t", 3}));
    // The second field is -2 so that a decoder reading it as unsigned would be caught.
    EXPECT_EQ(decoded<HistoryBatch>(kHistoryBatch),
              (HistoryBatch{"b1", -2, "app", 3, {{"/o", "/t", 3}}, {}, {"/o"}, 0}));
    EXPECT_EQ(decoded<RestoreResult>(kRestoreResult), (RestoreResult{{"/o"}, {{"/q", "It's no longer in the Trash"}}}));
    EXPECT_EQ(decoded<JunkItem>(kJunkItem), (JunkItem{"/c", "c", 512, 1, 100, Safety::costlyToRebuild, true, "note"}));
    EXPECT_EQ(decoded<JunkCategory>(kJunkCategory),
              (JunkCategory{"user_caches",
                            "App caches",
                            CategoryGroup::developer,
                            Safety::personal,
                            CategoryAction::adviceOnly,
                            "x",
                            {{"/c", "c", 512, 1, 100, Safety::regenerates, false, std::nullopt}},
                            512,
                            0}));
    EXPECT_EQ(decoded<JunkScan>(kJunkScan), (JunkScan{{}, {"Mail"}}));
    EXPECT_EQ(decoded<MapSummary>(kMapSummary), (MapSummary{"/r", 1, 2, 3, 4, 5, 6, true}));
    EXPECT_EQ(decoded<MapNode>(kMapNodeRoot),
              (MapNode{0, std::nullopt, "/r", "/r", 10, 1, MapNodeKind::folder, 5, 0, 1}));
    // Parent 0 is a present value and must come back as such, unlike the root above, whose parent
    // is absent.
    EXPECT_EQ(decoded<MapNode>(kMapNodeChild), (MapNode{1, 0u, "f", "/r/f", 10, 1, MapNodeKind::file, 5, 6, 0}));
    EXPECT_EQ(decoded<RulesInfo>(kRulesInfo), (RulesInfo{1, {"bad.yar: error"}}));
    EXPECT_EQ(decoded<MalwareMatch>(kMalwareMatch),
              (MalwareMatch{"/m", "/m", "R", "d", std::nullopt, "Kelvo", "review"}));
    EXPECT_EQ(decoded<MalwareScanResult>(kMalwareScanResult), (MalwareScanResult{1, 2, 3, {}, 4, false}));
    EXPECT_EQ(decoded<QuarantinedItem>(kQuarantinedItem), (QuarantinedItem{"id", "/o", "/s", "R", 9, "trashed"}));
    EXPECT_EQ(decoded<KelvoError>(kKelvoError), KelvoError::Failed("boom"));
    EXPECT_EQ(decoded<std::optional<std::string>>(kRefusalAbsent), std::nullopt);
    EXPECT_EQ(decoded<std::optional<std::string>>(kRefusalPresent), "the path is not absolute");
    // The bytes of an absent string serve for an absent node too: the tag comes first, and when it
    // says absent nothing of the wrapped type follows.
    EXPECT_EQ(decoded<std::optional<MapNode>>(kRefusalAbsent), std::nullopt);
    EXPECT_EQ(decoded<std::optional<std::uint64_t>>(kPathSizePresent), 5u);
    // A list begins with a four-byte count, so four zero bytes are a complete, empty list.
    EXPECT_TRUE(decoded<std::vector<HistoryBatch>>("00000000").empty());
}

// An enum crosses as a four-byte code counted from 1, not 0, so the first case of Safety is 1 and
// its last, personal, is 4.
TEST(ClientWireGolden, EnumCodesDecodeToTheirCases) {
    EXPECT_EQ(decoded<Safety>("00000001"), Safety::regenerates);
    EXPECT_EQ(decoded<Safety>("00000004"), Safety::personal);
    EXPECT_EQ(decoded<CategoryGroup>("00000003"), CategoryGroup::ai);
    EXPECT_EQ(decoded<CategoryAction>("00000001"), CategoryAction::moveToTrash);
    // The order of this list is the order of the codes: folder at index 0 is code 1, and
    // needsAccess at index 7 is code 8.
    const std::vector<MapNodeKind> kinds = {
        MapNodeKind::folder,           MapNodeKind::file,       MapNodeKind::package,     MapNodeKind::photosLibrary,
        MapNodeKind::cloudPlaceholder, MapNodeKind::unreadable, MapNodeKind::otherVolume, MapNodeKind::needsAccess,
    };
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Seven zeros and one digit make the eight hexadecimal digits of a code. This holds only
        // while i + 1 stays below 10; a tenth kind would give nine digits and need real
        // hexadecimal formatting.
        EXPECT_EQ(decoded<MapNodeKind>("0000000" + std::to_string(i + 1)), kinds[i]);
    }
}

TEST(ClientWireGolden, WhatTheApplicationSendsEncodesToItsBytes) {
    // The encoded list is its count followed by the entries back to back, with no separator or
    // total length, so the two record goldens can simply be joined after 00000002.
    EXPECT_EQ(encode_plan_entries({{"/a", 5, "c"}, {"", 0, std::nullopt}}),
              from_hex("00000002") + from_hex(kPlanEntryWithCategory) + from_hex(kPlanEntryEmpty));
    EXPECT_EQ(encode_plan_entries({}), from_hex("00000000"));
    // The count 2 is followed by length 2 with the bytes of "/o", then by length 0 with no bytes
    // at all.
    EXPECT_EQ(encode_paths({"/o", ""}), from_hex("00000002 00000002 2f6f 00000000"));
    // A byte that is not UTF-8 crosses as NUL and its two hexadecimal digits.
    EXPECT_EQ(encode_paths({"/\xFF"}), from_hex("00000001 00000004 2f 00 6666"));
    // The path inside a plan entry is converted the same way; the eight-byte size and the one-byte
    // tag of the absent category follow it.
    EXPECT_EQ(encode_plan_entries({{"/\xFF", 0, std::nullopt}}),
              from_hex("00000001 00000004 2f006666 0000000000000000 00"));
    EXPECT_EQ(encode_observer(nullptr), from_hex("00"));
}

// The reverse of the conversion above: the four bytes 2f 00 66 66 turn back into a slash and the
// single byte 0xFF. In the moved entry it is the second path that is converted, so both records
// must apply this to their path fields.
TEST(ClientWireGolden, PathsComeBackAsTheFileSystemsBytes) {
    EXPECT_EQ(decoded<PathIssue>("00000004 2f006666 00000001 78"), (PathIssue{"/\xFF", "x"}));
    EXPECT_EQ(decoded<MovedEntry>("00000002 2f61 00000004 2f006666 0000000000000001"), (MovedEntry{"/a", "/\xFF", 1}));
}

// One row of the table below. The decode function hides which type is decoded, so rows for
// different records and enums fit in one vector.
struct Undecodable {
    std::string_view what;
    BridgeError::Case expected;
    std::function<std::optional<BridgeError>()> decode;
};

template <typename T>
std::function<std::optional<BridgeError>()> decoding(std::string bytes) {
    // The bytes are captured by value because the function runs later, from the table, when the
    // string it was made from is gone. It returns no error when decoding succeeds, which the test
    // treats as a failure.
    return [bytes] {
        auto value = decode_value<T>(bytes);
        return value ? std::nullopt : std::optional<BridgeError>(value.error());
    };
}

TEST(ClientWireGolden, BytesThatDoNotDecodeRaiseTheirBridgeError) {
    using Case = BridgeError::Case;
    // Each row breaks one thing. The short string announces 5 bytes and has 2. The short integer
    // keeps the two six-byte strings of the moved entry and 1 of the 8 bytes of its number. The
    // enum codes lie just outside their ranges, 1 to 4 for Safety and 1 to 8 for MapNodeKind.
    // KelvoError case 2 is followed by a well-formed message, so only the case number can be at
    // fault.
    const std::vector<Undecodable> cases = {
        {"short string", Case::bufferOverflow, decoding<PathIssue>(from_hex("00000005 2f61"))},
        {"short integer", Case::bufferOverflow, decoding<MovedEntry>(from_hex(kMovedEntry).substr(0, 13))},
        {"empty buffer", Case::bufferOverflow, decoding<JunkScan>("")},
        {"negative count", Case::bufferOverflow, decoding<std::vector<std::string>>(from_hex("ffffffff"))},
        {"one byte too many", Case::incompleteData, decoding<MapSummary>(from_hex(kMapSummary) + '\0')},
        {"optional tag 2", Case::unexpectedOptionalTag, decoding<std::optional<std::string>>(from_hex("02"))},
        {"Safety 0", Case::unexpectedEnumCase, decoding<Safety>(from_hex("00000000"))},
        {"Safety 5", Case::unexpectedEnumCase, decoding<Safety>(from_hex("00000005"))},
        {"MapNodeKind 9", Case::unexpectedEnumCase, decoding<MapNodeKind>(from_hex("00000009"))},
        {"KelvoError case 2", Case::unexpectedEnumCase, decoding<KelvoError>(from_hex("00000002 00000004 626f6f6d"))},
    };
    for (const Undecodable& c : cases) {
        const auto error = c.decode();
        // This has to be fatal, as the next line dereferences the error; a row that decodes
        // therefore also stops the rows after it.
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->kind, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace kelvo::client

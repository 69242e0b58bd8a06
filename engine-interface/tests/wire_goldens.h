#pragma once
// The bytes both halves of the boundary must agree on, one sample value per
// record plus the edge cases, written out by hand as hex (spaces between
// fields are ignored). The engine's tests encode their records into these
// bytes and the application's tests decode them back.

#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvo::wire::testing {

// "00 0a ff" -> the three bytes.
inline std::string from_hex(std::string_view hex) {
    std::string bytes;
    int high = -1;
    for (const char c : hex) {
        if (c == ' ') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("not hex");
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<char>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return bytes;
}

// PlanEntry{"/a", 5, "c"}
inline constexpr std::string_view kPlanEntryWithCategory = "00000002 2f61 0000000000000005 01 00000001 63";
// PlanEntry{"", 0, absent}: an empty string inside a value is four zero bytes
inline constexpr std::string_view kPlanEntryEmpty = "00000000 0000000000000000 00";
// PathIssue{"/p", "it no longer exists"}
inline constexpr std::string_view kPathIssue = "00000002 2f70 00000013 6974206e6f206c6f6e67657220657869737473";
// CleanupPlan{"0123456789abcdef", 7, 1800, "app", [{"/a", 7, absent}], [{"x", "the path is not absolute"}]}
inline constexpr std::string_view kCleanupPlan =
    "00000010 30313233343536373839616263646566 0000000000000007 0000000000000708 00000003 617070 00000001 "
    "00000002 2f61 0000000000000007 00 00000001 00000001 78 00000018 "
    "7468652070617468206973206e6f74206162736f6c757465";
// CleanupPlan with every entry refused: bytes 0, no items (four zero bytes)
inline constexpr std::string_view kCleanupPlanAllRefused =
    "00000010 30313233343536373839616263646566 0000000000000000 0000000000000708 00000003 617070 00000000 "
    "00000001 00000003 657463 00000018 7468652070617468206973206e6f74206162736f6c757465";
// TrashReport{"b1", 2, 4096, []}
inline constexpr std::string_view kTrashReport = "00000002 6231 0000000000000002 0000000000001000 00000000";
// MovedEntry{"/o", "/t", 3}
inline constexpr std::string_view kMovedEntry = "00000002 2f6f 00000002 2f74 0000000000000003";
// HistoryBatch{"b1", -2, "app", 3, [{"/o", "/t", 3}], [], ["/o"], 0}
inline constexpr std::string_view kHistoryBatch =
    "00000002 6231 fffffffffffffffe 00000003 617070 0000000000000003 00000001 00000002 2f6f 00000002 2f74 "
    "0000000000000003 00000000 00000001 00000002 2f6f 0000000000000000";
// RestoreResult{["/o"], [{"/q", "It's no longer in the Trash"}]}
inline constexpr std::string_view kRestoreResult =
    "00000001 00000002 2f6f 00000001 00000002 2f71 0000001b "
    "49742773206e6f206c6f6e67657220696e20746865205472617368";
// JunkItem{"/c", "c", 512, 1, 100, costlyToRebuild, true, "note"}
inline constexpr std::string_view kJunkItem =
    "00000002 2f63 00000001 63 0000000000000200 0000000000000001 0000000000000064 00000003 01 01 00000004 "
    "6e6f7465";
// JunkCategory{"user_caches", "App caches", developer, personal, adviceOnly, "x",
//              [{"/c", "c", 512, 1, 100, regenerates, false, absent}], 512, 0}
inline constexpr std::string_view kJunkCategory =
    "0000000b 757365725f636163686573 0000000a 41707020636163686573 00000002 00000004 00000002 00000001 78 "
    "00000001 00000002 2f63 00000001 63 0000000000000200 0000000000000001 0000000000000064 00000001 00 00 "
    "0000000000000200 0000000000000000";
// JunkScan{[], ["Mail"]}
inline constexpr std::string_view kJunkScan = "00000000 00000001 00000004 4d61696c";
// MapSummary{"/r", 1, 2, 3, 4, 5, 6, true}
inline constexpr std::string_view kMapSummary =
    "00000002 2f72 0000000000000001 0000000000000002 0000000000000003 0000000000000004 0000000000000005 "
    "0000000000000006 01";
// MapNode{0, absent, "/r", "/r", 10, 1, folder, 5, 0, 1}
inline constexpr std::string_view kMapNodeRoot =
    "00000000 00 00000002 2f72 00000002 2f72 000000000000000a 0000000000000001 00000001 0000000000000005 "
    "0000000000000000 00000001";
// MapNode{1, 0, "f", "/r/f", 10, 1, file, 5, 6, 0}
inline constexpr std::string_view kMapNodeChild =
    "00000001 01 00000000 00000001 66 00000004 2f722f66 000000000000000a 0000000000000001 00000002 "
    "0000000000000005 0000000000000006 00000000";
// RulesInfo{1, ["bad.yar: error"]}
inline constexpr std::string_view kRulesInfo = "00000001 00000001 0000000e 6261642e7961723a206572726f72";
// MalwareMatch{"/m", "/m", "R", "d", absent, "Kelvo", "review"}
inline constexpr std::string_view kMalwareMatch =
    "00000002 2f6d 00000002 2f6d 00000001 52 01 00000001 64 00 00000005 4b656c766f 00000006 726576696577";
// MalwareScanResult{1, 2, 3, [], 4, false}
inline constexpr std::string_view kMalwareScanResult =
    "0000000000000001 0000000000000002 0000000000000003 00000000 0000000000000004 00";
// QuarantinedItem{"id", "/o", "/s", "R", 9, "trashed"}
inline constexpr std::string_view kQuarantinedItem =
    "00000002 6964 00000002 2f6f 00000002 2f73 00000001 52 0000000000000009 01 00000007 74726173686564";
// KelvoError.Failed("boom")
inline constexpr std::string_view kKelvoError = "00000001 00000004 626f6f6d";
// A top-level optional string that is absent (refusal of an allowed path); also
// an absent MapNode or path size
inline constexpr std::string_view kRefusalAbsent = "00";
// A top-level optional string that is present: tag, length, text
inline constexpr std::string_view kRefusalPresent = "01 00000018 7468652070617468206973206e6f74206162736f6c757465";
// An optional 64-bit size of 5
inline constexpr std::string_view kPathSizePresent = "01 0000000000000005";

}  // namespace kelvo::wire::testing

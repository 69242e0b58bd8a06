#pragma once
// The plan and history records of the engine interface: plain values, fields
// in declared order (their encoding order too), equal when every field is
// equal, hashed over every field. Paths are the file system's bytes, which
// need not be UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine-interface/KelvoEngine/record_hash.h"

namespace kelvo::client {

// One path of a plan. The only record the application builds and sends.
struct PlanEntry {
    std::string path;
    std::uint64_t bytes;                  // the application's figure; never measured again
    std::optional<std::string> category;  // the application's label, returned unchanged

    bool operator==(const PlanEntry&) const = default;
    auto fields() const { return std::tie(path, bytes, category); }
};

// A path with the sentence that says why it was not handled.
struct PathIssue {
    std::string path;
    std::string reason;

    bool operator==(const PathIssue&) const = default;
    auto fields() const { return std::tie(path, reason); }
};

struct CleanupPlan {
    std::string id;
    std::uint64_t bytes;     // sum over `items`
    std::int64_t expiresAt;  // seconds since 1970: creation plus 1800
    std::string source;
    std::vector<PlanEntry> items;     // accepted, in the plan's order
    std::vector<PathIssue> rejected;  // refused, with the refusal's text

    bool operator==(const CleanupPlan&) const = default;
    auto fields() const { return std::tie(id, bytes, expiresAt, source, items, rejected); }
};

struct TrashReport {
    std::string batchId;
    std::uint64_t moved;  // how many items went to the Trash
    std::uint64_t bytesMoved;
    std::vector<PathIssue> skipped;

    bool operator==(const TrashReport&) const = default;
    auto fields() const { return std::tie(batchId, moved, bytesMoved, skipped); }
};

struct MovedEntry {
    std::string original;
    std::string trashed;
    std::uint64_t bytes;

    bool operator==(const MovedEntry&) const = default;
    auto fields() const { return std::tie(original, trashed, bytes); }
};

struct HistoryBatch {
    std::string batchId;
    std::int64_t at;
    std::string source;
    std::uint64_t bytes;
    std::vector<MovedEntry> moved;
    std::vector<PathIssue> skipped;
    std::vector<std::string> restored;  // original paths put back so far
    std::uint64_t restorable;           // moved items that can still be put back

    bool operator==(const HistoryBatch&) const = default;
    auto fields() const { return std::tie(batchId, at, source, bytes, moved, skipped, restored, restorable); }
};

struct RestoreResult {
    std::vector<std::string> restored;  // put back by this call, in batch order
    std::vector<PathIssue> failed;

    bool operator==(const RestoreResult&) const = default;
    auto fields() const { return std::tie(restored, failed); }
};

}  // namespace kelvo::client

template <>
struct std::hash<kelvo::client::PlanEntry> : kelvo::client::RecordHash<kelvo::client::PlanEntry> {};
template <>
struct std::hash<kelvo::client::PathIssue> : kelvo::client::RecordHash<kelvo::client::PathIssue> {};
template <>
struct std::hash<kelvo::client::CleanupPlan> : kelvo::client::RecordHash<kelvo::client::CleanupPlan> {};
template <>
struct std::hash<kelvo::client::TrashReport> : kelvo::client::RecordHash<kelvo::client::TrashReport> {};
template <>
struct std::hash<kelvo::client::MovedEntry> : kelvo::client::RecordHash<kelvo::client::MovedEntry> {};
template <>
struct std::hash<kelvo::client::HistoryBatch> : kelvo::client::RecordHash<kelvo::client::HistoryBatch> {};
template <>
struct std::hash<kelvo::client::RestoreResult> : kelvo::client::RecordHash<kelvo::client::RestoreResult> {};

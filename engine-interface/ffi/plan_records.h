#pragma once
// The records of plans and history that cross the engine boundary. Fields in
// declared order, which is the order of their encoding. Paths are text in the
// form of path_escape.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::ffi {

struct PlanEntry {
    std::string path;
    std::uint64_t bytes;                  // the caller's size, never measured again
    std::optional<std::string> category;  // the caller's label, carried through

    bool operator==(const PlanEntry&) const = default;
};

struct PathIssue {
    std::string path;
    std::string reason;

    bool operator==(const PathIssue&) const = default;
};

struct CleanupPlan {
    std::string id;
    std::uint64_t bytes;
    std::int64_t expires_at;
    std::string source;
    std::vector<PlanEntry> items;
    std::vector<PathIssue> rejected;

    bool operator==(const CleanupPlan&) const = default;
};

struct TrashReport {
    std::string batch_id;
    std::uint64_t moved;  // how many items were moved
    std::uint64_t bytes_moved;
    std::vector<PathIssue> skipped;

    bool operator==(const TrashReport&) const = default;
};

struct MovedEntry {
    std::string original;
    std::string trashed;
    std::uint64_t bytes;

    bool operator==(const MovedEntry&) const = default;
};

struct HistoryBatch {
    std::string batch_id;
    std::int64_t at;
    std::string source;
    std::uint64_t bytes;
    std::vector<MovedEntry> moved;
    std::vector<PathIssue> skipped;
    std::vector<std::string> restored;
    std::uint64_t restorable;

    bool operator==(const HistoryBatch&) const = default;
};

struct RestoreResult {
    std::vector<std::string> restored;
    std::vector<PathIssue> failed;

    bool operator==(const RestoreResult&) const = default;
};

}  // namespace kelvo::ffi

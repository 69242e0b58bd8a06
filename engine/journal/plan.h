#pragma once
// Cleanup plans: nothing leaves its place without one. A plan records what
// each accepted path is on disk, so the move can refuse anything that changed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <expected>

#include "engine/fs/anchored_path.h"
#include "engine/base/clock.h"
#include "engine/journal/journal_event.h"
#include "engine/guard/refusal.h"
#include "engine/guard/safety.h"

namespace kelvo {

struct PlanRequest {
    std::string path;
    std::optional<std::string> category;  // the caller's label, carried through
    std::uint64_t bytes = 0;              // the caller's size, never measured again

    bool operator==(const PlanRequest&) const = default;
};

struct PlanItem {
    std::string path;
    std::optional<std::string> category;
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::int64_t mtime = 0;
    bool is_dir = false;
    std::uint64_t bytes = 0;
    // The folder that held it, reached without links: the move happens there.
    std::uint64_t parent_dev = 0;
    std::uint64_t parent_ino = 0;

    bool operator==(const PlanItem&) const = default;
};

struct Rejected {
    std::string path;
    Refusal reason;

    bool operator==(const Rejected&) const = default;
};

inline constexpr std::int64_t kPlanLifetimeSeconds = 1800;

struct Plan {
    std::string id;
    std::string source;
    std::vector<PlanItem> items;  // in path order
    std::int64_t created = 0;
    std::int64_t expires = 0;
    std::uint64_t bytes = 0;

    bool operator==(const Plan&) const = default;
};

struct MadePlan {
    Plan plan;
    std::vector<Rejected> rejected;  // in path order
};

struct ExecuteReport {
    std::string batch_id;
    std::vector<MovedItem> moved;
    std::vector<SkippedItem> skipped;
    std::uint64_t bytes = 0;

    bool operator==(const ExecuteReport&) const = default;
};

namespace plan {

// Sorts and de-duplicates the requests, drops those inside an accepted folder,
// refuses what the guard refuses (also through symbolic links), the engine's
// own data folder with what is in it and what holds it (as Protected), what
// is gone and what is a cloud placeholder, and records the facts of the rest.
MadePlan make_plan(const safety::Safety& guard, std::string_view data_dir, std::vector<PlanRequest> requests,
                   std::string source, const Clock& clock);

// The item opened through the folder the plan recorded, when it is still what
// the plan recorded; else why not. The move must go through the returned
// descriptor: a folder above the item that was swapped for a link since the
// plan was made is not the recorded folder, and the item is Changed.
std::expected<AnchoredPath, Refusal> recheck(const safety::Safety& guard, std::string_view data_dir, const PlanItem& item);

}  // namespace plan
}  // namespace kelvo

#pragma once
// The history journal: everything the engine moved to the Trash and every
// attempt to put it back, as one append-only file of JSON lines. Nothing ever
// shortens or rewrites it; the 30-day history is a window applied on reading.
// It keeps no handle, cache or lock: every call opens the file itself, and
// another process (the command-line tool) may read it at the same time.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/io_error.h"
#include "engine/journal_event.h"
#include "engine/safety.h"

namespace kelvo {

// One history entry: a Trashed event and the put-backs that name its id.
struct Batch {
    std::string batch_id;
    std::string plan_id;
    std::int64_t at = 0;
    std::string source;
    std::vector<MovedItem> moved;
    std::vector<SkippedItem> skipped;
    std::uint64_t bytes = 0;              // sum of the moved items' bytes
    std::vector<std::string> restored;    // every path put back, in file order
    std::uint64_t restorable = 0;         // moved items that can be put back now

    bool operator==(const Batch&) const = default;
};

struct RestoreOutcome {
    std::vector<std::string> restored;  // paths put back, in batch order
    std::vector<SkippedItem> failed;    // items tried and not put back

    bool operator==(const RestoreOutcome&) const = default;
};

inline constexpr std::int64_t kHistorySeconds = 2592000;  // 30 days
inline constexpr std::string_view kNotInTrashText = "It's no longer in the Trash";
inline constexpr std::string_view kPlaceTakenText = "Something new is in its place";

class Journal {
public:
    Journal(std::string path, Clock clock) : path_(std::move(path)), clock_(std::move(clock)) {}

    // Writes the event as one line; the first I/O error met is the result.
    IoResult<void> append(const Event& event) const;

    // Every event that reads, in file order. Never fails: an unreadable file
    // is an empty history; reading stops at the first line that is not UTF-8.
    std::vector<Event> events() const;

    // The batches of the last 30 days, newest (last written) first.
    std::vector<Batch> batches() const;

    // Puts a batch back, or only its items whose original path is in `only`.
    // Never replaces what now stands at an item's place, and never puts one
    // where `guard` refuses (see put_back). Fails with "no such
    // batch" (not found) or the error of appending the Restored event.
    IoResult<RestoreOutcome> restore(const safety::Safety& guard, std::string_view batch_id,
                                     const std::optional<std::vector<std::string>>& only = std::nullopt) const;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    Clock clock_;
};

}  // namespace kelvo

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

#include "engine/base/clock.h"
#include "engine/base/io_error.h"
#include "engine/journal/journal_event.h"
#include "engine/journal/pending_runs.h"
#include "engine/guard/safety.h"
#include "engine/trash/trasher.h"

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
// The journal's name in Kelvo's data folder; every writer appends to this one file.
inline constexpr std::string_view kJournalFileName = "journal.jsonl";
inline constexpr std::string_view kNotInTrashText = "It's no longer in the Trash";
inline constexpr std::string_view kPlaceTakenText = "Something new is in its place";

// How a journal treats runs that a crash cut short (see pending_runs.h).
enum class CutShortRuns {
    Hidden,       // a writer: it recovers them once, at its start
    AsRecovered,  // a reader that writes nothing: shown as their recovery will write them
};

class Journal {
public:
    Journal(std::string path, Clock clock, CutShortRuns cut_short = CutShortRuns::Hidden)
        : path_(std::move(path)), clock_(std::move(clock)), pending_(path_), cut_short_(cut_short) {}

    // Writes the journal lines of runs a crash cut short and drops their
    // records; for the engine that may write, at its start.
    void recover_cut_short_runs();

    // The record of an execution about to move items, held until the run's
    // Trashed line is appended (then call finish on it).
    IoResult<PendingRuns::Run> begin_run(const TrashedEvent& planned) { return pending_.begin(planned); }

    // Writes the event as one line; the first I/O error met is the result.
    IoResult<void> append(const Event& event);

    // Every event that reads, in file order. Never fails: an unreadable file
    // is an empty history; reading stops at the first line that is not UTF-8.
    // With CutShortRuns::AsRecovered the lines recovery would add follow.
    std::vector<Event> events() const;

    // The batches of the last 30 days, newest (last written) first.
    std::vector<Batch> batches() const;

    // Puts a batch back with `trasher` (the mover that trashed it), or only
    // its items whose original path is in `only`. Never replaces what now
    // stands at an item's place, and never puts one where `guard` refuses
    // (see Trasher::put_back). The items it will try are
    // recorded before the first moves (see pending_runs.h). Fails with "no such
    // batch" (not found), the error of recording the items it will try, or
    // the error of appending the Restored event.
    IoResult<RestoreOutcome> restore(trash::Trasher& trasher, const safety::Safety& guard, std::string_view batch_id,
                                     const std::optional<std::vector<std::string>>& only = std::nullopt);

    const std::string& path() const { return path_; }

private:
    std::vector<Event> file_events() const;

    std::string path_;
    Clock clock_;
    PendingRuns pending_;
    CutShortRuns cut_short_;
};

}  // namespace kelvo

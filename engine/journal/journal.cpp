/*
 * Keeps the history of trashed and restored items as events in a file, and rebuilds the batches
 * from those events on each request. Trashed events open a batch and later Restored events add to
 * it. A restore picks its items from that rebuilt list, records the plan, moves the items, appends
 * the result and only then finishes the record, so a run that was cut short can still be
 * recovered.
 */
#include "engine/journal/journal.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/fs/file_io.h"
#include "engine/base/path_components.h"
#include "engine/fs/readable_lines.h"
#include "engine/base/saturating.h"

namespace kelvo {

namespace {

// The Trash copy counts when it can be reached: a link in the Trash whose
// target is gone is as good as gone.
bool reachable(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

bool contains_path(const std::vector<std::string>& list, std::string_view p) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& x) { return path::equal(x, p); });
}

}  // namespace

IoResult<void> Journal::append(const Event& event) {
    auto line = encode_event_line(event);
    // An event that can't be encoded leaves the file untouched.
    if (!line) return std::unexpected(line.error());
    return append_line_synced(path_, *line);
}

std::vector<Event> Journal::file_events() const {
    std::vector<Event> out;
    for (const std::string& line : readable_lines(path_)) {
        // A line that doesn't decode is skipped, and reading goes on with the next.
        if (auto event = decode_event_line(line)) out.push_back(std::move(*event));
    }
    return out;
}

std::vector<Event> Journal::events() const {
    std::vector<Event> out = file_events();
    if (cut_short_ == CutShortRuns::AsRecovered) {
        for (auto& event : pending_.recovered(out)) out.push_back(std::move(event));
    }
    return out;
}

// Works from the file's own events, not from events(), which may already include the recovered
// ones.
void Journal::recover_cut_short_runs() { pending_.recover(file_events(), path_); }

std::vector<Batch> Journal::batches() const {
    const std::int64_t cutoff = clock_.now_seconds() - kHistorySeconds;
    std::vector<Batch> built;
    for (auto& event : events()) {
        if (auto* t = std::get_if<TrashedEvent>(&event)) {
            Batch batch{t->batch_id, t->plan_id, t->at, t->source, std::move(t->moved), std::move(t->skipped), 0, {}, 0};
            // The sum stops at the largest value instead of wrapping round to a small one.
            for (const auto& item : batch.moved) batch.bytes = saturating_add(batch.bytes, item.bytes);
            built.push_back(std::move(batch));
        } else {
            auto& r = std::get<RestoredEvent>(event);
            // Only batches built so far are searched, so a put-back counts only when its Trashed
            // event stands earlier in the file; one with an unknown id is dropped.
            const auto match = std::find_if(built.begin(), built.end(), [&](const Batch& b) { return b.batch_id == r.batch_id; });
            if (match != built.end()) match->restored.insert(match->restored.end(), r.restored.begin(), r.restored.end());
        }
    }
    std::vector<Batch> listed;
    for (auto& batch : built) {
        for (const auto& item : batch.moved) {
            if (!contains_path(batch.restored, item.original) && reachable(item.trashed) && !occupied(item.original)) {
                ++batch.restorable;
            }
        }
        // An item trashed exactly 30 days ago is still listed: with the clock at 3000000 the
        // cutoff is 408000, and a batch at 408000 stays.
        if (batch.at >= cutoff) listed.push_back(std::move(batch));
    }
    std::reverse(listed.begin(), listed.end());
    return listed;
}

IoResult<RestoreOutcome> Journal::restore(trash::Trasher& trasher, const safety::Safety& guard, std::string_view batch_id,
                                         const std::optional<std::vector<std::string>>& only) {
    // Searching the listed batches means that one older than the history window is "no such batch"
    // too.
    const auto listed = batches();
    const auto batch = std::find_if(listed.begin(), listed.end(), [&](const Batch& b) { return b.batch_id == batch_id; });
    if (batch == listed.end()) return std::unexpected(IoError{IoErrorKind::NotFound, "no such batch", 0, {}});

    std::vector<const MovedItem*> tried;
    RestoredEvent planned{std::string(batch_id), clock_.now_seconds(), {}, {}};
    for (const auto& item : batch->moved) {
        if (contains_path(batch->restored, item.original)) continue;
        if (only && !contains_path(*only, item.original)) continue;
        // The pointers lead into `listed`, which must stay alive and unchanged until the loop
        // below ends.
        tried.push_back(&item);
        planned.restored.push_back(item.original);
    }
    // Recorded before the first move; if that fails, nothing has been moved.
    auto run = pending_.begin(planned);
    if (!run) return std::unexpected(run.error());

    RestoreOutcome outcome;
    // One item's failure doesn't stop the rest; each tried item ends up in exactly one of the two
    // lists.
    for (const MovedItem* tried_item : tried) {
        const MovedItem& item = *tried_item;
        if (!reachable(item.trashed)) {
            outcome.failed.push_back({item.original, std::string(kNotInTrashText)});
            continue;
        }
        const auto placed = trasher.put_back(guard, item.trashed, item.original);
        if (!placed) {
            outcome.failed.push_back({item.original, placed.error().message});
            continue;
        }
        // Occupied arrives as a value, not an error, so it needs its own check and text.
        if (*placed == PutBack::Occupied) {
            outcome.failed.push_back({item.original, std::string(kPlaceTakenText)});
            continue;
        }
        outcome.restored.push_back(item.original);
    }

    const RestoredEvent event{std::string(batch_id), clock_.now_seconds(), outcome.restored, outcome.failed};
    if (auto appended = append(event); !appended) return std::unexpected(appended.error());
    // Comes after the append: finishing earlier would drop the record while the journal still
    // lacked the result.
    run->finish();
    return outcome;
}

}  // namespace kelvo

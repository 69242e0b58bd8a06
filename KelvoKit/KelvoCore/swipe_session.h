#pragma once
// One pass through a review queue: the current record is judged keep,
// delete or unsure, the session moves on, and judgements can be taken back
// newest first. It stores nothing: the events say what the caller should
// write to, or put back in, the photo store.
//
// Invariant: position equals the number of events, and event i is about the
// record at index i of the queue.

#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "KelvoKit/KelvoCore/asset_record.h"
#include "KelvoKit/KelvoCore/date.h"
#include "KelvoKit/KelvoCore/decision.h"
#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/swipe_event.h"

namespace kelvo::kit {

class KELVOKIT_API SwipeSession {
public:
    struct Tally {
        int keep = 0;
        int delete_ = 0;
        int unsure = 0;
        friend bool operator==(const Tally&, const Tally&) = default;
    };

    explicit SwipeSession(std::vector<AssetRecord> queue) : queue_(std::move(queue)) {}

    const std::vector<AssetRecord>& queue() const { return queue_; }
    int position() const { return position_; }
    const std::vector<SwipeEvent>& history() const { return history_; }

    std::optional<AssetRecord> current() const;
    bool isFinished() const { return position_ >= static_cast<int>(queue_.size()); }
    int remaining() const;
    bool canUndo() const { return !history_.empty(); }
    Tally tally() const;

    // Up to `count` records after the current one, viewing the queue.
    std::span<const AssetRecord> upcoming(int count) const;

    // Judges the current record at `at` (unsure resurfaces 14 days later) and
    // moves on; none when the session is finished.
    std::optional<SwipeEvent> decide(Decision decision, std::optional<DecisionRecord> previous, Date at);

    // Takes the last judgement back and makes its record current again; none
    // when nothing was judged.
    std::optional<SwipeEvent> undo();

    // Drops the records with these ids from the current one onwards; judged
    // records stay.
    void removeUpcoming(const std::unordered_set<std::string>& ids);

private:
    std::vector<AssetRecord> queue_;
    int position_ = 0;
    std::vector<SwipeEvent> history_;
};

}  // namespace kelvo::kit

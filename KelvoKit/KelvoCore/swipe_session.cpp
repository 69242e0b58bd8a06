/*
 * Steps through a queue of records, logging an event for each judgement. The position and the
 * history move together: deciding appends an event and advances, undoing pops one and steps back.
 * Removal touches only records not yet judged, so the logged events keep matching the front of the
 * queue.
 */
#include "KelvoKit/KelvoCore/swipe_session.h"

#include <algorithm>

#include "KelvoKit/KelvoCore/unsure_policy.h"

namespace kelvo::kit {

std::optional<AssetRecord> SwipeSession::current() const {
    if (position_ < 0 || isFinished()) return std::nullopt;
    return queue_[static_cast<std::size_t>(position_)];
}

// The current record is included in this count.
int SwipeSession::remaining() const { return std::max(static_cast<int>(queue_.size()) - position_, 0); }

SwipeSession::Tally SwipeSession::tally() const {
    Tally counts;
    for (const SwipeEvent& event : history_) {
        switch (event.new_.decision) {
            case Decision::keep: ++counts.keep; break;
            case Decision::delete_: ++counts.delete_; break;
            case Decision::unsure: ++counts.unsure; break;
        }
    }
    return counts;
}

std::span<const AssetRecord> SwipeSession::upcoming(int count) const {
    const std::size_t size = queue_.size();
    // The start is capped at the queue's size, so a finished session yields an empty span: with 3
    // records and position 3, start is 3, not 4.
    const std::size_t start = std::min(static_cast<std::size_t>(std::max(position_ + 1, 0)), size);
    const std::size_t end = std::min(start + static_cast<std::size_t>(std::max(count, 0)), size);
    // The span points into the queue, so it must not be used after removeUpcoming has erased
    // records.
    return std::span<const AssetRecord>(queue_).subspan(start, end - start);
}

std::optional<SwipeEvent> SwipeSession::decide(Decision decision, std::optional<DecisionRecord> previous, Date at) {
    const std::optional<AssetRecord> record = current();
    if (!record) return std::nullopt;
    DecisionRecord made = decision == Decision::unsure
                              ? UnsurePolicy::record(record->id, at, UnsurePolicy::defaultDelay)
                              : DecisionRecord(record->id, decision, at, std::nullopt);
    history_.emplace_back(record->id, std::move(previous), std::move(made));
    ++position_;
    return history_.back();
}

std::optional<SwipeEvent> SwipeSession::undo() {
    if (history_.empty()) return std::nullopt;
    SwipeEvent last = std::move(history_.back());
    history_.pop_back();
    position_ = std::max(position_ - 1, 0);
    return last;
}

void SwipeSession::removeUpcoming(const std::unordered_set<std::string>& ids) {
    if (isFinished()) return;
    // Erasing starts at the current record; if that one goes, the next survivor takes its index
    // and becomes current.
    const auto from = queue_.begin() + position_;
    queue_.erase(std::remove_if(from, queue_.end(), [&](const AssetRecord& r) { return ids.contains(r.id); }),
                 queue_.end());
}

}  // namespace kelvo::kit

/*
 * Sets the default selection of items and the notes that go with it. apply_preselect handles all
 * items of one table category, since some rules compare them with one another; select_project_item
 * judges one project folder item by itself. Items must still be in discovery order here, because
 * ties between equal times are settled by position, so this comes before finish sorts them by
 * size.
 */
#include "engine/cleanup/default_selection.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/cleanup/project_constants.h"

namespace kelvo::cleanup {

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// Whole days between `then` and `now`, truncated toward zero (negative when
// `then` lies in the future).
std::int64_t age_in_days(std::int64_t now, std::int64_t then) { return (now - then) / kSecondsPerDay; }

void note_newest(std::vector<CleanupItem>& items) {
    if (items.empty()) return;
    std::size_t newest = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        // ">=" so that of equal times the last one in discovery order wins.
        if (items[i].newest_mtime >= items[newest].newest_mtime) newest = i;
    }
    items[newest].note = "Newest";
}

void select_all_but_apple(std::vector<CleanupItem>& items) {
    for (auto& item : items) {
        if (item.name.starts_with("com.apple.")) {
            item.selected = false;
            item.note = "Apple's own cache: not selected by default";
        } else {
            item.selected = true;
        }
    }
}

void select_older_than(std::vector<CleanupItem>& items, std::uint64_t days, std::int64_t now) {
    for (auto& item : items) {
        const std::int64_t age = age_in_days(now, item.newest_mtime);
        // The sign is tested before the cast: an age of -2 would turn into a huge unsigned number
        // and pass as old.
        item.selected = age >= 0 && static_cast<std::uint64_t>(age) >= days;
        if (!item.selected) item.note = "Changed in the last " + std::to_string(days) + " days";
    }
}

void keep_newest(std::vector<CleanupItem>& items, std::uint64_t keep) {
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts positions, not items, so the list itself keeps its order. Of equal times the earlier
    // item ranks as newer, unlike in note_newest.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].newest_mtime > items[b].newest_mtime; });
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        CleanupItem& item = items[order[rank]];
        if (rank < keep) {
            item.selected = false;
            item.note = "Newest: kept by default";
        } else {
            item.selected = true;
        }
    }
}

}  // namespace

void apply_preselect(const CategoryDef& def, std::vector<CleanupItem>& items, std::int64_t now) {
    // Tested before the rule, so an advice-only category selects nothing whatever rule its row
    // names.
    if (def.action == CategoryAction::AdviceOnly) {
        for (auto& item : items) {
            item.selected = false;
            item.note.reset();
        }
        return;
    }
    switch (def.preselect.rule) {
        // Leaves selected as it came in.
        case Preselect::Rule::Nothing:
            if (def.notes_newest) note_newest(items);
            break;
        case Preselect::Rule::AllButApple:
            select_all_but_apple(items);
            break;
        case Preselect::Rule::OlderThanDays:
            select_older_than(items, def.preselect.n, now);
            break;
        case Preselect::Rule::KeepNewest:
            keep_newest(items, def.preselect.n);
            break;
    }
}

void select_project_item(CleanupItem& item, std::optional<std::int64_t> project_mtime, std::int64_t now) {
    // An absent time counts as 0, so the age becomes now itself: decades, not days.
    const std::int64_t age = now - project_mtime.value_or(0);
    if (age < kProjectAgeThresholdSeconds) {
        item.note = "Project changed recently";
        item.selected = false;
        return;
    }
    item.note = "Project untouched for " + std::to_string(age / kSecondsPerDay) + " days";
    // An item that is costly to rebuild stays unselected even in an old project; the note is set
    // either way.
    item.selected = item.safety != JunkSafety::CostlyToRebuild;
}

}  // namespace kelvo::cleanup

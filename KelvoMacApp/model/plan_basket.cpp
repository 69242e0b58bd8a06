/*
 * Keeps the planned entries in a map keyed by path, so a path is planned at most once whichever
 * list or map it was ticked in. The toggles and a new junk scan write to that map, and tick
 * states, sums and the plan's entries are worked out from it on each call. Byte counts are copied
 * in when a path is ticked, so the plan's total does not follow later changes to the item.
 */
#include "KelvoMacApp/model/plan_basket.h"

#include <algorithm>
#include <set>

namespace kelvo::app {

namespace {
bool isMovable(const client::JunkCategory& category) {
    return category.action == client::CategoryAction::moveToTrash;
}

client::PlanEntry entryFor(const client::JunkItem& item, const client::JunkCategory& category) {
    return client::PlanEntry{.path = item.path, .bytes = item.bytes, .category = category.id};
}
}  // namespace

CheckState PlanBasket::checkState(const client::JunkCategory& category) const {
    const auto& entries = selection_.get();
    std::size_t ticked = std::ranges::count_if(category.items, [&](const auto& item) { return entries.contains(item.path); });
    // Tested before the comparison below, so a category without items is off; 0 of 0 would
    // otherwise count as on. Of 3 items, 1 ticked gives mixed and 3 give on.
    if (ticked == 0) return CheckState::off;
    return ticked == category.items.size() ? CheckState::on : CheckState::mixed;
}

std::uint64_t PlanBasket::selectedBytes(const client::JunkCategory& category) const {
    const auto& entries = selection_.get();
    std::uint64_t sum = 0;
    for (const auto& item : category.items)
        if (entries.contains(item.path)) sum += item.bytes;
    return sum;
}

std::uint64_t PlanBasket::planBytes() const {
    std::uint64_t sum = 0;
    for (const auto& [path, entry] : selection_.get()) sum += entry.bytes;
    return sum;
}

// Reads with peek where the other getters use get, so building a plan does not record a read for
// an observer.
std::vector<client::PlanEntry> PlanBasket::entries() const {
    std::vector<client::PlanEntry> entries;
    entries.reserve(selection_.peek().size());
    for (const auto& [path, entry] : selection_.peek()) entries.push_back(entry);
    return entries;
}

void PlanBasket::toggle(const client::JunkCategory& category) {
    if (!isMovable(category)) return;
    // Decided once, before the loop: unticking the first of 2 items makes the category mixed, and
    // asking again would tick it back. A mixed category gets fully ticked.
    bool untick = checkState(category) == CheckState::on;
    for (const auto& item : category.items)
        selection_.edit([&](auto& entries) {
            if (untick)
                entries.erase(item.path);
            else
                entries.insert_or_assign(item.path, entryFor(item, category));
        });
}

void PlanBasket::toggle(const client::JunkItem& item, const client::JunkCategory& category) {
    if (!isMovable(category)) return;
    selection_.edit([&](auto& entries) {
        // The erase returns how many entries it removed, so 0 means the path was not planned and
        // is added now.
        if (!entries.erase(item.path)) entries.emplace(item.path, entryFor(item, category));
    });
}

void PlanBasket::toggle(const client::MapNode& node, bool refused) {
    // Unticking comes before the refusal check, so a path that is already planned can be taken out
    // even if the engine refuses it now.
    if (selection_.peek().contains(node.path)) {
        selection_.edit([&](auto& entries) { entries.erase(node.path); });
        return;
    }
    if (refused) return;
    selection_.edit([&](auto& entries) {
        entries.emplace(node.path, client::PlanEntry{.path = node.path, .bytes = node.bytes, .category = std::nullopt});
    });
}

void PlanBasket::clear() { selection_.set({}); }

void PlanBasket::add(client::PlanEntry entry) {
    if (selection_.peek().contains(entry.path)) return;
    selection_.edit([&](auto& entries) { entries.emplace(entry.path, std::move(entry)); });
}

void PlanBasket::takeScan(const client::JunkScan& scan) {
    // Collects paths from advice-only categories too, so an entry whose item has since become
    // advice-only leaves the basket and is not ticked again below.
    std::set<std::string> scanned;
    for (const auto& category : scan.categories)
        for (const auto& item : category.items) scanned.insert(item.path);
    // The old entries must go before the preselection is added. If a was ticked by hand and the
    // scan finds a unselected and b selected, the basket ends with b and whatever the scan did not
    // find.
    auto kept = selection_.peek();
    std::erase_if(kept, [&](const auto& entry) { return scanned.contains(entry.first); });
    selection_.set(std::move(kept));

    for (const auto& category : scan.categories) {
        if (!isMovable(category)) continue;
        for (const auto& item : category.items)
            if (item.selected)
                selection_.edit([&](auto& entries) { entries.insert_or_assign(item.path, entryFor(item, category)); });
    }
}

void PlanBasket::toggle(const client::PlanEntry& entry) {
    selection_.edit([&](auto& selection) {
        if (!selection.erase(entry.path)) selection.emplace(entry.path, entry);
    });
}

void PlanBasket::hear(const PathNotice& notice) {
    if (notice.kind == PathNotice::Kind::moved) dropMoved(notice.paths);
}

void PlanBasket::dropMoved(const std::unordered_set<std::string>& moved) {
    auto kept = selection_.peek();
    // The selection is set only if something was dropped, so a notice about unplanned paths leaves
    // it untouched.
    if (std::erase_if(kept, [&](const auto& entry) { return moved.contains(entry.first); }) > 0)
        selection_.set(std::move(kept));
}

}  // namespace kelvo::app

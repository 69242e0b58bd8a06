// The junk scan and the selection built from it.
#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <set>

#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/progress_relay.h"

namespace kelvo::app {

namespace {
// Gates what a scan preselects, what can be ticked and what counts as reclaimable.
bool isMovable(const client::JunkCategory& category) {
    return category.action == client::CategoryAction::moveToTrash;
}

std::string sizingText(std::uint64_t done, std::uint64_t total) {
    QLocale locale;
    return "Sizing " + locale.toString(qulonglong(done)).toStdString() + " of " +
           locale.toString(qulonglong(total)).toStdString() + " items…";
}

// Copies the size into the entry, so planBytes can sum the selection without looking the item up
// again.
client::PlanEntry entryFor(const client::JunkItem& item, const client::JunkCategory& category) {
    return client::PlanEntry{item.path, item.bytes, category.id};
}
}  // namespace

// The scanning state is both what is shown and the lock: it is set before the first suspension, so
// a second call during a scan returns at once. The model may be destroyed while the scan is
// awaited, hence the check of `self` before any member is touched.
QCoro::Task<> AppModel::scanCleanup() {
    if (!engine_ || cleanupState.peek().isScanning()) co_return;
    cleanupState.set(ScanState::scanning("Looking for junk…"));
    QPointer<AppModel> self(this);
    engine_->setFullDiskAccess(fullDiskAccess.peek() == FullDiskAccessStatus::granted);
    QFuture<client::JunkScan> running = runJunkScan(includeProjects.peek());
    client::JunkScan scan = co_await running;
    if (!self) co_return;
    applyJunkScan(std::move(scan));
}

QFuture<client::JunkScan> AppModel::runJunkScan(bool includeProjects) {
    QPointer<AppModel> self(this);
    auto relay = std::make_shared<ProgressRelay>(clock_, nullptr, [self](std::uint64_t done, std::uint64_t total) {
        // Progress arriving after the scan has ended is dropped; otherwise it would put a finished
        // state back to scanning.
        if (self && self->cleanupState.peek().isScanning())
            self->cleanupState.set(ScanState::scanning(sizingText(done, total)));
    });
    // The task holds its own copies of the engine handle and the relay and does not capture
    // `this`.
    return offMain(pool_, [engine = engine_, includeProjects, relay] { return engine->scanCleanup(includeProjects, relay); });
}

// Replaces the lists and merges the scan into the selection. Paths the scan lists are first
// dropped, then added back only if the scan marks them selected; other paths stay. With a and m
// selected, a scan listing a unmarked and b marked leaves m and b, so a rescan resets manual ticks
// on its items.
void AppModel::applyJunkScan(client::JunkScan scan) {
    needsAccess.set(scan.needsAccess);
    auto sorted = scan.categories;
    // Sorts a copy, largest first; the stable sort keeps categories of equal size in the scan's
    // order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
    categories.set(std::move(sorted));

    std::set<std::string> scanned;
    for (const auto& category : scan.categories)
        for (const auto& item : category.items) scanned.insert(item.path);
    auto kept = selection.peek();
    std::erase_if(kept, [&](const auto& entry) { return scanned.contains(entry.first); });
    selection.set(std::move(kept));

    for (const auto& category : scan.categories) {
        if (!isMovable(category)) continue;
        for (const auto& item : category.items)
            if (item.selected)
                selection.edit([&](auto& entries) { entries.insert_or_assign(item.path, entryFor(item, category)); });
    }
    // Done must be set before refreshSystem, which starts another scan for newly granted access
    // only when it finds the last one finished.
    cleanupState.set(ScanState::done(clock_.now()));
    refreshSystem();
}

std::vector<client::JunkCategory> AppModel::categoriesIn(Page page) const {
    auto belongs = [page](client::CategoryGroup group) {
        using G = client::CategoryGroup;
        if (page == Page::system) return group == G::system || group == G::downloads;
        if (page == Page::developer) return group == G::developer || group == G::ai;
        // Pages other than these two get an empty list.
        return false;
    };
    std::vector<client::JunkCategory> shown;
    for (const auto& category : categories.get())
        if (belongs(category.group)) shown.push_back(category);
    return shown;
}

// Returns a copy, which stays valid when a later scan or ignore replaces the list.
std::optional<client::JunkCategory> AppModel::category(const std::string& id) const {
    for (const auto& category : categories.get())
        if (category.id == id) return category;
    return std::nullopt;
}

CheckState AppModel::checkState(const client::JunkCategory& category) const {
    const auto& entries = selection.get();
    std::size_t ticked = std::ranges::count_if(category.items, [&](const auto& item) { return entries.contains(item.path); });
    // Tested first so that a category without items is off; the comparison below would find 0
    // equal to 0 and call it on.
    if (ticked == 0) return CheckState::off;
    return ticked == category.items.size() ? CheckState::on : CheckState::mixed;
}

void AppModel::toggle(const client::JunkCategory& category) {
    if (!isMovable(category)) return;
    // Decided once, before the loop changes the selection: asked again after the first erase, the
    // state would no longer be on and the rest would be kept. A mixed category fills up first, so
    // with 2 of 3 ticked one call selects all three and the next clears them.
    bool untick = checkState(category) == CheckState::on;
    for (const auto& item : category.items)
        selection.edit([&](auto& entries) {
            if (untick)
                entries.erase(item.path);
            else
                entries.insert_or_assign(item.path, entryFor(item, category));
        });
}

void AppModel::toggle(const client::JunkItem& item, const client::JunkCategory& category) {
    if (!isMovable(category)) return;
    selection.edit([&](auto& entries) {
        // erase returns how many entries it removed, so 0 means the item was not ticked and is
        // added now.
        if (!entries.erase(item.path)) entries.emplace(item.path, entryFor(item, category));
    });
}

std::uint64_t AppModel::selectedBytes(const client::JunkCategory& category) const {
    const auto& entries = selection.get();
    std::uint64_t sum = 0;
    for (const auto& item : category.items)
        if (entries.contains(item.path)) sum += item.bytes;
    return sum;
}

std::uint64_t AppModel::planBytes() const {
    std::uint64_t sum = 0;
    // Sums every selected entry with the size stored when it was added, including paths that no
    // junk category lists.
    for (const auto& [path, entry] : selection.get()) sum += entry.bytes;
    return sum;
}

// Counts whole movable categories, whether or not their items are ticked.
std::uint64_t AppModel::reclaimable() const {
    std::uint64_t sum = 0;
    for (const auto& category : categories.get())
        if (isMovable(category)) sum += category.bytes;
    return sum;
}

// Takes the path out of the selection, the lists and the inspector, so none of them still offers
// it.
void AppModel::ignore(const std::string& path) {
    // A failure to store the ignore list is dropped: the item still leaves
    // the lists until the next scan.
    if (engine_) (void)engine_->setIgnored(path, true);
    selection.edit([&](auto& entries) { entries.erase(path); });
    std::vector<client::JunkCategory> rebuilt;
    for (auto category : categories.peek()) {
        std::erase_if(category.items, [&](const auto& item) { return item.path == path; });
        if (category.items.empty()) continue;
        // The total is summed again from the items left: with items of 300 and 200 bytes, ignoring
        // the second leaves 300. A category that loses its last item was already skipped above.
        category.bytes = 0;
        for (const auto& item : category.items) category.bytes += item.bytes;
        rebuilt.push_back(std::move(category));
    }
    // The rebuilt list is stored in one step, after the loop has finished reading the old one.
    categories.set(std::move(rebuilt));
    if (const auto& subject = inspected.peek())
        if (const auto* item = std::get_if<Inspected::Item>(&subject->value); item && item->path == path)
            inspected.set(std::nullopt);
}

}  // namespace kelvo::app

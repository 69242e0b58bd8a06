/*
 * Turns app and leftover records plus a table of sizes into display texts, sort orders and groups,
 * and leaves its inputs untouched. Sizes are looked up by path through one helper that reads a
 * missing entry as 0, so the totals, the size order and the largest size agree on items without a
 * known size. Sorting hands back positions or a copy, not a changed input.
 */
#include "KelvoMacApp/pages/uninstaller/uninstaller_texts.h"

#include <QString>
#include <QStringList>

#include <algorithm>

#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"
#include "KelvoMacCore/localized_order.h"

namespace kelvo::app {

namespace {
std::uint64_t sizeOf(const Sizes& sizes, const std::string& path) {
    auto found = sizes.find(path);
    return found == sizes.end() ? 0 : found->second;
}
}  // namespace

std::string uninstallerMeta(const std::vector<AppEntry>& apps, const std::vector<Leftover>& orphans,
                            const Sizes& sizes, const ScanState& state) {
    if (state.isScanning()) return state.text();
    std::uint64_t appBytes = 0;
    for (const AppEntry& entry : apps) appBytes += sizeOf(sizes, entry.app.path);
    std::uint64_t orphanBytes = 0;
    for (const Leftover& orphan : orphans) orphanBytes += sizeOf(sizes, orphan.path);
    return format::count(std::int64_t(apps.size()), "app", "apps") + " · " + format::bytes(appBytes) + " · " +
           format::count(std::int64_t(orphans.size()), "leftover", "leftovers") + " from removed apps (" +
           format::upTo(orphanBytes) + ")";
}

QString appDetail(const InstalledApp& app, const std::string& home) {
    // The wording table is fixed for the run: its two words once.
    static const QString version = shown("Version ");
    static const QString inHome = shown("In your home folder");
    QStringList parts;
    if (app.version) parts << version + verbatim(*app.version);
    // starts_with("") is true for any path, so an empty home must be ruled out first or each app
    // would get this part.
    if (!home.empty() && app.path.starts_with(home)) parts << inHome;
    return parts.join(QString::fromUtf8(" · "));
}

std::string lastUseText(const AppEntry& entry, std::chrono::system_clock::time_point now) {
    if (!entry.lastOpened) return "Last use unknown";
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(entry.lastOpened->time_since_epoch()).count();
    const auto nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The age lands mid-sentence after "Opened " or "Used about ", hence the lower case: "Today"
    // ends up as "Opened today".
    const std::string age = QString::fromStdString(format::age(seconds, nowSeconds)).toLower().toStdString();
    return (entry.lastOpenedEstimated ? "Used about " : "Opened ") + age;
}

std::vector<std::size_t> sortedAppPositions(const std::vector<AppEntry>& apps, const Sizes& sizes, AppSort sort) {
    std::vector<std::size_t> order(apps.size());
    for (std::size_t at = 0; at < order.size(); ++at) order[at] = at;
    switch (sort) {
    case AppSort::size: {
        // Sizes are fetched once per app, as the comparison runs many times and would repeat the
        // map lookup. Sizes 5, 9 and 5 give the order 1, 0, 2: equal apps keep their incoming
        // order.
        std::vector<std::uint64_t> bytes(apps.size());
        for (std::size_t at = 0; at < apps.size(); ++at) bytes[at] = sizeOf(sizes, apps[at].app.path);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return bytes[a] > bytes[b]; });
        break;
    }
    case AppSort::lastOpened:
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            // Ascending order puts the longest unused app first. An app with no known last use
            // counts as the earliest time point and goes ahead of the dated ones.
            const auto earliest = std::chrono::system_clock::time_point::min();
            return apps[a].lastOpened.value_or(earliest) < apps[b].lastOpened.value_or(earliest);
        });
        break;
    case AppSort::name: {
        const maccore::LocalizedCaseInsensitiveOrder compare;
        auto before = [&](std::size_t a, std::size_t b) { return compare(apps[a].app.name, apps[b].app.name); };
        // The store lists the apps in this order: one pass tells, where a
        // sort would compare each name many times.
        if (!std::is_sorted(order.begin(), order.end(), before)) std::stable_sort(order.begin(), order.end(), before);
        break;
    }
    }
    return order;
}

std::uint64_t largestAppSize(const std::vector<AppEntry>& apps, const Sizes& sizes) {
    std::uint64_t largest = 0;
    for (const AppEntry& entry : apps) largest = std::max(largest, sizeOf(sizes, entry.app.path));
    return largest;
}

std::vector<Leftover> groupedOrphans(const std::vector<Leftover>& orphans) {
    // Owners equal but for letter case stay two runs: among them, the one
    // met first goes first.
    std::map<std::string, std::size_t> firstSeen;
    // emplace doesn't overwrite, so an owner met again keeps its first number: owners B, a, B give
    // B 0 and a 1.
    for (const Leftover& orphan : orphans) firstSeen.emplace(orphan.owner, firstSeen.size());
    const maccore::LocalizedCaseInsensitiveOrder order;
    std::vector<Leftover> grouped = orphans;
    std::stable_sort(grouped.begin(), grouped.end(), [&](const Leftover& a, const Leftover& b) {
        if (a.owner == b.owner) return false;
        if (order(a.owner, b.owner)) return true;
        if (order(b.owner, a.owner)) return false;
        // Reached when the locale ranks neither name first though the strings differ, such as
        // "Foo" and "foo". Calling them equal here would leave a run of foo, Foo, foo mixed; the
        // first-seen number keeps the two groups apart.
        return firstSeen.at(a.owner) < firstSeen.at(b.owner);
    });
    return grouped;
}

// "/a/b" gives "/a", an item directly under the root gives "/" rather than an empty text, and a
// path with no slash gives "".
std::string leftoverFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace kelvo::app

/*
 * Builds the short strings the Overview page shows out of the model's disk, scan, map and history
 * state. Nothing is kept between calls: each function reads what it needs and returns a new text.
 * Facts that are not known yet are left out or replaced by a fixed sentence, so a model without
 * disk, map or history data still gives usable text. Outside parts such as paths and location
 * names come back in fields of their own, apart from the fixed wording.
 */
#include "KelvoMacApp/pages/overview/overview_texts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "KelvoMacApp/pages/overview/category_symbols.h"
#include "KelvoMacCore/format.h"
#include "KelvoMacCore/locale_numbers.h"

namespace kelvo::app {

namespace {
// The separator depends on the text so far, not on the position, so an empty first part adds no
// leading separator.
std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}
}  // namespace

std::string overviewMeta(const AppModel& model) {
    std::vector<std::string> parts;
    const auto& disk = model.disk();
    if (disk) parts.push_back(format::bytes(disk->available) + " free of " + format::bytes(disk->total));
    const ScanState& state = model.cleanup().cleanupState();
    if (state.isScanning())
        parts.push_back(state.text());
    else if (state.isDone())
        parts.push_back(format::upTo(model.cleanup().reclaimable()) + " can be cleaned");
    // Both an unknown snapshot count and a count of zero leave this part out.
    if (disk && disk->localSnapshots && *disk->localSnapshots > 0)
        parts.push_back(format::count(*disk->localSnapshots, "local snapshot", "local snapshots"));
    return join(parts, " · ");
}

std::string_view categorySymbol(std::string_view id) {
    // The first matching key wins.
    for (auto [key, symbol] : kCategorySymbols)
        if (key == id) return symbol;
    return "folder";
}

std::string categoryDetail(const client::JunkCategory& category) {
    std::string count = format::count(std::int64_t(category.items.size()), "item", "items");
    return category.action == client::CategoryAction::adviceOnly ? "Advice only · " + count : count;
}

// Any group other than developer and ai lands on the system page, including one added to the enum
// later.
Page pageForGroup(client::CategoryGroup group) {
    return group == client::CategoryGroup::developer || group == client::CategoryGroup::ai ? Page::developer
                                                                                           : Page::system;
}

NoticeDetail fullDiskAccessDetail(const std::vector<std::string>& needsAccess) {
    // With no locations the whole sentence sits in `before`.
    if (needsAccess.empty())
        return {"Kelvo skips Desktop, Documents, Downloads and other apps' data until you turn it on, so macOS "
                "doesn't interrupt you with prompts. Kelvo only reads; nothing leaves your Mac.",
                {},
                {}};
    return {"Kelvo skipped ", needsAccess,
            " so macOS doesn't interrupt you with prompts. Turn it on to include them. Kelvo only reads; nothing "
            "leaves your Mac."};
}

MapDetail mapDetail(const AppModel& model) {
    const auto& summary = model.storageMap().mapSummary();
    // The empty path tells the caller there is no map.
    if (!summary) return {{}, "See what takes the space, folder by folder"};
    return {format::path(summary->root, model.home()),
            " · " + format::upTo(summary->bytes) + " · " + maccore::localeInteger(std::int64_t(summary->files)) +
                " files"};
}

std::string historyDetail(const AppModel& model) {
    const auto& batches = model.runner().history();
    if (batches.empty()) return "Everything Kelvo moves to the Trash can be put back";
    return format::count(std::int64_t(batches.size()), "cleanup", "cleanups") + " in the last 30 days";
}

}  // namespace kelvo::app

/*
 * Turns scan state, summary and map nodes into the storage page's text lines. The functions keep
 * no state and touch no widget, so each result follows from the arguments and the number
 * formatting alone.
 */
#include "KelvoMacApp/pages/storage/storage_texts.h"

#include <QString>

#include "KelvoMacCore/format.h"
#include "KelvoMacCore/locale_numbers.h"

namespace kelvo::app {

namespace {
std::string grouped(std::uint64_t n) { return maccore::localeInteger(std::int64_t(n)); }
}  // namespace

std::string storageMeta(const ScanState& state, const std::optional<client::MapSummary>& summary) {
    // Tested before the summary, so a repeated scan shows its progress instead of the previous
    // map's figures.
    if (state.isScanning()) return state.text();
    // Dividing as double keeps the fraction: 12340 ms reads "12.3", and 1960 ms reads "2.0".
    if (!summary) return "Not mapped yet";
    // One decimal with a point, whatever the locale, as "%.1f" reads.
    std::string seconds = QString::number(double(summary->elapsedMs) / 1000.0, 'f', 1).toStdString();
    std::string meta =
        format::upTo(summary->bytes) + " · " + grouped(summary->files) + " files · read in " + seconds + " s";
    if (summary->cloudPlaceholders > 0) meta += " · " + grouped(summary->cloudPlaceholders) + " in iCloud only";
    if (summary->unreadableFolders > 0) meta += " · " + grouped(summary->unreadableFolders) + " folders unreadable";
    return meta;
}

std::string crumbTitle(std::size_t index, const client::MapNode& node, const std::string& home) {
    return index == 0 ? format::path(node.path, home) : node.name;
}

std::string mapInfoText(const std::optional<client::MapNode>& hovered, const std::vector<client::MapNode>& stack) {
    if (hovered) return hovered->name + " · " + format::bytes(hovered->bytes);
    // The last stack entry is the open folder; an empty stack counts as 0 bytes.
    std::uint64_t bytes = stack.empty() ? 0 : stack.back().bytes;
    return format::upTo(bytes) + " · double-click a block to open it";
}

}  // namespace kelvo::app

/*
 * Turns the photos model's state and single asset records into the strings the photo views show,
 * without changing either. Small helpers group digits by the system locale, clamp negative numbers
 * and look up a category's bytes. The model-based texts read the report only once they know it
 * exists, and the record-based ones handle a missing record or date where they take a pointer.
 */
#include "KelvoMacApp/pages/photos/photos_texts.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>

#include "KelvoMacApp/model/agents/agent_text.h"
#include "KelvoMacCore/format.h"
#include "KelvoMacCore/locale_date.h"

namespace kelvo::app::photos_texts {

namespace {
std::string grouped(std::int64_t n) { return QLocale::system().toString(static_cast<qlonglong>(n)).toStdString(); }
// Clamps before the cast, because a negative value cast to unsigned would wrap: -1 would become
// 18446744073709551615 and show as an enormous size.
std::uint64_t nonNegative(std::int64_t n) { return static_cast<std::uint64_t>(std::max<std::int64_t>(n, 0)); }
std::int64_t categoryBytes(const kit::SmartCleanReport& report, kit::SmartCategory category) {
    // A category without an entry counts as 0; find leaves the const map as it is.
    auto found = report.bytes.find(category);
    return found == report.bytes.end() ? 0 : found->second;
}
std::string twoDigits(long long n) { return (n < 10 ? "0" : "") + std::to_string(n); }
}  // namespace

std::string meta(const PhotosModel& photos) {
    std::vector<std::string> parts;
    if (!photos.records().empty())
        parts.push_back(grouped(photos.totalPhotos()) + " photos · " + grouped(photos.totalVideos()) + " videos");
    // A running scan takes precedence over a report: its progress text replaces both the
    // reclaimable size and the cloud-only count.
    const auto& state = photos.state();
    if (state.isScanning()) {
        parts.push_back(state.text());
    } else if (const auto& report = photos.report()) {
        // Live Photos are taken out of the total, as in photosBadge, so the header and the badge
        // start from the same number. A total of 900 with 200 in Live Photos gives 700.
        const std::int64_t reclaimable =
            report->totalReclaimable() - categoryBytes(*report, kit::SmartCategory::livePhotos);
        parts.push_back(format::upTo(nonNegative(reclaimable)) + " can be cleaned");
        if (photos.notOnThisMac() >= 1)
            parts.push_back(grouped(photos.notOnThisMac()) + " only in the cloud, not analyzed");
    }
    if (parts.empty()) return "Your photo library";
    std::string line = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) line += " · " + parts[i];
    return line;
}

std::string tabCount(const PhotosModel& photos, kit::SmartCategory category) {
    const auto& report = photos.report();
    const std::int64_t n = report ? report->count(category) : 0;
    // This return also guards the dereference below, since n is 0 whenever there is no report.
    if (n == 0) return "0";
    return grouped(n) + " · " + format::bytes(nonNegative(categoryBytes(*report, category)));
}

std::string selectAllLabel(const PhotosModel& photos, const std::vector<std::string>& ids) {
    // all_of is true for an empty list, so no ids gives "Deselect all".
    const bool all = std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return photos.isMarked(id); });
    return all ? "Deselect all" : "Select all " + grouped(static_cast<std::int64_t>(ids.size()));
}

std::string proposalBanner(const PhotosModel::Proposal& proposal) {
    // An agent's words on one line, with nothing that could reorder the text.
    const std::string reason = proposal.reason ? shownAgentLine(*proposal.reason) : std::string();
    const std::string quoted = proposal.reason ? ": “" + reason + "”" : std::string();
    // A reason that ends its own sentence takes no second full stop.
    const std::string stop = reason.ends_with('.') ? " " : ". ";
    return shownAgentLine(proposal.client) + " selected these for you" + quoted + stop + "Review, then decide.";
}

std::string selectionCount(std::int64_t count) { return format::count(count, "item", "items"); }

std::string selectionBytes(std::int64_t bytes) {
    return format::upTo(nonNegative(bytes)) +  " · 30 days in Recently Deleted, then the Trash";
}

std::string lastDeleted(const PhotosModel::LastDeleted& last) {
    return "Moved " + format::count(last.count, "item", "items") + " to Recently Deleted · " +
           format::upTo(nonNegative(last.bytes));
}

std::string duration(double seconds) {
    // Negative input becomes 0 and the rest is rounded to whole seconds: 75.4 gives 75, shown as
    // "1:15", and 3725 gives "1:02:05".
    const auto total = static_cast<long long>(std::llround(std::max(seconds, 0.0)));
    if (seconds >= 3600)
        return std::to_string(total / 3600) + ":" + twoDigits(total / 60 % 60) + ":" + twoDigits(total % 60);
    return std::to_string(total / 60) + ":" + twoDigits(total % 60);
}

std::string cardSize(const kit::AssetRecord& record) {
    return (record.fileSizeIsExact ? "" : "~") + format::bytes(nonNegative(record.fileSize));
}

std::string cardDate(const kit::AssetRecord* record) {
    if (!record || !record->creationDate) return "—";
    // Floor rounds towards the earlier second even before 1970, where the cast alone would round
    // towards zero: -0.5 becomes -1, not 0.
    return maccore::localeDateTime(static_cast<std::int64_t>(std::floor(record->creationDate->timeIntervalSince1970)));
}

std::string longDate(const kit::AssetRecord* record) {
    if (!record || !record->creationDate) return {};
    return maccore::localeDateTime(static_cast<std::int64_t>(std::floor(record->creationDate->timeIntervalSince1970)),
                                   maccore::DateStyle::longDate);
}

std::string facts(const kit::AssetRecord& record) {
    // Video is tested first, so the screenshot flag matters only for other kinds.
    const std::string kind = record.kind == kit::MediaKind::video ? "Video" : record.isScreenshot ? "Screenshot" : "Photo";
    return kind + " · " + std::to_string(record.pixelWidth) + " × " + std::to_string(record.pixelHeight) + " · " +
           (record.fileSizeIsExact ? "" : "about ") + format::bytes(nonNegative(record.fileSize));
}

std::string dimensions(const kit::AssetRecord& record) {
    return std::to_string(record.pixelWidth) + " × " + std::to_string(record.pixelHeight) + " · " +
           format::bytes(nonNegative(record.fileSize));
}

std::string keepingOne(const std::string& reason) {
    // QString lowers letters beyond ASCII too, which a bytewise pass over the UTF-8 text would
    // not.
    return "Keeping one: " + QString::fromStdString(reason).toLower().toStdString();
}

}  // namespace kelvo::app::photos_texts

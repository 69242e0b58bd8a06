/*
 * Turns a security report into flat, fully worded rows and serves them to the list view.
 * `securityRows` builds a fresh vector from the report, the filter and the inspected id;
 * `SecurityRows::update` hands it to the keyed model, and `flags` and `data` then answer the view
 * from the stored rows. The meta line and the area counts are worded straight from the report,
 * independent of the filter.
 */
#include "KelvoMacApp/pages/security/security_rows.h"

#include <algorithm>
#include <chrono>

#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/locale_date.h"
#include "platform/wording_table.h"

namespace kelvo::app {

namespace {
using security::Area;
using security::Severity;

// A fact from the file system keeps its bytes; any other is the product's text.
QString factText(const std::string& fact) { return fact.starts_with("/") ? verbatim(fact) : shown(fact); }

// Fills only what the kinds have in common; severity, fact, finding and selection keep their
// defaults until the caller sets them.
SecurityRow line(SecurityRow::Kind kind, Area area, QString text, QString detail = {}) {
    SecurityRow row;
    row.kind = kind;
    row.area = area;
    row.text = std::move(text);
    row.detail = std::move(detail);
    return row;
}

}  // namespace

// Serves as the list's filter and as the count in `areaCountText`, which keeps the two in step.
// `securityMeta` and the all-clear test name the two severities themselves, so a change here has
// to be made there too.
bool isToReview(const security::Finding& finding) {
    return finding.severity == Severity::review || finding.severity == Severity::attention;
}

QString securityMeta(const std::optional<security::SecurityReport>& report, const ScanState& state) {
    // A running check comes first, so counts from an earlier report don't show beside its
    // progress.
    if (state.isScanning()) return shown(state.text());
    if (!report) return shown("Not checked yet");
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(report->checkedAt.time_since_epoch()).count();
    QStringList parts;
    parts << shown("Checked ") + verbatim(maccore::localeTimeOfDay(seconds, maccore::TimeStyle::shortTime));
    std::size_t attention = report->count(Severity::attention);
    std::size_t review = report->count(Severity::review);
    // Zero counts are left out. With 2 attention, 0 review, 5 ok and 2 info, the time is followed
    // by "2 need attention" and "7 fine".
    if (attention > 0) parts << QString::number(attention) + shown(" need attention");
    if (review > 0) parts << QString::number(review) + shown(" worth a look");
    if (attention == 0 && review == 0) parts << shown("nothing to review");
    parts << QString::number(report->count(Severity::ok) + report->count(Severity::info)) + shown(" fine");
    return parts.join(QString::fromUtf8(" \u00B7 "));
}

QString areaCountText(const security::SecurityReport& report, Area area) {
    std::size_t total = 0;
    std::size_t toReview = 0;
    for (const auto& finding : report.findings) {
        // The total takes in findings the filter hides: 8 in the area with 3 to review gives "3 to
        // review · 8 checked" in both modes.
        if (finding.area != area) continue;
        ++total;
        if (isToReview(finding)) ++toReview;
    }
    if (toReview > 0)
        return QString::number(toReview) + shown(" to review \u00B7 ") + QString::number(total) + shown(" checked");
    return QString::number(total) + shown(" checked");
}

std::vector<SecurityRow> securityRows(const security::SecurityReport& report, bool showAll,
                                      const std::optional<std::string>& inspectedId) {
    std::vector<SecurityRow> rows;
    // Tests the whole report, not one area. `Area::settings` only fills the field here and in the
    // footnote, neither of which belongs to an area.
    if (!showAll && report.count(Severity::attention) + report.count(Severity::review) == 0)
        rows.push_back(line(SecurityRow::Kind::allClear, Area::settings,
                            shown("Nothing to review. Switch to Everything to see all ") +
                                QString::number(report.findings.size()) + shown(" checks.")));
    for (Area area : security::kAllAreas) {
        std::vector<const security::Finding*> listed =
            showAll ? report.orderedIn(area) : report.orderedIn(area, isToReview);
        auto skipped = report.skipped.find(area);
        // A skipped area keeps its header even with no finding to list, so the reader learns it
        // wasn't checked; an area with neither is left out.
        if (listed.empty() && skipped == report.skipped.end()) continue;
        rows.push_back(
            line(SecurityRow::Kind::areaHeader, area, shown(security::title(area)), areaCountText(report, area)));
        if (skipped != report.skipped.end())
            rows.push_back(line(SecurityRow::Kind::skipped, area, shown(skipped->second)));
        for (const security::Finding* finding : listed) {
            SecurityRow row = line(SecurityRow::Kind::finding, area, shown(finding->title), shown(finding->detail));
            row.fact = finding->facts.empty() ? QString{} : factText(finding->facts.front());
            row.severity = finding->severity;
            // An empty `inspectedId` equals no id, so nothing is selected then.
            row.selected = inspectedId == finding->id;
            // The row takes its own copy, as `listed` holds only pointers.
            row.finding = *finding;
            rows.push_back(std::move(row));
        }
    }
    rows.push_back(line(SecurityRow::Kind::footnote, Area::settings,
                        QString::fromStdString("Kelvo only reads. It adds to " + platform::distribution_name() +
                                               "'s built-in protection and doesn't replace it.")));
    return rows;
}

void SecurityRows::update(std::vector<SecurityRow> rows) {
    follow(std::move(rows), [](const SecurityRow& row) {
        // The key is a kind digit, an area digit and, for a finding, its id: kind 3 in area 2 with
        // id "x" gives "32x". Text, severity and selection stay out of it, so a change in them
        // updates the row in place instead of replacing it. Ids must be unique within an area.
        std::string key{char('0' + int(row.kind)), char('0' + int(row.area))};
        return row.finding ? key + row.finding->id : key;
    });
}

Qt::ItemFlags SecurityRows::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rowCount() || row(index.row()).kind != SecurityRow::Kind::finding)
        return Qt::NoItemFlags;
    // Enabled but not selectable: the inspected row is marked by the `selected` field, not by the
    // view's selection.
    return Qt::ItemIsEnabled;
}

QVariant SecurityRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const SecurityRow& row = this->row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.text;
    case Qt::AccessibleDescriptionRole:
        if (row.kind == SecurityRow::Kind::areaHeader) return row.detail;
        if (row.kind != SecurityRow::Kind::finding) return {};
        {
            // Colour and layout say nothing to a screen reader, so the severity is spoken first;
            // an empty detail or fact is dropped to avoid a stray comma.
            QStringList parts{shown(security::label(row.severity))};
            for (const QString& part : {row.detail, row.fact})
                if (!part.isEmpty()) parts << part;
            return parts.join(", ");
        }
    case kindRole:
        return int(row.kind);
    default:
        return {};
    }
}

}  // namespace kelvo::app

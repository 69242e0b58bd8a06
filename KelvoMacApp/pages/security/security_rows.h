#pragma once
// The security page's list as flat rows: the all-clear line, then per area
// its header, its skipped line and its findings, then the footnote. Texts are
// final (worded, counted); `SecurityRows` serves them to the list view,
// following each new list row by row (a finding by its id, the other rows by
// their kind and area): removals, moves, inserts and dataChanged, never a
// reset.

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "KelvoMacApp/model/scan_state.h"
#include "KelvoMacApp/shell/components/keyed_list_model.h"
#include "KelvoSecurity/security_report.h"

namespace kelvo::app {

struct SecurityRow {
    enum class Kind { allClear, areaHeader, skipped, finding, footnote };
    Kind kind = Kind::footnote;
    security::Area area = security::Area::settings;
    QString text;    // the all-clear line, area title, skipped sentence, finding title or footnote
    QString detail;  // an area's count text, a finding's detail
    QString fact;    // a finding's first fact
    security::Severity severity = security::Severity::ok;
    std::optional<security::Finding> finding;
    bool selected = false;  // the inspector shows this finding's id

    bool operator==(const SecurityRow&) const = default;
};

// The header's meta line, worded: the progress text while a check runs,
// "Not checked yet" before the first report, else the time it was checked
// and its counts.
QString securityMeta(const std::optional<security::SecurityReport>& report, const ScanState& state);
// "R to review · T checked", or "T checked" when nothing in the area is to review.
QString areaCountText(const security::SecurityReport& report, security::Area area);
// Review and attention findings are the ones "To review" shows.
bool isToReview(const security::Finding& finding);
std::vector<SecurityRow> securityRows(const security::SecurityReport& report, bool showAll,
                                      const std::optional<std::string>& inspectedId);

class SecurityRows : public KeyedListModel<SecurityRow> {
public:
    enum Role { kindRole = Qt::UserRole + 1 };

    using KeyedListModel::KeyedListModel;

    void update(std::vector<SecurityRow> rows);
    // Its text as the display and accessible name; for a finding its severity
    // and detail as the description.
    QVariant data(const QModelIndex& index, int role) const override;
    // Only findings take the current row; headings and lines are passed over.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};

}  // namespace kelvo::app

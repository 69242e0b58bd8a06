/*
 * Flattens a plan into one list of headed sections, refused paths first, then the groups in the
 * order given. The texts are made in the constructor and `data` hands them out, so the rows don't
 * follow later changes to the plan or the groups.
 */
#include "KelvoMacApp/plan/plan_review_rows.h"

#include "KelvoMacApp/model/agents/agent_text.h"
#include "KelvoMacApp/plan/plan_texts.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

PlanReviewRows::PlanReviewRows(const client::CleanupPlan& plan, const std::vector<PlanGroup>& groups,
                               const std::string& home, QObject* parent)
    : QAbstractListModel(parent) {
    // Room for a heading per group and one for the refused section, so the vector needn't grow
    // while filling: 5 items, 2 refused and 2 groups give 10.
    std::size_t count = plan.items.size() + plan.rejected.size() + groups.size() + 1;
    rows_.reserve(count);
    // An agent's paths may carry characters that pass one line off as another.
    const bool agent = plan.source.starts_with("mcp:");
    auto path = [&](const std::string& p) {
        std::string shortened = format::path(p, home);
        return agent ? verbatim(shownAgentPath(shortened)) : oneLine(shortened);
    };
    if (!plan.rejected.empty()) {
        rows_.push_back({.kind = Kind::heading, .text = shown("Kelvo won't move these"), .detail = {}});
        for (const auto& refused : plan.rejected)
            rows_.push_back({.kind = Kind::refused,
                             .text = path(refused.path),
                             .detail = verbatim(refusalText(refused.reason))});
    }
    for (const auto& group : groups) {
        rows_.push_back({.kind = Kind::heading, .text = verbatim(group.name), .detail = {}});
        for (const auto& entry : group.entries)
            rows_.push_back({.kind = Kind::entry,
                             .text = path(entry.path),
                             .detail = verbatim(format::bytes(entry.bytes))});
    }
}

// A flat list has no children, so a valid parent gets 0.
int PlanReviewRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant PlanReviewRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // PlanReviewDelegate counts on the two characters between text and detail: it chops the
        // detail's length plus 2 to get the bare text back, so change both together.
        return r.detail.isEmpty() ? r.text : r.text + ", " + r.detail;
    case kKindRole:
        return int(r.kind);
    case kDetailRole:
        return r.detail;
    default:
        return {};
    }
}

}  // namespace kelvo::app

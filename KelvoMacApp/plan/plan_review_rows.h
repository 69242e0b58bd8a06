#pragma once
// The review sheet's list as flat rows: the refused section first, then one
// section per plan group. Built once per plan; a paint only reads a row.

#include <QAbstractListModel>

#include <string>
#include <vector>

#include "KelvoMacApp/plan/plan_groups.h"

namespace kelvo::app {

class PlanReviewRows : public QAbstractListModel {
public:
    enum class Kind { heading, refused, entry };
    struct Row {
        Kind kind;
        QString text;    // heading text, or the path as shown
        QString detail;  // refusal reason, or the entry's size
    };
    static constexpr int kKindRole = Qt::UserRole + 1;
    static constexpr int kDetailRole = Qt::UserRole + 2;

    PlanReviewRows(const client::CleanupPlan& plan, const std::vector<PlanGroup>& groups, const std::string& home,
                   QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const Row& row(int at) const { return rows_[std::size_t(at)]; }

private:
    std::vector<Row> rows_;
};

}  // namespace kelvo::app

#pragma once
// The uninstaller's two list models. `AppRows`: one row per app in the
// chosen order, with icon, name, detail, last use, share and size; its
// accessible name is those texts joined. `OrphanRows`: one row per leftover
// of a removed app, grouped by owner, each a checkable item whose tick is
// the leftover's place in the plan. `show` sends changed rows as
// dataChanged, the same rows in another order as a layout change (the view
// keeps its current and hovered row) and a changed set of rows as a reset;
// rows read no store at paint.

#include <QAbstractListModel>
#include <QIcon>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvo::app {

// Texts as shown: the system's own words through the wording table, names,
// versions and paths from outside as they are.
struct AppRow {
    std::string path;
    QString name;
    QString detail;
    QString lastUse;
    QString size;  // "—" while unknown
    std::uint64_t bytes = 0;
    std::uint64_t largest = 0;
    bool inspected = false;
    bool operator==(const AppRow&) const = default;
};

struct OrphanRow {
    std::string path;
    QString owner;
    QString detail;  // kind label · folder
    QString size;
    bool ticked = false;
    bool operator==(const OrphanRow&) const = default;
};

template <typename Row>
class RowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void show(std::vector<Row> rows) {
        bool samePaths = rows.size() == rows_.size() &&
                         std::equal(rows.begin(), rows.end(), rows_.begin(),
                                    [](const Row& a, const Row& b) { return a.path == b.path; });
        if (!samePaths && !reorder(rows)) {
            beginResetModel();
            rows_ = std::move(rows);
            endResetModel();
            return;
        }
        for (std::size_t at = 0; at < rows.size(); ++at) {
            if (rows[at] == rows_[at]) continue;
            rows_[at] = std::move(rows[at]);
            emit dataChanged(index(int(at)), index(int(at)));
        }
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    const Row& row(int at) const { return rows_[std::size_t(at)]; }
    const std::vector<Row>& rows() const { return rows_; }

protected:
    std::vector<Row> rows_;

private:
    // When `rows` holds the shown paths in another order, puts the shown
    // rows in that order as one layout change and answers true.
    bool reorder(const std::vector<Row>& rows) {
        if (rows.size() != rows_.size()) return false;
        std::unordered_map<std::string_view, int> shownAt;
        shownAt.reserve(rows_.size());
        for (std::size_t at = 0; at < rows_.size(); ++at) shownAt.emplace(rows_[at].path, int(at));
        std::vector<int> from;
        from.reserve(rows.size());
        for (const Row& row : rows) {
            auto found = shownAt.find(row.path);
            if (found == shownAt.end() || found->second < 0) return false;
            from.push_back(found->second);
            found->second = -1;  // a path twice is no reordering
        }
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> to(from.size());
        for (std::size_t at = 0; at < from.size(); ++at) to[std::size_t(from[at])] = int(at);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& kept : before) after << this->index(to[std::size_t(kept.row())]);
        std::vector<Row> reordered;
        reordered.reserve(rows_.size());
        for (int at : from) reordered.push_back(std::move(rows_[std::size_t(at)]));
        rows_ = std::move(reordered);
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        return true;
    }
};

class AppRows : public RowsModel<AppRow> {
public:
    using RowsModel::RowsModel;
    QVariant data(const QModelIndex& index, int role) const override;
    // The file manager's icon of the app, made once per kind of file (a
    // folder, or a file by its ending): every bundle shares one.
    QIcon icon(const std::string& path) const;

private:
    mutable std::map<std::string, QString> kinds_;  // path -> kind
    mutable std::map<QString, QIcon> icons_;        // kind -> icon
};

class OrphanRows : public RowsModel<OrphanRow> {
public:
    // `toggle` puts the leftover at the path into the plan or takes it out.
    OrphanRows(std::function<void(const std::string& path)> toggle, QObject* parent)
        : RowsModel(parent), toggle_(std::move(toggle)) {}
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A screen reader's toggle: the tick follows the plan on the next refresh.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    std::function<void(const std::string& path)> toggle_;
};

}  // namespace kelvo::app

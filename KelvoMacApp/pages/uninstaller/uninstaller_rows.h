#pragma once
// The uninstaller's two list models. `AppRows`: one row per app in the
// chosen order, with icon, name, detail, last use, share and size; its
// accessible name is those texts joined. `OrphanRows`: one row per leftover
// of a removed app, grouped by owner, each a checkable item whose tick is
// the leftover's place in the plan. `show` follows the rows by their paths:
// changed rows as dataChanged, the rest as row removals, moves and inserts
// (the view keeps its current and hovered row), never a reset; rows read no
// store at paint.

#include <QIcon>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KelvoMacApp/shell/components/keyed_list_model.h"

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

// One of the uninstaller's lists: its rows followed by their paths.
template <typename Row>
class PathRows : public KeyedListModel<Row> {
public:
    using KeyedListModel<Row>::KeyedListModel;
    void show(std::vector<Row> rows) {
        this->follow(std::move(rows), [](const Row& row) { return row.path; });
    }
};

class AppRows : public PathRows<AppRow> {
public:
    using PathRows::PathRows;
    QVariant data(const QModelIndex& index, int role) const override;
    // The file manager's icon of the app, made once per kind of file (a
    // folder, or a file by its ending): every bundle shares one.
    QIcon icon(const std::string& path) const;

private:
    mutable std::map<std::string, QString> kinds_;  // path -> kind
    mutable std::map<QString, QIcon> icons_;        // kind -> icon
};

class OrphanRows : public PathRows<OrphanRow> {
public:
    // `toggle` puts the leftover at the path into the plan or takes it out.
    OrphanRows(std::function<void(const std::string& path)> toggle, QObject* parent)
        : PathRows(parent), toggle_(std::move(toggle)) {}
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A screen reader's toggle: the tick follows the plan on the next refresh.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    std::function<void(const std::string& path)> toggle_;
};

}  // namespace kelvo::app

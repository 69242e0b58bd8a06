/*
 * Answers a view's role queries from rows the models already hold, so a query reads no store. App
 * icons come from two caches filled on demand, path to kind and kind to icon. A leftover's tick
 * goes the other way, out through `toggle_`, and the model's own row stays as it was until `show`
 * brings new rows.
 */
#include "KelvoMacApp/pages/uninstaller/uninstaller_rows.h"

#include <QFileIconProvider>
#include <QFileInfo>

#include <optional>

#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

QVariant AppRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const AppRow& row = this->row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case Qt::AccessibleTextRole: {
        QString name = row.name;
        if (!row.detail.isEmpty()) name += ", " + row.detail;
        return name + ", " + row.lastUse + ", " + row.size;
    }
    case Qt::DecorationRole:
        return icon(row.path);
    case Qt::ToolTipRole:
        return verbatim(row.path);
    default:
        return {};
    }
}

QIcon AppRows::icon(const std::string& path) const {
    auto kind = kinds_.find(path);
    std::optional<QFileInfo> info;
    if (kind == kinds_.end()) {
        info.emplace(verbatim(path));
        // The link test comes first because isDir follows links and would take a link to a folder
        // for a folder. Endings are lower-cased, so "A.PKG" and "b.pkg" share the kind "file.pkg".
        const QString made = info->isSymLink() ? "link" : info->isDir() ? "folder" : "file." + info->suffix().toLower();
        kind = kinds_.emplace(path, made).first;
    }
    auto found = icons_.find(kind->second);
    if (found != icons_.end()) return found->second;
    static const QFileIconProvider provider;
    if (!info) info.emplace(verbatim(path));
    return icons_.emplace(kind->second, provider.icon(*info)).first->second;
}

QVariant OrphanRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const OrphanRow& row = this->row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.owner;
    case Qt::AccessibleTextRole:
        return row.owner + ", " + row.detail + ", " + row.size;
    case Qt::CheckStateRole:
        return row.ticked ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
        return verbatim(row.path);
    default:
        return {};
    }
}

Qt::ItemFlags OrphanRows::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

bool OrphanRows::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount()) return false;
    const OrphanRow& row = this->row(index.row());
    // `toggle_` flips the tick, so it must not run when the row already has the wanted state:
    // Checked on a ticked row would untick it.
    if ((value.toInt() == Qt::Checked) != row.ticked) toggle_(row.path);
    return true;
}

}  // namespace kelvo::app

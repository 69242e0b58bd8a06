#include "KelvoMacApp/pages/storage/map_nodes.h"

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/pages/storage/map_node_kind.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

std::string parentFolder(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    return slash == 0 ? "/" : path.substr(0, slash);
}

MapNodeRow MapNodes::makeRow(const AppModel& model, const client::MapNode& node, std::uint64_t largest) const {
    MapNodeRow row{.node = node, .refusal = model.storageMap().refusal(node.path), .largest = largest};
    if (form_ == Form::largeFile) row.folder = oneLine(format::path(parentFolder(node.path), model.home()));
    return row;
}

bool MapNodes::update(const AppModel& model, const std::vector<client::MapNode>& nodes) {
    const auto& selection = model.basket().selection();
    const auto& inspected = model.inspected();
    std::uint64_t largest = nodes.empty() ? 0 : nodes.front().bytes;
    auto mark = [&](MapNodeRow& row) {
        row.ticked = selection.contains(row.node.path);
        row.inspected = inspected == Inspected::node(row.node.id);
    };

    // The rows both lists share at the start and at the end keep their place.
    std::size_t head = 0;
    while (head < rows_.size() && head < nodes.size() && rows_[head].node.path == nodes[head].path) ++head;
    std::size_t tail = 0;
    while (tail < rows_.size() - head && tail < nodes.size() - head &&
           rows_[rows_.size() - 1 - tail].node.path == nodes[nodes.size() - 1 - tail].path)
        ++tail;
    bool replaced = head + tail != rows_.size() || head + tail != nodes.size();

    auto refreshKept = [&](std::size_t from, std::size_t to, std::size_t offset) {
        int changedFrom = -1;
        for (std::size_t at = from; at < to; ++at) {
            MapNodeRow& kept = rows_[at];
            const client::MapNode& node = nodes[at - offset];
            MapNodeRow fresh = kept.node == node && kept.largest == largest ? kept : makeRow(model, node, largest);
            mark(fresh);
            if (fresh != kept) {
                kept = std::move(fresh);
                if (changedFrom < 0) changedFrom = int(at);
            } else if (changedFrom >= 0) {
                emitChanged(changedFrom, int(at) - 1);
                changedFrom = -1;
            }
        }
        if (changedFrom >= 0) emitChanged(changedFrom, int(to) - 1);
    };

    std::size_t oldMiddle = rows_.size() - head - tail;
    std::size_t newMiddle = nodes.size() - head - tail;
    if (oldMiddle > 0) {
        beginRemoveRows({}, int(head), int(head + oldMiddle) - 1);
        rows_.erase(rows_.begin() + std::ptrdiff_t(head), rows_.begin() + std::ptrdiff_t(head + oldMiddle));
        endRemoveRows();
    }
    if (newMiddle > 0) {
        std::vector<MapNodeRow> added;
        added.reserve(newMiddle);
        for (std::size_t at = head; at < head + newMiddle; ++at) {
            added.push_back(makeRow(model, nodes[at], largest));
            mark(added.back());
        }
        beginInsertRows({}, int(head), int(head + newMiddle) - 1);
        rows_.insert(rows_.begin() + std::ptrdiff_t(head), std::make_move_iterator(added.begin()),
                     std::make_move_iterator(added.end()));
        endInsertRows();
    }
    refreshKept(0, head, 0);
    refreshKept(head + newMiddle, rows_.size(), 0);
    return replaced;
}

void MapNodes::emitChanged(int first, int last) { emit dataChanged(index(first), index(last)); }

int MapNodes::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

Qt::ItemFlags MapNodes::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!row(index.row()).refusal) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant MapNodes::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const MapNodeRow& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return oneLine(r.node.name);
    case Qt::AccessibleDescriptionRole:
        // A protected row says why it stays; a large file where it is.
        if (r.refusal) return verbatim(*r.refusal);
        return r.folder;
    case secondaryRole:
        return r.folder;
    case sizeRole: {
        QString value = QString::fromStdString(format::bytes(r.node.bytes));
        if (auto badge = mapKindBadge(r.node.kind)) value += " · " + shown(*badge);
        return value;
    }
    case refusalRole:
        return r.refusal ? verbatim(*r.refusal) : QVariant{};
    case boxToolTipRole:
        return plainToolTip(r.refusal ? shown("Kelvo won't move this: ") + verbatim(*r.refusal) : shown("Add to plan"));
    case Qt::CheckStateRole:
        return r.ticked ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

}  // namespace kelvo::app

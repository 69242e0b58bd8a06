/*
 * Turns a list of nodes into rows and serves them to the view and to screen readers by role. An
 * update reuses the rows already held where it can, refreshes their plan and inspected marks, and
 * passes the result to the keyed base model, which matches rows by path. The data roles then read
 * only the stored row, without going back to the app model.
 */
#include "KelvoMacApp/pages/storage/map_nodes.h"

#include <string_view>
#include <unordered_map>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/pages/storage/map_node_kind.h"
#include "KelvoMacApp/shell/components/accessible_list_view.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

// "/a/b.txt" gives "/a", "/b.txt" gives "/", and a path without a slash comes back unchanged.
std::string parentFolder(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Leaves ticked and inspected at false; update sets them for new and reused rows alike.
MapNodeRow MapNodes::makeRow(const AppModel& model, const client::MapNode& node, std::uint64_t largest) const {
    MapNodeRow row{.node = node, .refusal = model.storageMap().refusal(node.path), .largest = largest};
    if (form_ == Form::largeFile) row.folder = oneLine(format::path(parentFolder(node.path), model.home()));
    return row;
}

// The first node's size serves as the largest, so the nodes must come biggest first. A row is
// reused only if its node and this size are both unchanged: when the first size goes from 60 to
// 80, every row is made again.
bool MapNodes::update(const AppModel& model, const std::vector<client::MapNode>& nodes) {
    const auto& selection = model.basket().selection();
    const auto& inspected = model.inspected();
    std::uint64_t largest = nodes.empty() ? 0 : nodes.front().bytes;
    // A node shown already keeps its refusal and folder: the store is asked
    // only for new or changed nodes.
    std::unordered_map<std::string_view, const MapNodeRow*> shownRows;
    // The keys and pointers refer into the current rows, so the map must not be used once follow
    // has replaced them.
    shownRows.reserve(rows().size());
    for (const MapNodeRow& each : rows()) shownRows.emplace(each.node.path, &each);
    std::vector<MapNodeRow> next;
    next.reserve(nodes.size());
    for (const client::MapNode& node : nodes) {
        auto found = shownRows.find(node.path);
        bool same = found != shownRows.end() && found->second->node == node && found->second->largest == largest;
        MapNodeRow fresh = same ? *found->second : makeRow(model, node, largest);
        // Set on reused rows too, because the plan and the inspected subject can change while the
        // node stays equal.
        fresh.ticked = selection.contains(node.path);
        fresh.inspected = inspected == Inspected::node(node.id);
        next.push_back(std::move(fresh));
    }
    return follow(std::move(next), [](const MapNodeRow& row) { return row.node.path; });
}

// A refused row stays enabled and can still be inspected; it only loses the checkable flag.
Qt::ItemFlags MapNodes::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!row(index.row()).refusal) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QString MapNodes::sizeText(const MapNodeRow& row) {
    QString value = QString::fromStdString(format::bytes(row.node.bytes));
    if (auto badge = mapKindBadge(row.node.kind)) value += " · " + shown(*badge);
    return value;
}

QVariant MapNodes::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const MapNodeRow& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return oneLine(r.node.name);
    case Qt::AccessibleDescriptionRole: {
        // A protected row says why it stays; a large file where it is. A
        // large file says its size first: not every screen reader reads a
        // list item's value, and the size is what that list is about.
        if (form_ != Form::largeFile) return r.refusal ? verbatim(*r.refusal) : r.folder;
        // For a large file a refusal takes the folder's place: the size is followed either by the
        // reason or by "in " and the folder.
        return sizeText(r) + ", " + (r.refusal ? verbatim(*r.refusal) : shown("in ") + r.folder);
    }
    case secondaryRole:
        return r.folder;
    case sizeRole:
    case accessibleValueRole:
        return sizeText(r);
    // An invalid variant, not an empty string, marks a row that is not refused.
    case refusalRole:
    case checkBoxDescriptionRole:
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

#pragma once
// The list model of map nodes, for the child list of the folder browsed and
// for Large files: each row's node with its refusal, read once from the
// store, whether it is in the plan and whether it is inspected. An update
// follows the nodes by their paths: changed rows go out as dataChanged, a
// new list as row removals, moves and inserts, never a reset.

#include <optional>
#include <string>
#include <vector>

#include "KelvoMacApp/shell/components/keyed_list_model.h"
#include "engine-interface/KelvoEngine/map_records.h"

namespace kelvo::app {

class AppModel;

// The folder holding `path`: "/" for a path right below the root.
std::string parentFolder(const std::string& path);

struct MapNodeRow {
    client::MapNode node{};
    std::optional<std::string> refusal{};
    QString folder{};  // large files: the folder holding it, as shown
    bool ticked = false;
    bool inspected = false;
    std::uint64_t largest = 0;  // the list's biggest, for the share bar
    bool operator==(const MapNodeRow&) const = default;
};

class MapNodes : public KeyedListModel<MapNodeRow> {
public:
    // A child of the folder browsed opens with a double click; a large file
    // shows the folder holding it under its name and opens nothing.
    enum class Form { child, largeFile };
    enum Role {
        secondaryRole = Qt::UserRole + 1,  // a large file's folder
        sizeRole,                          // "60 MB", with the kind's badge: "100 bytes · No access"
        refusalRole,                       // why the engine won't move it
        boxToolTipRole,                    // the tick's tooltip
    };

    explicit MapNodes(Form form, QObject* parent = nullptr) : KeyedListModel(parent), form_(form) {}

    // Reads the plan and the inspected subject, and each new node's refusal.
    // True when rows came, went or moved (not only ticks, sizes or the
    // inspected row).
    bool update(const AppModel& model, const std::vector<client::MapNode>& nodes);

    Form form() const { return form_; }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    MapNodeRow makeRow(const AppModel& model, const client::MapNode& node, std::uint64_t largest) const;
    // "60 MB", with the kind's badge.
    static QString sizeText(const MapNodeRow& row);

    Form form_;
};

}  // namespace kelvo::app

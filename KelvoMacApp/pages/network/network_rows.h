#pragma once
// The network page's list as flat rows: the listening section (only when an
// app listens beyond this computer), the "Apps using the network" section and
// the footnote. Rows are keyed by section and entry id; `NetworkRows` follows
// each snapshot with row removals, moves, inserts and dataChanged (never a
// reset), so the current row and the scroll survive each refresh.

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KelvoSecurity/app_network.h"

#include "KelvoMacApp/shell/components/keyed_list_model.h"

namespace kelvo::app {

struct NetworkRow {
    enum class Kind { section, app, footnote };
    Kind kind = Kind::footnote;
    QString text{};    // section title, app name or footnote
    QString detail{};  // section subtitle or the app's second line
    std::string id{};  // the entry's id (apps)
    bool listening = false;  // a row of the listening section
    bool flagged = false;    // worth a look: shows the review tag
    QString bytesIn{};   // "↓ 1.2 MB"
    QString bytesOut{};  // "↑ 3 KB"
    std::optional<std::string> iconPath{};  // appPath, else executable
    bool selected = false;  // the inspector shows this entry

    bool operator==(const NetworkRow&) const = default;
};

struct NetworkRowsInput {
    const std::vector<security::AppNetwork>& apps;
    const std::map<std::string, std::string>& hostNames;
    bool includeSystem = false;
    std::string ownBundlePath{};
    std::optional<std::string> inspectedId{};
};

std::vector<NetworkRow> networkRows(const NetworkRowsInput& input);

class NetworkRows : public KeyedListModel<NetworkRow> {
public:
    enum Role { kindRole = Qt::UserRole + 1 };
    using KeyedListModel::KeyedListModel;
    void update(std::vector<NetworkRow> rows);
    // The text as display and accessible name; the second line, the review
    // tag's word and the byte counts as the description.
    QVariant data(const QModelIndex& index, int role) const override;
    // Only apps take the current row; headings and the footnote are passed over.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};

}  // namespace kelvo::app

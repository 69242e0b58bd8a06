#include "KelvoMacApp/pages/network/network_rows.h"

#include <QStringList>

#include "KelvoMacApp/model/needs_a_look.h"
#include "KelvoMacApp/pages/network/network_texts.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoSecurity/severity.h"

namespace kelvo::app {

namespace {
NetworkRow section(std::string_view title, std::string_view subtitle) {
    return {.kind = NetworkRow::Kind::section, .text = shown(title), .detail = shown(subtitle)};
}

NetworkRow appRow(const security::AppNetwork& app, bool listening, const NetworkRowsInput& input) {
    std::string id = app.id();
    return {.kind = NetworkRow::Kind::app,
            .text = verbatim(app.name),
            .detail = listening ? shown(listeningSubtitle(app)) : verbatim(usingSubtitle(app, input.hostNames)),
            .id = id,
            .listening = listening,
            .flagged = needsALook(app, input.ownBundlePath),
            .bytesIn = "↓ " + QString::fromStdString(trafficBytes(app.bytesIn)),
            .bytesOut = "↑ " + QString::fromStdString(trafficBytes(app.bytesOut)),
            .iconPath = app.file(),
            .selected = input.inspectedId == id};
}
}  // namespace

std::vector<NetworkRow> networkRows(const NetworkRowsInput& input) {
    std::vector<NetworkRow> rows;
    std::vector<security::AppNetwork> listening = listeningApps(input.apps);
    if (!listening.empty()) {
        rows.push_back(section("Accepting connections from your network",
                               "Apps listening on all interfaces. Fine for sharing and dev servers you started; "
                               "otherwise worth a look."));
        for (const security::AppNetwork& app : listening) rows.push_back(appRow(app, true, input));
    }
    rows.push_back(section("Apps using the network",
                           "Data since each process started. Connections are shown for your own apps; Linux hides "
                           "other users' and the system's."));
    for (const security::AppNetwork& app : visibleApps(input.apps, input.includeSystem, input.ownBundlePath))
        rows.push_back(appRow(app, false, input));
    rows.push_back({.kind = NetworkRow::Kind::footnote,
                    .text = shown("Kelvo watches; it doesn't block. To block connections, use your system's "
                                  "firewall.")});
    return rows;
}

void NetworkRows::update(std::vector<NetworkRow> next) {
    // A section by its title, an app by its entry id within its section (entries
    // without a path may share an id: the follow keeps repeats apart).
    follow(std::move(next), [](const NetworkRow& row) {
        std::string key(1, char('0' + int(row.kind)));
        return key + (row.kind == NetworkRow::Kind::app ? (row.listening ? "L" : "U") + row.id : row.text.toStdString());
    });
}

Qt::ItemFlags NetworkRows::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rowCount() || row(index.row()).kind != NetworkRow::Kind::app)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

QVariant NetworkRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const NetworkRow& row = this->row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.text;
    case Qt::AccessibleDescriptionRole: {
        QStringList parts;
        if (row.flagged) parts << shown(security::label(security::Severity::review));
        if (!row.detail.isEmpty()) parts << row.detail;
        if (row.kind == NetworkRow::Kind::app) parts << row.bytesIn << row.bytesOut;
        return parts.join(", ");
    }
    case kindRole:
        return int(row.kind);
    default:
        return {};
    }
}

}  // namespace kelvo::app

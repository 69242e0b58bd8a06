#include "KelvoMacApp/pages/network/network_rows.h"

#include <QStringList>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "KelvoMacApp/model/needs_a_look.h"
#include "KelvoMacApp/pages/network/network_texts.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"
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
            .bytesIn = "↓ " + QString::fromStdString(format::bytes(app.bytesIn)),
            .bytesOut = "↑ " + QString::fromStdString(format::bytes(app.bytesOut)),
            .iconPath = app.appPath ? app.appPath : app.executable,
            .selected = input.inspectedId == id};
}

// What follows a row from one snapshot to the next: a section by its title,
// an app by its entry id within its section and, as entries without a path
// may share an id, by how many came before it with that id.
std::vector<std::string> keys(const std::vector<NetworkRow>& rows) {
    std::vector<std::string> result;
    std::unordered_map<std::string, int> seen;
    for (const NetworkRow& row : rows) {
        std::string key(1, char('0' + int(row.kind)));
        key += row.kind == NetworkRow::Kind::app ? (row.listening ? "L" : "U") + row.id : row.text.toStdString();
        int& before = seen[key];
        key += "#" + std::to_string(before++);
        result.push_back(std::move(key));
    }
    return result;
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
                           "Data since each process started. Connections are shown for your own apps; macOS hides "
                           "other users' and the system's."));
    for (const security::AppNetwork& app : visibleApps(input.apps, input.includeSystem, input.ownBundlePath))
        rows.push_back(appRow(app, false, input));
    rows.push_back({.kind = NetworkRow::Kind::footnote,
                    .text = shown("Kelvo watches; it doesn't block. Blocking connections needs a firewall extension, "
                                  "which may come later.")});
    return rows;
}

void NetworkRows::update(std::vector<NetworkRow> next) {
    std::vector<std::string> nextKeys = keys(next);
    std::unordered_set<std::string> wanted(nextKeys.begin(), nextKeys.end());
    // Rows that left go first, each run of them at once, from the bottom up.
    for (int at = int(rows_.size()) - 1; at >= 0; --at) {
        if (wanted.contains(keys_[std::size_t(at)])) continue;
        int last = at;
        while (at > 0 && !wanted.contains(keys_[std::size_t(at - 1)])) --at;
        beginRemoveRows({}, at, last);
        rows_.erase(rows_.begin() + at, rows_.begin() + last + 1);
        keys_.erase(keys_.begin() + at, keys_.begin() + last + 1);
        endRemoveRows();
    }
    std::unordered_set<std::string> held(keys_.begin(), keys_.end());
    // Then, place by place: the same row changes in place, a row further down
    // moves up, and a run of new rows comes in at once.
    for (std::size_t at = 0; at < next.size(); ++at) {
        if (!held.contains(nextKeys[at])) {
            std::size_t end = at + 1;
            while (end < next.size() && !held.contains(nextKeys[end])) ++end;
            auto first = std::ptrdiff_t(at), last = std::ptrdiff_t(end);
            beginInsertRows({}, int(at), int(end) - 1);
            rows_.insert(rows_.begin() + first, std::make_move_iterator(next.begin() + first),
                         std::make_move_iterator(next.begin() + last));
            keys_.insert(keys_.begin() + first, nextKeys.begin() + first, nextKeys.begin() + last);
            endInsertRows();
            at = end - 1;
            continue;
        }
        if (keys_[at] != nextKeys[at]) {
            auto from = std::ptrdiff_t(std::find(keys_.begin() + std::ptrdiff_t(at), keys_.end(), nextKeys[at]) - keys_.begin());
            auto to = std::ptrdiff_t(at);
            beginMoveRows({}, int(from), int(from), {}, int(at));
            std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
            std::rotate(keys_.begin() + to, keys_.begin() + from, keys_.begin() + from + 1);
            endMoveRows();
        }
        if (rows_[at] == next[at]) continue;
        rows_[at] = std::move(next[at]);
        emit dataChanged(index(int(at)), index(int(at)));
    }
}

int NetworkRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant NetworkRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const NetworkRow& row = rows_[std::size_t(index.row())];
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

#include "KelvoMacApp/pages/network/network_inspector.h"

#include <QVBoxLayout>

#include <algorithm>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/needs_a_look.h"
#include "KelvoMacApp/pages/network/connection_list.h"
#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/components/wrapping_text.h"
#include "KelvoMacApp/shell/inspector_host.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
const QString kDot = QString::fromUtf8(" · ");

NetworkInspection::Connection connectionLines(const security::NetConnection& connection,
                                              const std::map<std::string, std::string>& hostNames) {
    NetworkInspection::Connection lines;
    if (auto host = connection.remoteHost()) {
        auto name = hostNames.find(*host);
        lines.first = verbatim(name == hostNames.end() ? *host : name->second);
    } else {
        lines.first = shown("Listening on ") + verbatim(connection.local);
    }
    lines.second = verbatim(connection.proto);
    if (connection.state) lines.second += kDot + verbatim(*connection.state).toLower();
    if (connection.remote) lines.second += kDot + verbatim(*connection.remote);
    return lines;
}

bool sameButTraffic(NetworkInspection a, const NetworkInspection& b) {
    a.traffic = b.traffic;
    return a == b;
}
}  // namespace

NetworkInspection networkInspection(const security::AppNetwork& app,
                                    const std::map<std::string, std::string>& hostNames,
                                    const std::string& ownBundlePath, const std::string& home) {
    NetworkInspection shownApp;
    shownApp.name = verbatim(app.name);
    shownApp.traffic = shown("↓ " + format::bytes(app.bytesIn) + " · ↑ " + format::bytes(app.bytesOut) +
                             " since it started");
    if (app.signature) shownApp.signature = shown(app.signature->summary());
    shownApp.flagged = needsALook(app, ownBundlePath);
    if (const auto& path = app.appPath ? app.appPath : app.executable) {
        shownApp.path = verbatim(format::path(*path, home));
        shownApp.revealed = *path;
    }
    std::vector<std::int32_t> pids = app.pids;
    std::ranges::sort(pids);
    QStringList numbers;
    for (std::int32_t pid : pids) numbers << QString::number(pid);
    shownApp.processes = shown("Process ") + numbers.join(", ");
    if (app.connections.empty())
        shownApp.noConnections = shown(app.isSystem ? "macOS doesn't show the system's connections to other apps."
                                                    : "None open right now.");
    std::size_t count = std::min(app.connections.size(), kInspectedConnections);
    for (std::size_t at = 0; at < count; ++at) shownApp.connections.push_back(connectionLines(app.connections[at], hostNames));
    return shownApp;
}

const security::AppNetwork* networkEntryWithId(const std::vector<security::AppNetwork>& apps, const std::string& id) {
    auto found = std::ranges::find_if(apps, [&](const security::AppNetwork& app) { return app.id() == id; });
    return found == apps.end() ? nullptr : &*found;
}

NetworkInspector::NetworkInspector(AppContext& context, QWidget* parent)
    : InspectorColumn(ScrollFocus::tabStop, parent), context_(context), observer_([this] { refresh(); }, this) {
    refresh();
}

void NetworkInspector::refresh() {
    std::optional<NetworkInspection> inspection;
    observer_.track([&] {
        const auto& subject = context_.model.inspected();
        const auto* chosen = subject ? std::get_if<Inspected::Network>(&subject->value) : nullptr;
        if (!chosen) return;
        const SecurityStore& store = context_.model.security();
        if (const security::AppNetwork* app = networkEntryWithId(store.networkApps(), chosen->id))
            inspection = networkInspection(*app, store.hostNames(), store.ownBundlePath(), context_.model.home());
    });
    // Each snapshot replaces the list; an entry that did not change keeps its
    // widgets (and a selection in its path), and one whose bytes alone moved
    // gets its new traffic line.
    if (built_ == inspection) return;
    if (traffic_ && built_ && *built_ && inspection && sameButTraffic(**built_, *inspection)) {
        traffic_->setText(inspection->traffic);
        built_ = inspection;
        return;
    }
    built_ = inspection;
    traffic_ = nullptr;
    clear();
    inspection ? showInspection(*inspection) : showMissing();
    blocks()->addStretch(1);
}

void NetworkInspector::showMissing() { addPlaceholder(makeInspectorPlaceholder(context_.theme, content())); }

void NetworkInspector::showInspection(const NetworkInspection& inspection) {
    const ThemeStore& theme = context_.theme;
    auto* identity = addBlock();
    identity->addWidget(new WrappingText(theme, FontRole::title2, Token::textPrimary, inspection.name, content()));
    traffic_ = new ThemedLabel(theme, FontRole::callout, Token::textSecondary, inspection.traffic, content());
    identity->addWidget(traffic_);
    if (inspection.signature) {
        auto* signature = new ThemedLabel(theme, FontRole::callout,
                                          inspection.flagged ? Token::warning : Token::textSecondary,
                                          *inspection.signature, content());
        signature->setWordWrap(true);
        identity->addWidget(signature);
    }
    if (inspection.path)
        identity->addWidget(new WrappingText(theme, FontRole::mono, Token::textTertiary, *inspection.path, content()));
    auto* processes = new ThemedLabel(theme, FontRole::caption, Token::textTertiary, inspection.processes, content());
    processes->setWordWrap(true);
    identity->addWidget(processes);

    auto* connections = addBlock();
    connections->addWidget(new Eyebrow(theme, shown("Connections now"), Token::textTertiary, content()));
    if (inspection.noConnections) {
        auto* none = new ThemedLabel(theme, FontRole::callout, Token::textSecondary, *inspection.noConnections, content());
        none->setWordWrap(true);
        connections->addWidget(none);
    }
    if (!inspection.connections.empty()) {
        std::vector<std::pair<QString, QString>> lines;
        for (const NetworkInspection::Connection& connection : inspection.connections)
            lines.emplace_back(connection.first, connection.second);
        auto* list = new ConnectionList(theme, lines, content());
        list->setAccessibleName(shown("Connections now"));
        connections->addWidget(list);
    }

    if (inspection.revealed) {
        auto* reveal = new StyledButton(theme, StyledButton::Style::secondary, shown("Reveal in Finder"), content());
        connect(reveal, &QAbstractButton::clicked, this,
                [this, path = *inspection.revealed] { context_.workspace.reveal(path); });
        blocks()->addWidget(reveal, 0, Qt::AlignLeft);
    }
}

}  // namespace kelvo::app

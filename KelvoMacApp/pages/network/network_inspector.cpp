/*
 * Shows the inspected app's network use in the inspector column. refresh() looks the app up by id
 * in the security store, and networkInspection() turns it into plain texts that can be compared
 * with those already shown. Only a difference reaches the widgets: build() makes them once after a
 * placeholder, and showInspection() fills them for each entry. Without an entry the widgets are
 * dropped and the placeholder takes their place.
 */
#include "KelvoMacApp/pages/network/network_inspector.h"

#include <QVBoxLayout>

#include <algorithm>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/needs_a_look.h"
#include "KelvoMacApp/pages/network/connection_list.h"
#include "KelvoMacApp/pages/network/network_texts.h"
#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/components/painted_wrapping_text.h"
#include "KelvoMacApp/shell/inspector_placeholder.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
constexpr KeyHintLine kNetworkIdleKeys[] = {
    {.keys = "↑ ↓", .label = "Move down and up"},
};
constexpr InspectorIdle kNetworkIdle{.keys = kNetworkIdleKeys};
}  // namespace

namespace {
const QString kDot = QString::fromUtf8(" · ");

NetworkInspection::Connection connectionLines(const security::NetConnection& connection,
                                              const std::map<std::string, std::string>& hostNames) {
    NetworkInspection::Connection lines;
    // A connection without a remote host is shown as listening on its local address; otherwise a
    // known name replaces the host, and an unknown host is shown as it is.
    if (auto host = connection.remoteHost()) {
        auto name = hostNames.find(*host);
        lines.first = verbatim(name == hostNames.end() ? *host : name->second);
    } else {
        lines.first = shown("Listening on ") + verbatim(connection.local);
    }
    lines.second = verbatim(connection.proto);
    // Only the state is lowercased: "TCP" with state "ESTABLISHED" and no remote address reads
    // "TCP · established".
    if (connection.state) lines.second += kDot + verbatim(*connection.state).toLower();
    if (connection.remote) lines.second += kDot + verbatim(*connection.remote);
    return lines;
}
}  // namespace

NetworkInspection networkInspection(const security::AppNetwork& app,
                                    const std::map<std::string, std::string>& hostNames,
                                    const std::string& ownBundlePath, const std::string& home) {
    NetworkInspection shownApp;
    shownApp.name = verbatim(app.name);
    shownApp.traffic = shown("↓ " + trafficBytes(app.bytesIn) + " · ↑ " + trafficBytes(app.bytesOut) +
                             " since it started");
    if (app.signature) shownApp.signature = shown(app.signature->summary());
    shownApp.flagged = needsALook(app, ownBundlePath);
    if (auto reason = worthALookReason(app, ownBundlePath)) shownApp.lookReason = shown(*reason);
    if (const auto& path = app.file()) {
        shownApp.path = verbatim(format::path(*path, home));
        // The full path is kept beside the shortened one, because the text on screen is not what
        // Finder should be given.
        shownApp.revealed = *path;
    }
    std::vector<std::int32_t> pids = app.pids;
    // Sorted as numbers before they become text, so 312, 45 and 1020 read "45, 312, 1020". The
    // fixed order also keeps a mere reshuffle of the ids from looking like a changed inspection.
    std::ranges::sort(pids);
    QStringList numbers;
    for (std::int32_t pid : pids) numbers << QString::number(pid);
    shownApp.processes = shown("Process ") + numbers.join(", ");
    if (app.connections.empty())
        shownApp.noConnections = shown(app.isSystem ? "macOS doesn't show the system's connections to other apps."
                                                    : "None open right now.");
    // Connections past kInspectedConnections are left out, in the order the app lists them.
    std::size_t count = std::min(app.connections.size(), kInspectedConnections);
    for (std::size_t at = 0; at < count; ++at) shownApp.connections.push_back(connectionLines(app.connections[at], hostNames));
    return shownApp;
}

const security::AppNetwork* networkEntryWithId(const std::vector<security::AppNetwork>& apps, const std::string& id) {
    auto found = std::ranges::find_if(apps, [&](const security::AppNetwork& app) { return app.id() == id; });
    // The pointer leads into `apps`, so it holds only as long as that list is left alone; null
    // means the id is not in it.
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
        // This leaves only the lambda: `inspection` stays empty and the code below shows the
        // placeholder, just as when the chosen id is no longer in the store's list.
        if (!chosen) return;
        const SecurityStore& store = context_.model.security();
        if (const security::AppNetwork* app = networkEntryWithId(store.networkApps(), chosen->id))
            inspection = networkInspection(*app, store.hostNames(), store.ownBundlePath(), context_.model.home());
    });
    // Each snapshot replaces the list; an entry that did not change keeps its
    // texts (and a selection in its path), and any other takes its texts into
    // the same widgets.
    if (shown_ == inspection) return;
    shown_ = inspection;
    if (!inspection) {
        // widgets_ being empty is what makes the next entry go through build(), so it must be
        // reset whenever the column is cleared for the placeholder.
        widgets_.reset();
        clear();
        showMissing();
        blocks()->addStretch(1);
        return;
    }
    // Reached from the placeholder, which clear() removes first. Going from one entry to another
    // skips this and keeps the widgets.
    if (!widgets_) {
        clear();
        build();
        blocks()->addStretch(1);
    }
    showInspection(*inspection);
}

void NetworkInspector::showMissing() { addPlaceholder(makeInspectorPlaceholder(context_.theme, kNetworkIdle, content())); }

void NetworkInspector::build() {
    const ThemeStore& theme = context_.theme;
    QWidget* parent = content();
    // The texts start out empty, so build() needs showInspection() after it before the column says
    // anything.
    Shown made{
        .name = new PaintedWrappingText(theme, FontRole::title2, Token::textPrimary, {}, parent),
        .traffic = new ThemedLabel(theme, FontRole::callout, Token::textSecondary, {}, parent),
        .signature = wordWrappedLabel(theme, FontRole::callout, Token::textSecondary, {}, parent),
        .lookReason = wordWrappedLabel(theme, FontRole::callout, Token::warning, {}, parent),
        .path = new PaintedWrappingText(theme, FontRole::mono, Token::textTertiary, {}, parent),
        .processes = wordWrappedLabel(theme, FontRole::caption, Token::textTertiary, {}, parent),
        .noConnections = wordWrappedLabel(theme, FontRole::callout, Token::textSecondary, {}, parent),
        .connections = new ConnectionList(theme, {}, parent),
        .reveal = new StyledButton(theme, StyledButton::Style::secondary, shown("Reveal in Finder"), parent),
    };
    auto* identity = addBlock();
    for (QWidget* line :
         std::initializer_list<QWidget*>{made.name, made.traffic, made.signature, made.lookReason, made.path,
                                        made.processes})
        identity->addWidget(line);
    auto* connections = addBlock();
    connections->addWidget(new Eyebrow(theme, shown("Connections now"), Token::textTertiary, parent));
    connections->addWidget(made.noConnections);
    made.connections->setAccessibleName(shown("Connections now"));
    connections->addWidget(made.connections);
    // The path is read from revealed_ at the click, so this one connection serves whichever entry
    // is shown by then.
    connect(made.reveal, &QAbstractButton::clicked, this, [this] { context_.workspace.reveal(revealed_); });
    blocks()->addWidget(made.reveal, 0, Qt::AlignLeft);
    // Set last, once each widget exists, as showInspection() uses them without checking.
    widgets_ = made;
}

// A line the entry lacks is hidden and emptied, so that screen readers
// never meet another entry's text.
void NetworkInspector::showInspection(const NetworkInspection& inspection) {
    const Shown& widgets = *widgets_;
    auto line = [](auto* widget, const std::optional<QString>& text) {
        widget->setText(text.value_or(QString()));
        widget->setVisible(text.has_value());
    };
    widgets.name->setText(inspection.name);
    widgets.traffic->setText(inspection.traffic);
    line(widgets.signature, inspection.signature);
    // Set both ways because the label is reused: a flagged entry's warning colour would otherwise
    // stay on the next one.
    widgets.signature->setColour(inspection.flagged ? Token::warning : Token::textSecondary);
    line(widgets.lookReason, inspection.lookReason);
    line(widgets.path, inspection.path);
    widgets.processes->setText(inspection.processes);
    line(widgets.noConnections, inspection.noConnections);
    ConnectionList::Lines lines;
    for (const NetworkInspection::Connection& connection : inspection.connections)
        lines.emplace_back(connection.first, connection.second);
    // Passed on even when empty, so the hidden list doesn't keep the previous entry's sockets.
    widgets.connections->setLines(lines);
    widgets.connections->setVisible(!lines.empty());
    // Without a path the button is hidden and the old entry's path is cleared along with it.
    revealed_ = inspection.revealed.value_or(std::string());
    widgets.reveal->setVisible(inspection.revealed.has_value());
}

}  // namespace kelvo::app

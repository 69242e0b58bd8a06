// The network inspector: what it shows of one entry (sorted pids, the first
// 60 sockets, listening and connected lines, the texts for no sockets), and
// the view following the store's snapshots: unchanged widgets over an
// unchanged entry, the placeholder once the app leaves, back when it returns;
// another row's entry in the same widgets with only its own texts, socket
// lines taken in place, and the path painted until pressed or focused.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <memory>

#include "KelvoMacApp/pages/network/connection_list.h"
#include "KelvoMacApp/pages/network/network_inspector.h"
#include "KelvoMacApp/pages/network/register_network.h"
#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/painted_wrapping_text.h"
#include "KelvoMacApp/shell/components/wrapping_text.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/network_machine.h"
#include "platform/desktop/fakes/manual_timers.h"

namespace kelvo::app {
namespace {

using security::AppNetwork;
using security::NetConnection;
using testing::drainEvents;
using testing::waitUntil;

const std::string kHome = "/home/me";
using Lines = NetworkInspection::Connection;

// The pids are deliberately out of order, so a test that expects ascending numbers can't pass on
// insertion order. The three sockets cover the three line forms: a listener without a remote end,
// a connected TCP socket with a state, and a UDP socket with neither the LISTEN state nor any
// other.
AppNetwork server() {
    AppNetwork entry;
    entry.name = "server";
    entry.executable = kHome + "/bin/server";
    entry.pids = {812, 97, 441};
    entry.signature = security::SignatureKind::unsignedCode();
    entry.connections = {{"TCP", "*:8080", std::nullopt, "LISTEN"},
                         {"TCP", "127.0.0.1:8080", "127.0.0.1:50000", "ESTABLISHED"},
                         {"UDP", "[::1]:5353", "[fe80::1]:53", std::nullopt}};
    entry.bytesIn = 2048;
    return entry;
}

TEST(NetworkInspection, IdentitySortedProcessesAndEachSocketsTwoLines) {
    std::map<std::string, std::string> names{{"127.0.0.1", "localhost"}};
    NetworkInspection shownApp = networkInspection(server(), names, "/opt/Kelvo.app", kHome);
    EXPECT_EQ(shownApp.name, "server");
    // The figures are in units of 1024 bytes: 2048 bytes in gives 2 KB, and the outgoing count,
    // which the helper doesn't set, gives 0 KB.
    EXPECT_EQ(shownApp.traffic, "↓ 2 KB · ↑ 0 KB since it started");
    EXPECT_EQ(shownApp.signature, "Not signed");
    EXPECT_TRUE(shownApp.flagged) << "unsigned and listening";
    EXPECT_EQ(shownApp.lookReason, "Worth a look: it has connections open, and its program isn't from your "
                                   "distribution's packages or a known developer.");
    // The path for display shortens the home directory to ~, while the one handed on for revealing
    // stays absolute, since a file manager can't be relied on to expand the short form.
    EXPECT_EQ(shownApp.path, "~/bin/server");
    EXPECT_EQ(shownApp.revealed, kHome + "/bin/server");
    EXPECT_EQ(shownApp.processes, "Process 97, 441, 812") << "numbers in ascending order";
    EXPECT_FALSE(shownApp.noConnections);
    // The order is the entry's own. The state is put in lower case and left out when there is
    // none, so the UDP line goes straight from protocol to remote end. The first line drops the
    // port and the IPv6 brackets, [fe80::1]:53 becoming fe80::1, and the second keeps both.
    EXPECT_EQ(shownApp.connections,
              (std::vector<Lines>{{"Listening on *:8080", "TCP · listen"},
                                  {"localhost", "TCP · established · 127.0.0.1:50000"},
                                  {"fe80::1", "UDP · [fe80::1]:53"}}));

    // This copy still has the listening socket; the signature and the bundle path are what change.
    // Listening alone therefore doesn't raise the flag, and the reason text goes away together
    // with it.
    AppNetwork trusted = server();
    trusted.signature = security::SignatureKind::developerID("T", "Dev", true);
    trusted.appPath = "/opt/Tool.app";
    EXPECT_FALSE(networkInspection(trusted, names, "/opt/Kelvo.app", kHome).flagged);
    EXPECT_FALSE(networkInspection(trusted, names, "/opt/Kelvo.app", kHome).lookReason);
    EXPECT_EQ(networkInspection(trusted, names, "/opt/Kelvo.app", kHome).path, "/opt/Tool.app")
        << "the bundle before the executable";
}

TEST(NetworkInspection, SeventyFiveSocketsShowTheFirstSixty) {
    AppNetwork busy = server();
    busy.connections.clear();
    // The local ports run from 40000 to 40074, while every remote end starts out the same, so one
    // changed remote is enough to identify a position in the result.
    for (int at = 0; at < 75; ++at)
        busy.connections.push_back({"TCP", "10.0.0.2:" + std::to_string(40000 + at), "1.2.3.4:443", "ESTABLISHED"});
    // Index 59 is the sixtieth socket. Finding its address in the last line proves that the first
    // sixty were kept, which the size alone wouldn't: the last sixty would run from index 15 to
    // 74.
    busy.connections[59].remote = "5.6.7.8:443";
    auto shownApp = networkInspection(busy, {}, "", kHome);
    ASSERT_EQ(shownApp.connections.size(), 60u);
    EXPECT_EQ(shownApp.connections.back().first, "5.6.7.8");
}

TEST(NetworkInspection, NoSocketsNoPathNoProcesses) {
    // Nothing but a name is set, so the optional fields have to stay empty instead of becoming
    // empty strings. With no pids to join, the process line is just its prefix, including the
    // trailing space.
    AppNetwork service;
    service.name = "daemon";
    service.isSystem = true;
    auto shownService = networkInspection(service, {}, "", kHome);
    EXPECT_EQ(shownService.noConnections, "Linux doesn't show the system's connections to other apps.");
    EXPECT_FALSE(shownService.path);
    EXPECT_FALSE(shownService.revealed);
    EXPECT_FALSE(shownService.signature);
    EXPECT_EQ(shownService.processes, "Process ");
    // The entry still has no sockets and only the system mark changes, so the choice between the
    // two sentences rests on that mark.
    service.isSystem = false;
    EXPECT_EQ(networkInspection(service, {}, "", kHome).noConnections, "None open right now.");
}

// The texts of the widgets not hidden.
QStringList shownTexts(QWidget& root) {
    QStringList texts;
    // Visibility is asked relative to the root, which gives the right answer even if the inspector
    // itself has never been shown, as in most of the view tests here. A plain isVisible would be
    // false for each child then.
    auto shown = [&](QWidget* widget) { return widget->isVisibleTo(&root); };
    for (auto* list : root.findChildren<QListView*>())
        if (shown(list))
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                // List rows are not child widgets, so their texts have to come from the model: the
                // display role holds a socket's first line and the accessible description its
                // second.
                QModelIndex entry = list->model()->index(row, 0);
                texts << entry.data(Qt::DisplayRole).toString() << entry.data(Qt::AccessibleDescriptionRole).toString();
            }
    for (auto* label : root.findChildren<QLabel*>())
        if (shown(label) && !label->text().isEmpty()) texts << label->text();
    for (auto* button : root.findChildren<QAbstractButton*>())
        if (shown(button)) texts << button->text();
    for (auto* text : testing::descendants<PaintedWrappingText>(root))
        if (shown(text)) texts << text->text();
    for (auto* eyebrow : testing::descendants<Eyebrow>(root)) texts << eyebrow->accessibleName();
    return texts;
}

const QString kPlaceholder =
    "Select a row to see what it is, how much space it takes and whether it's safe to remove.";

TEST(NetworkInspectorView, FollowsTheSnapshotAndGivesWayWhenTheAppLeaves) {
    testing::NetworkMachine f;
    platform::ManualTimers timers;
    registerNetworkViews(f.registry, timers);
    auto make = f.registry.inspector(Page::network);
    ASSERT_TRUE(make.has_value());
    std::unique_ptr<QWidget> inspector(make->second(*f.context, nullptr));
    // Three processes run the same program, so they are merged into one entry whose id is the
    // program's path. Only pid 97 has sockets, yet the entry shows all three pids.
    f.run(812, "server", "/srv/server", {});
    f.run(97, "server", "/srv/server", server().connections);
    f.run(441, "server", "/srv/server", {});
    // A second app stays connected after the server has gone, so the placeholder seen later comes
    // from the inspected id missing in the snapshot, not from an empty snapshot.
    f.run(5, "other", "/srv/other", {{"TCP", "10.0.0.2:1", "9.9.9.9:443", "ESTABLISHED"}});
    f.refresh();
    f.model->inspect(Inspected{.value = Inspected::Network{.id = "/srv/server"}});
    drainEvents();
    QStringList texts = shownTexts(*inspector);
    // QStringList::contains compares whole strings, so "server" is not satisfied by "/srv/server";
    // each expected text must be the full text of a widget or list line.
    for (const char* expected : {"server", "Process 97, 441, 812", "CONNECTIONS NOW", "Listening on *:8080", "TCP · listen",
                                 "127.0.0.1", "TCP · established · 127.0.0.1:50000"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << " in " << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("/srv/server"));
    EXPECT_TRUE(texts.contains("The program is missing"));
    auto* sockets = inspector->findChild<ConnectionList*>();
    ASSERT_NE(sockets, nullptr);
    EXPECT_EQ(sockets->height(), 3 * ConnectionList::entryHeight()) << "as tall as its entries: the panel scrolls";
    // The first label in the tree is the traffic line. Its pointer is kept to tell an update in
    // place from a rebuild: new widgets with the same texts would pass a check of texts alone.
    QLabel* first = inspector->findChild<QLabel*>();

    EXPECT_EQ(first->text(), "↓ 0 KB · ↑ 0 KB since it started");
    f.refresh();
    EXPECT_EQ(inspector->findChild<QLabel*>(), first) << "an unchanged entry keeps its widgets (and a selection in them)";
    f.traffic->push_back({.pid = 97, .bytesIn = 4096, .bytesOut = 2048});
    f.refresh();
    EXPECT_EQ(inspector->findChild<QLabel*>(), first) << "moved bytes alone change the traffic line in place";
    EXPECT_EQ(first->text(), "↓ 4 KB · ↑ 2 KB since it started");

    // The first three elements are pids 812, 97 and 441, in the order of the run calls above;
    // adding a run before them would make this remove the wrong processes. The traffic is cleared
    // as well, so neither source mentions pid 97 any longer.
    f.sockets->erase(f.sockets->begin(), f.sockets->begin() + 3);
    f.traffic->clear();
    f.refresh();
    texts = shownTexts(*inspector);
    EXPECT_TRUE(texts.contains(kPlaceholder)) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("Listening on *:8080"));

    // The new process has another pid but the same program, hence the same id. No new inspect call
    // is made: the selection outlived the app's absence, and the view picks the entry up again
    // from it.
    f.run(98, "server", "/srv/server", {});
    f.refresh();
    texts = shownTexts(*inspector);
    EXPECT_FALSE(texts.contains(kPlaceholder)) << "the same id back in a later snapshot";
    EXPECT_TRUE(texts.contains("None open right now."));
    EXPECT_TRUE(texts.contains("Process 98"));
    auto* reveal = inspector->findChild<QAbstractButton*>();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->text(), "Reveal in Files");
    reveal->click();
    EXPECT_EQ(f.workspace.revealed, (std::vector<std::string>{"/srv/server"}));
}

TEST(NetworkInspectorView, AnotherRowsEntryTakesTheSameWidgetsWithOnlyItsOwnTexts) {
    testing::NetworkMachine f;
    platform::ManualTimers timers;
    registerNetworkViews(f.registry, timers);
    std::unique_ptr<QWidget> inspector(f.registry.inspector(Page::network)->second(*f.context, nullptr));
    f.run(97, "server", "/srv/server", server().connections);
    f.run(5, "other", "/srv/other", {{"TCP", "10.0.0.2:1", "9.9.9.9:443", "ESTABLISHED"}});
    f.run(6, "idle", "/srv/idle", {});
    f.refresh();
    // Only the inspected id changes between calls; the snapshot stays the one refreshed above. The
    // events are drained before reading so that the view's queued updates have been applied.
    auto inspect = [&](const char* id) {
        f.model->inspect(Inspected{.value = Inspected::Network{.id = id}});
        drainEvents();
        return shownTexts(*inspector);
    };
    inspect("/srv/server");
    QLabel* first = inspector->findChild<QLabel*>();

    QStringList texts = inspect("/srv/other");
    EXPECT_EQ(inspector->findChild<QLabel*>(), first) << "the same widgets";
    for (const char* expected : {"other", "/srv/other", "Process 5", "9.9.9.9", "TCP · established · 9.9.9.9:443"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << " in " << texts.join(" | ").toStdString();
    // These are texts of the entry shown before. Since the widgets are reused, a field that isn't
    // overwritten or hidden would still carry one of them.
    for (const char* gone : {"server", "/srv/server", "Process 97", "Listening on *:8080", "TCP · listen", "127.0.0.1"})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(gone))) << gone << " in " << texts.join(" | ").toStdString();
    EXPECT_EQ(inspector->findChild<ConnectionList*>()->height(), ConnectionList::entryHeight());

    // Going to an app without sockets and back checks both directions: the list must give way to
    // the sentence, and the sentence to the list.
    texts = inspect("/srv/idle");
    EXPECT_TRUE(texts.contains("None open right now.")) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("9.9.9.9")) << "no sockets listed for an app with none";
    texts = inspect("/srv/other");
    EXPECT_FALSE(texts.contains("None open right now.")) << texts.join(" | ").toStdString();
}

// Lines are cut once per width and kept: lines taken in place must paint as
// a list made with them, never as the lines they replaced.
TEST(ConnectionListView, LinesTakenInPlacePaintAsAFreshListOfThem) {
    testing::NetworkMachine f;
    const QString longHost = "a-very-long-host-name-of-a-content-delivery-network.example.com";
    ConnectionList reused(*f.theme, {{longHost, "TCP · established · 1.2.3.4:443"}, {"Listening on *:8080", "TCP · listen"}});
    reused.resize(160, reused.height());
    // Painting once at this width fills the kept cut lines. Without it there would be nothing
    // stale for setLines to leave behind, and the comparison below would prove little.
    reused.grab();
    // One more line than before, with the long host moved from the first place to the second and
    // given a new ending, so a cut line kept by position or count would show up as a different
    // image.
    ConnectionList::Lines other{{"b.example", "TCP · established · 5.6.7.8:443"},
                                {longHost + ".other", "UDP · [fe80::1]:53"},
                                {"Listening on *:9090", "TCP · listen"}};
    reused.setLines(other);
    // The width must be 160 for both lists, as it decides where lines are cut and how large the
    // image is. The height is read again because it has grown from two entries to three.
    reused.resize(160, reused.height());
    ConnectionList fresh(*f.theme, other);
    fresh.resize(160, fresh.height());
    EXPECT_EQ(reused.height(), 3 * ConnectionList::entryHeight());
    EXPECT_EQ(reused.grab().toImage(), fresh.grab().toImage());
}

TEST(NetworkInspectorView, ThePathIsPaintedUntilPressedThenSelectableAcrossRefreshes) {
    testing::NetworkMachine f;
    platform::ManualTimers timers;
    registerNetworkViews(f.registry, timers);
    std::unique_ptr<QWidget> inspector(f.registry.inspector(Page::network)->second(*f.context, nullptr));
    f.run(97, "server", "/srv/server", server().connections);
    f.run(5, "other", "/srv/other", {});
    f.refresh();
    f.model->inspect(Inspected{.value = Inspected::Network{.id = "/srv/server"}});
    inspector->resize(320, 600);
    inspector->show();
    drainEvents();
    PaintedWrappingText* path = nullptr;
    for (auto* text : testing::descendants<PaintedWrappingText>(*inspector))
        if (text->text() == "/srv/server") path = text;
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->selectable(), nullptr) << "no text view until it is used";
    EXPECT_EQ(path->accessibleName(), "/srv/server");

    QTest::mousePress(path, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(path, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_NE(path->selectable(), nullptr);
    EXPECT_EQ(path->selectable()->toPlainText(), "/srv/server");
    EXPECT_TRUE(path->selectable()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The selection serves as a marker: a refresh that rebuilt the text view, or set the same text
    // again, would lose it.
    path->selectable()->selectAll();
    f.refresh();
    ASSERT_NE(path->selectable(), nullptr) << "an unchanged entry keeps the selection";
    EXPECT_EQ(path->selectable()->textCursor().selectedText(), "/srv/server");

    // The pointer found earlier is used on through this change of entry, which relies on the
    // inspector reusing its widgets; a rebuild would leave it dangling.
    f.model->inspect(Inspected{.value = Inspected::Network{.id = "/srv/other"}});
    drainEvents();
    EXPECT_EQ(path->text(), "/srv/other");
    EXPECT_EQ(path->selectable(), nullptr) << "another entry's path is painted afresh";
    EXPECT_EQ(path->accessibleName(), "/srv/other");

    // A widget reports focus only while its window is active, so the focus check below needs the
    // activation to have finished first.
    inspector->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(inspector.get()));
    path->setFocus(Qt::TabFocusReason);
    ASSERT_NE(path->selectable(), nullptr) << "the keyboard reaches the selectable text too";
    EXPECT_TRUE(path->selectable()->hasFocus());
}

}  // namespace
}  // namespace kelvo::app

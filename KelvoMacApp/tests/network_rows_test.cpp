// The network page's rows: the sections present, the selection by entry id in
// both sections, and each snapshot followed by row changes, never a reset.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "KelvoMacApp/pages/network/network_rows.h"

namespace kelvo::app {
namespace {

using security::AppNetwork;

// The entry has one listening and one connected socket, which puts it in both sections of the
// page. Its id is the executable's path, the value the selection test passes as the inspected id.
AppNetwork server(std::uint64_t bytes) {
    AppNetwork entry;
    entry.name = "netfixture";
    entry.executable = "/home/me/bin/netfixture";
    entry.signature = security::SignatureKind::unsignedCode();
    entry.connections = {{"TCP", "*:8080", std::nullopt, "LISTEN"},
                         {"TCP", "127.0.0.1:8080", "127.0.0.1:50000", "ESTABLISHED"}};
    entry.bytesIn = bytes;
    return entry;
}

std::vector<NetworkRow::Kind> kinds(const std::vector<NetworkRow>& rows) {
    std::vector<NetworkRow::Kind> result;
    for (const NetworkRow& row : rows) result.push_back(row.kind);
    return result;
}

TEST(NetworkRows, AListenerShowsInBothSectionsSelectedInEachAndFlaggedForReview) {
    std::vector<AppNetwork> apps{server(2048)};
    std::map<std::string, std::string> names{{"127.0.0.1", "localhost"}};
    // The result is heading, app, heading, app, footnote, so the same entry stands at rows 1 and
    // 3. Each of them describes only its own section's sockets: the port in the first, the
    // resolved remote host in the second.
    auto rows = networkRows({.apps = apps, .hostNames = names, .inspectedId = "/home/me/bin/netfixture"});
    using K = NetworkRow::Kind;
    ASSERT_EQ(kinds(rows), (std::vector<K>{K::section, K::app, K::section, K::app, K::footnote}));
    EXPECT_EQ(rows[0].text, "Accepting connections from your network");
    EXPECT_EQ(rows[1].detail, "Listening on port 8080");
    EXPECT_EQ(rows[3].detail, "1 connection · localhost");
    EXPECT_EQ(rows[3].bytesIn, "↓ 2 KB");
    for (int at : {1, 3}) {
        EXPECT_TRUE(rows[std::size_t(at)].selected);
        EXPECT_TRUE(rows[std::size_t(at)].flagged);
    }
    EXPECT_EQ(rows[2].detail, "Data since each process started. Connections are shown for your own apps; Linux hides "
                              "other users' and the system's.");

    // Without apps a heading and the footnote remain, so an empty snapshot still gives two rows.
    std::vector<AppNetwork> none;
    EXPECT_EQ(kinds(networkRows({.apps = none, .hostNames = names})), (std::vector<K>{K::section, K::footnote}));
}

// With a remote socket and no listener, such an entry takes a single row, which keeps row numbers
// easy to follow: app rows start at 1, after the one heading.
AppNetwork user(std::string name, std::uint64_t bytes) {
    AppNetwork entry;
    entry.name = name;
    entry.executable = "/home/me/bin/" + name;
    entry.connections = {{"TCP", "10.0.0.2:50000", "1.2.3.4:443", "ESTABLISHED"}};
    entry.bytesIn = bytes;
    return entry;
}

// Headings and the footnote become "-", so a comparison covers their places as well as the order
// of the apps.
std::vector<std::string> ids(const NetworkRows& model) {
    std::vector<std::string> result;
    for (int at = 0; at < model.rowCount(); ++at)
        result.push_back(model.row(at).kind == NetworkRow::Kind::app ? model.row(at).id : "-");
    return result;
}

// Each snapshot in turn: the model ends up with exactly the rows the
// snapshot gives, reached without a reset, and a row held by a persistent
// index (the view's current row) is followed to wherever it goes.
TEST(NetworkRows, ASnapshotIsFollowedByRowChangesNeverAReset) {
    std::map<std::string, std::string> names;
    NetworkRows model;
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    auto show = [&](const std::vector<AppNetwork>& apps) {
        std::vector<NetworkRow> rows = networkRows({.apps = apps, .hostNames = names});
        model.update(rows);
        std::vector<NetworkRow> held;
        for (int at = 0; at < model.rowCount(); ++at) held.push_back(model.row(at));
        EXPECT_TRUE(held == rows) << "the model holds the snapshot's rows";
    };
    // Reading the counts also clears them, so each check sees only the signals since the previous
    // call. The reset spy is left out on purpose: its total has to cover the whole test.
    auto counts = [&] {
        auto result = std::vector<qsizetype>{changes.count(), inserts.count(), removals.count(), moves.count()};
        for (QSignalSpy* spy : {&changes, &inserts, &removals, &moves}) spy->clear();
        return result;
    };
    const std::string b = "/home/me/bin/b";

    show({user("a", 3000), user("b", 2000), user("c", 1000)});
    // Discards the signals of the first fill.
    counts();
    QPersistentModelIndex current = model.index(2);  // b
    ASSERT_EQ(model.row(2).id, b);

    show({user("a", 4000), user("b", 2000), user("c", 1000)});
    EXPECT_EQ(counts(), (std::vector<qsizetype>{1, 0, 0, 0})) << "only a's bytes changed";

    // Rows are sorted by bytes, largest first: b's 5000 now beats a's 4000, so b goes from row 2
    // to row 1. Only the moves are checked, since b's changed bytes cause a data change too.
    show({user("a", 4000), user("b", 5000), user("c", 1000)});
    EXPECT_EQ(ids(model), (std::vector<std::string>{"-", b, "/home/me/bin/a", "/home/me/bin/c", "-"}));
    EXPECT_EQ(counts()[3], 1) << "b moves up past a";
    EXPECT_EQ(current.row(), 1);

    // The app that leaves stood below b, so b's row number must not shift.
    show({user("b", 5000), user("c", 1000)});
    EXPECT_EQ(counts(), (std::vector<qsizetype>{0, 0, 1, 0})) << "a leaves";
    EXPECT_EQ(current.row(), 1);

    // The listener adds a section above and a row in each section, and the new app sorts before b,
    // so b ends at row 4. The number of insert signals depends on how neighbouring rows are
    // grouped, hence the lower bound.
    show({user("new", 9000), user("b", 5000), user("c", 1000), server(10)});
    EXPECT_GE(counts()[1], 1) << "the listening section and the new apps come in";
    EXPECT_EQ(model.data(current, Qt::DisplayRole), "b");

    AppNetwork twin = user("twin", 10);
    twin.executable.reset();  // entries without a path may share an id
    // Two rows with one id come, are given in another order, and leave, so matching old rows to
    // new ones can't assume unique ids; b's index must survive it.
    show({twin, twin, user("b", 5000)});
    show({twin, user("b", 5000), twin});
    show({user("b", 5000)});
    EXPECT_EQ(model.data(current, Qt::DisplayRole), "b");
    EXPECT_EQ(resets.count(), 0);
}

}  // namespace
}  // namespace kelvo::app

// The network page's rows: the sections present, the selection by entry id in
// both sections, and a refresh of the same apps changing rows in place.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "KelvoMacApp/pages/network/network_rows.h"

namespace kelvo::app {
namespace {

using security::AppNetwork;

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

    std::vector<AppNetwork> none;
    EXPECT_EQ(kinds(networkRows({.apps = none, .hostNames = names})), (std::vector<K>{K::section, K::footnote}));
}

TEST(NetworkRows, ARefreshOfTheSameAppsChangesRowsInPlaceAndANewAppResets) {
    std::map<std::string, std::string> names;
    std::vector<AppNetwork> apps{server(1000)};
    NetworkRows model;
    model.update(networkRows({.apps = apps, .hostNames = names}));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    apps = {server(5000)};
    model.update(networkRows({.apps = apps, .hostNames = names}));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changes.count(), 2);  // the app in each section

    AppNetwork other = server(10);
    other.executable = "/home/me/bin/other";
    apps.push_back(other);
    model.update(networkRows({.apps = apps, .hostNames = names}));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 7);
}

}  // namespace
}  // namespace kelvo::app

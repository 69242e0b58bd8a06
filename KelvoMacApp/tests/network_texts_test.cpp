// What the network page derives from a snapshot: its lists and their order,
// the meta line, the rows' second lines and the sidebar count.
#include <gtest/gtest.h>

#include "KelvoMacApp/pages/network/network_texts.h"

namespace kelvo::app {
namespace {

using security::AppNetwork;
using security::NetConnection;
using security::SignatureKind;

// The same address form as the store tests use: "::1" becomes "[::1]:443", while the texts are
// expected to show and look up the host without brackets.
NetConnection to(std::string host) {
    return {"TCP", "10.0.0.2:50000", (host.contains(':') ? "[" + host + "]" : host) + ":443", "ESTABLISHED"};
}
NetConnection listen(std::string local) { return {"TCP", std::move(local), std::nullopt, "LISTEN"}; }

// The default signature is Apple's, which needsALook doesn't flag, so an entry is worth a look
// only when a test passes another kind.
AppNetwork app(std::string name, std::vector<NetConnection> connections, std::uint64_t bytes = 0,
               std::optional<SignatureKind> signature = SignatureKind::apple()) {
    AppNetwork entry;
    entry.name = name;
    entry.executable = "/usr/bin/" + name;
    entry.connections = std::move(connections);
    entry.bytesIn = bytes;
    entry.signature = std::move(signature);
    return entry;
}

std::vector<std::string> names(const std::vector<AppNetwork>& apps) {
    std::vector<std::string> result;
    for (const AppNetwork& a : apps) result.push_back(a.name);
    return result;
}

TEST(NetworkTexts, TheMetaLineCountsConnectedAppsAndFlaggedOnesAndTellsTheTime) {
    // Without a time the "updated" part is left out, and so is the "worth a look" part when
    // nothing is flagged.
    EXPECT_EQ(networkMeta({}, std::nullopt, ""), "0 apps connected now");
    AppNetwork system = app("daemon", {to("1.1.1.1")});
    system.isSystem = true;
    std::vector<AppNetwork> apps{app("tool", {to("1.2.3.4")}, 0, SignatureKind::unsignedCode()), system,
                                 app("quiet", {}, 10)};
    // 10:42:13 UTC (the tests run in UTC).
    auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000 - 1'800'000'000 % 86400 + 38'533));
    // ICU puts a narrow no-break space before "AM".
    EXPECT_EQ(networkMeta(apps, at, ""), "1 app connected now · 1 worth a look · updated 10:42:13\u202fAM");
}

TEST(NetworkTexts, TheLowerListFiltersThenPutsFlaggedFirstThenByBytesKeepingTies) {
    AppNetwork idleSystem = app("systemd-resolved", {}, 500);
    idleSystem.isSystem = true;
    std::vector<AppNetwork> apps{app("big", {to("1.1.1.1")}, 9000), app("silent", {}, 0),
                                 app("same1", {}, 100), app("odd", {to("2.2.2.2")}, 5, SignatureKind::adHoc()),
                                 app("same2", {}, 100), idleSystem};
    // "silent" has neither connections nor traffic and drops out. "odd" leads with 5 bytes because
    // it is flagged, then "big" with 9000, and the two at 100 bytes keep their input order, which
    // needs a stable sort.
    EXPECT_EQ(names(visibleApps(apps, false, "")), (std::vector<std::string>{"odd", "big", "same1", "same2"}));
    // With system services shown, systemd-resolved takes its place by traffic, its 500 bytes
    // falling between 9000 and 100.
    EXPECT_EQ(names(visibleApps(apps, true, "")),
              (std::vector<std::string>{"odd", "big", "systemd-resolved", "same1", "same2"}));
    // A system service without connections is named as one; another app in that state gets the
    // sentence about having none open.
    EXPECT_EQ(usingSubtitle(idleSystem, {}), "System service");
    EXPECT_EQ(usingSubtitle(apps[2], {}), "No open connections right now");
}

TEST(NetworkTexts, ListeningRowsNameEachPortOnceFirstFiveInTextOrderAndNeverSystemServices) {
    AppNetwork both = app("server", {listen("*:8080"), listen("[::]:8080"), listen("127.0.0.1:9000")});
    // Port 8080 is open on both IPv4 and IPv6 but named once, and 9000 is left out because only
    // this machine can reach it.
    EXPECT_EQ(listeningSubtitle(both), "Listening on port 8080");
    AppNetwork many = app("many", {listen("*:443"), listen("*:10000"), listen("*:22"), listen("*:80"),
                                   listen("*:5000"), listen("*:8443"), listen("*:3000")});
    // Ports are compared as text, so "10000" comes before "22" and "3000" before "443". The cut to
    // five comes after the sorting, which drops 80 and 8443.
    EXPECT_EQ(listeningSubtitle(many), "Listening on ports 10000, 22, 3000, 443, 5000");
    AppNetwork system = both;
    system.isSystem = true;
    AppNetwork loopbackOnly = app("local", {listen("127.0.0.1:9000")});
    // The system service goes despite its open port, and the loopback-only app goes because it has
    // no port that others can reach.
    EXPECT_EQ(names(listeningApps({both, system, loopbackOnly, many})), (std::vector<std::string>{"server", "many"}));
}

TEST(NetworkTexts, UsingRowsShowThreeHostsByNameWhenKnownAndCountTheRest) {
    AppNetwork five = app("five", {to("1.1.1.1"), to("2.2.2.2"), to("::1"), to("4.4.4.4"), to("5.5.5.5")});
    // The names map is keyed by the address without brackets. Five hosts less the three shown
    // leave "+2".
    EXPECT_EQ(usingSubtitle(five, {{"::1", "localhost"}}), "5 connections · 1.1.1.1, 2.2.2.2, localhost +2");
    // The number counts connections, four here, while the hosts are listed once each. Three
    // distinct hosts fit, so no "+" follows.
    AppNetwork three = app("three", {to("1.1.1.1"), to("1.1.1.1"), to("2.2.2.2"), to("3.3.3.3")});
    EXPECT_EQ(usingSubtitle(three, {}), "4 connections · 1.1.1.1, 2.2.2.2, 3.3.3.3");
}

TEST(NetworkTexts, TheBadgeCountsConnectedNonSystemAppsOnceASnapshotExists) {
    // An empty list means no snapshot yet and gives no badge, while a snapshot without a connected
    // app gives "0".
    EXPECT_EQ(networkBadge({}), std::nullopt);
    AppNetwork system = app("daemon", {to("1.1.1.1")});
    system.isSystem = true;
    EXPECT_EQ(networkBadge({system, app("quiet", {}, 10)}), "0");
    EXPECT_EQ(networkBadge({system, app("tool", {to("1.2.3.4")}), app("other", {to("1.2.3.5")})}), "2");
}

// Traffic reads in one unit family from zero up: "0 KB" never sits beside
// "204 bytes".
TEST(NetworkTexts, TrafficReadsInKilobytesFromZeroUp) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // Units are steps of 1000, and amounts above zero never show less than 0.1 KB, so a single
    // byte isn't shown as nothing. 949 bytes round to 0.9, while 960 round to 1.0 and lose the
    // decimal.
    for (const Case& c : {Case{0, "0 KB"}, Case{1, "0.1 KB"}, Case{40, "0.1 KB"}, Case{204, "0.2 KB"},
                          Case{949, "0.9 KB"}, Case{960, "1 KB"}, Case{2048, "2 KB"}, Case{1'500'000, "1.5 MB"}})
        EXPECT_EQ(trafficBytes(c.bytes), c.text) << c.bytes;
}

// The inspector's "why" for an entry worth a look, by its signature.
TEST(NetworkTexts, SaysWhyAnEntryIsWorthALook) {
    const std::vector<NetConnection> open{to("1.2.3.4")};
    EXPECT_EQ(worthALookReason(app("tool", open, 0, SignatureKind::unsignedCode()), ""),
              "Worth a look: it has connections open, and its program isn't from your distribution's packages or a "
              "known developer.");
    // The text depends on the kind of signature only; the detail passed to broken() doesn't appear
    // in it.
    EXPECT_EQ(worthALookReason(app("tool", open, 0, SignatureKind::broken("changed")), ""),
              "Worth a look: it has connections open, and its program no longer matches its signature.");
    EXPECT_EQ(worthALookReason(app("tool", open, 0, SignatureKind::missing()), ""),
              "Worth a look: it has connections open, and its program is no longer on the disk.");
    // app() signs with Apple's kind unless told otherwise, so there is no reason to give and the
    // result is empty.
    EXPECT_FALSE(worthALookReason(app("tool", open), "")) << "the distribution's own";
    EXPECT_FALSE(worthALookReason(app("tool", {}, 0, SignatureKind::unsignedCode()), "")) << "no connection";
}

}  // namespace
}  // namespace kelvo::app

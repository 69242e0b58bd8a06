// The network page on a machine with one system service connected: the
// loading line, the meta line, "System services" showing it, a click
// inspecting it, and "Host names" stored as ticked; the inspected row and
// the scroll surviving refreshes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QListView>
#include <QTest>
#include <QScrollBar>

#include "KelvoMacApp/pages/network/network_page.h"
#include "KelvoMacApp/pages/network/network_refresh_loop.h"
#include "KelvoMacApp/shell/components/scan_page_frame.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/network_machine.h"
#include "platform/desktop/fakes/manual_timers.h"

namespace kelvo::app {
namespace {

using testing::waitUntil;

TEST(NetworkPage, ShowsASystemServiceOnlyWhenAskedAndAClickInspectsIt) {
    testing::NetworkMachine f;
    f.service(7, "daemon", {{"TCP", "10.0.0.2:50000", "1.2.3.4:443", "ESTABLISHED"}});
    AppContext& context = *f.context;
    platform::ManualTimers timers;
    NetworkPage page(context, timers);
    EXPECT_EQ(page.meta(), "0 apps connected now");
    EXPECT_NE(page.frame()->shownForm(), page.list());

    page.show();
    EXPECT_TRUE(page.loop().running());
    ASSERT_TRUE(waitUntil([&] { return page.frame()->shownForm() == page.list(); }));
    EXPECT_TRUE(page.meta().startsWith("0 apps connected now · updated "));
    EXPECT_EQ(page.rows().rowCount(), 2);  // the heading and the footnote: system services are left out

    page.systemServices()->setChecked(true);
    ASSERT_TRUE(waitUntil([&] { return page.rows().rowCount() == 3; }));
    EXPECT_EQ(page.rows().row(1).detail, "1 connection · 1.2.3.4");
    page.clicked(1);
    EXPECT_EQ(context.model.inspected(), (Inspected{.value = Inspected::Network{.id = "name:daemon"}}));
    ASSERT_TRUE(waitUntil([&] { return page.rows().row(1).selected; }));

    page.hostNames()->click();
    EXPECT_EQ(f.defaults.string("Kelvo.Network.ShowHostNames"), "true");
    page.hide();
    EXPECT_FALSE(page.loop().running());
}

// Thirty apps with falling traffic; the page scrolled down to the inspected
// twentieth. An app above it leaves and a new one arrives: the inspected row
// stays the current row and selected, and the list keeps its scroll.
TEST(NetworkPage, TheInspectedRowAndTheScrollSurviveAppsLeavingAndArriving) {
    testing::NetworkMachine f;
    auto app = [&](std::int32_t pid, std::uint64_t bytes) {
        f.run(pid, "app" + std::to_string(pid), "/srv/app" + std::to_string(pid),
              {{"TCP", "10.0.0.2:" + std::to_string(40000 + pid), "1.2.3.4:443", "ESTABLISHED"}});
        f.traffic->push_back({.pid = pid, .bytesIn = bytes, .bytesOut = 0});
    };
    for (std::int32_t pid = 1; pid <= 30; ++pid) app(pid, std::uint64_t(100 - pid) * 1000);
    platform::ManualTimers timers;
    NetworkPage page(*f.context, timers);
    page.resize(700, 400);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.frame()->shownForm() == page.list() && page.rows().rowCount() == 32; }));
    auto rowOf = [&](const std::string& id) {
        for (int at = 0; at < page.rows().rowCount(); ++at)
            if (page.rows().row(at).id == id) return at;
        return -1;
    };
    int twentieth = rowOf("/srv/app20");
    page.clicked(twentieth);
    page.list()->setCurrentIndex(page.rows().index(twentieth));
    QScrollBar* scroll = page.list()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return scroll->maximum() > 200; }));
    scroll->setValue(200);

    for (int change = 0; change < 2; ++change) {
        if (change == 0) {
            f.sockets->erase(f.sockets->begin() + 4);  // app5 leaves
            f.traffic->erase(f.traffic->begin() + 4);
        } else {
            app(31, 500'000);  // arrives at the top
        }
        f.refresh();
        QModelIndex current = page.list()->currentIndex();
        ASSERT_TRUE(current.isValid()) << change;
        EXPECT_EQ(page.rows().row(current.row()).id, "/srv/app20") << change;
        EXPECT_TRUE(page.rows().row(current.row()).selected) << change;
        EXPECT_EQ(current.row(), rowOf("/srv/app20")) << change;
        EXPECT_EQ(scroll->value(), 200) << change;
    }
}

// The junk lists' keys: Tab into the list makes the app (not the heading)
// current and inspected; Home and ↓ stay on apps; Return opens the inspector.
TEST(NetworkKeys, TheKeysStandOnAppsOnlyAndTheInspectorFollows) {
    testing::NetworkMachine f;
    f.service(7, "daemon", {{"TCP", "10.0.0.2:50000", "1.2.3.4:443", "ESTABLISHED"}});
    AppContext& context = *f.context;
    platform::ManualTimers timers;
    NetworkPage page(context, timers);
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.systemServices()->setChecked(true);
    ASSERT_TRUE(waitUntil([&] { return page.rows().rowCount() == 3; }));
    if (context.model.showInspector()) context.model.toggleInspector();
    const Inspected daemon{.value = Inspected::Network{.id = "name:daemon"}};
    page.systemServices()->setFocus();
    while (QApplication::focusWidget() != page.list()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(page.list()->currentIndex().row(), 1) << "the heading takes no current row";
    EXPECT_EQ(context.model.inspected(), daemon);
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_Down, Qt::Key_End}) {
        QTest::keyClick(page.list(), key);
        EXPECT_EQ(page.list()->currentIndex().row(), 1) << QKeySequence(key).toString().toStdString();
    }
    QTest::keyClick(page.list(), Qt::Key_Return);
    EXPECT_TRUE(context.model.showInspector());
}

}  // namespace
}  // namespace kelvo::app

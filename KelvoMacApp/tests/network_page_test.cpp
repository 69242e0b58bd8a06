// The network page on a machine with one system service connected: the
// loading line, the meta line, "System services" showing it, a click
// inspecting it, and "Host names" stored as ticked.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListView>

#include "KelvoMacApp/pages/network/network_page.h"
#include "KelvoMacApp/pages/network/network_refresh_loop.h"
#include "KelvoMacApp/shell/components/scan_page_frame.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "platform/desktop/fakes/manual_timers.h"

namespace kelvo::app {
namespace {

using testing::waitUntil;

TEST(NetworkPage, ShowsASystemServiceOnlyWhenAskedAndAClickInspectsIt) {
    testing::WidgetFixture f;
    f.security.network.sockets = [] {
        return std::vector<security::ProcessSockets>{
            {.pid = 7, .command = "daemon", .connections = {{"TCP", "10.0.0.2:50000", "1.2.3.4:443", "ESTABLISHED"}}}};
    };
    f.security.network.traffic = [] { return std::vector<security::ProcessTraffic>{}; };
    f.security.processes.executable = [](std::int32_t) { return std::nullopt; };
    f.security.processes.realUid = [](std::int32_t) { return std::nullopt; };
    AppContext& context = f.build();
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

}  // namespace
}  // namespace kelvo::app

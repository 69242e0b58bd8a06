// The Network activity page on this machine's live network, meant to run
// beside `kelvo-security-bench hold 1000`:
//
//   kelvo_network_page_bench ROUNDS
//
// per round, in turns: the floor `ss -tinpH` (the page reads the sockets from
// /proc while that same ss runs for the traffic, so ss alone is the work a
// refresh does), `lsof -nP -iTCP -iUDP -F pcfPnT`, `lsof -nP -i` and
// `ss -tunap` (recorded), and one warm-cache refresh of the shown page with the busiest
// app inspected: snapshot, signatures from the cache, publish, the rows'
// update and the repaint of the list and the inspector. The GUI thread's
// share is the main thread's processor time over that refresh up to the
// list's repaint plus a fresh 60-connection inspector built and painted,
// against plain QListViews given the same texts at the same sizes (the page's
// rows in the list's, the inspector's 60 sockets in the inspector's) and
// painted whole. Prints one line of key=value pairs (milliseconds, medians).
#include <QApplication>
#include <QEventLoop>
#include <QListView>
#include <QStringListModel>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "bench/app_bench_support.h"
#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/pages/network/network_inspector.h"
#include "KelvoMacApp/pages/network/network_page.h"
#include "KelvoMacApp/pages/network/register_network.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/tests/fake_engine.h"
#include "platform/desktop/fakes/fake_clock.h"
#include "platform/desktop/fakes/fixed_appearance.h"
#include "platform/desktop/fakes/manual_timers.h"
#include "platform/desktop/fakes/memory_defaults.h"
#include "platform/desktop/fakes/recording_alerts.h"
#include "platform/desktop/fakes/recording_workspace.h"

extern char** environ;

namespace {

using namespace kelvo;
using namespace kelvo::app;
using namespace kelvo::bench;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Runs `command` to its end, output discarded; answers the wall time.
double runMs(std::vector<std::string> command) {
    std::vector<char*> argv;
    for (std::string& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    double ms = msSince(start);
    posix_spawn_file_actions_destroy(&actions);
    return ms;
}

// The app's views on fakes (preferences, clock, engine), with the live
// network of this machine.
struct App {
    platform::MemoryDefaults defaults;
    platform::FakeClock clock;
    GrantedProbes probes;
    std::shared_ptr<testing::FakeEngine> engine = std::make_shared<testing::FakeEngine>();
    platform::FixedAppearance desktop;
    ThemeStore theme{defaults};
    ThemeSettings themeSettings{defaults, theme, desktop};
    platform::RecordingWorkspace workspace;
    platform::RecordingAlerts alerts;
    platform::ManualTimers timers;  // the page's own loop waits for ever
    Registry registry;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppContext> context;

    App() {
        installAccessibility();
        registerPages(registry);
        registerNetworkViews(registry, timers);
        EngineOpener opener = [this](const std::string&, const std::string&)
            -> client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>> { return engine; };
        model = std::make_unique<AppModel>(AppEnvironment{.defaults = defaults,
                                                          .clock = clock,
                                                          .probes = probes,
                                                          .openEngine = opener,
                                                          .home = std::getenv("HOME"),
                                                          .dataDir = std::string(std::getenv("XDG_DATA_HOME")) + "/Kelvo",
                                                          .security = security::liveEnvironment({})});
        context = std::make_unique<AppContext>(
            AppContext{*model, theme, themeSettings, workspace, alerts, clock, registry});
    }

    // One refresh to its end; the main thread sleeps in the event loop between events.
    void refresh() {
        QEventLoop loop;
        bool done = false;
        [](SecurityStore& store, bool& finished, QEventLoop& waiting) -> QCoro::Task<> {
            co_await store.refreshNetwork();
            finished = true;
            waiting.quit();
        }(model->security(), done, loop);
        if (!done) loop.exec();
        QCoreApplication::processEvents();  // the views' coalesced redraws
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvo_network_page_bench ROUNDS\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int rounds = std::max(1, std::atoi(argv[1]));
    QApplication application(argc, argv);
    App f;

    NetworkPage page(*f.context, f.timers);
    page.resize(1000, 760);
    page.show();
    f.refresh();  // fills the signature cache
    const auto& apps = f.model->security().networkApps();
    if (apps.empty()) {
        std::fprintf(stderr, "no network activity seen\n");
        return 1;
    }
    auto busiest = std::ranges::max_element(apps, {}, [](const auto& app) { return app.connections.size(); });
    std::size_t busiestConnections = busiest->connections.size();
    f.model->inspect(Inspected{.value = Inspected::Network{.id = busiest->id()}});
    NetworkInspection inspected = networkInspection(*busiest, {}, "", f.model->home());
    NetworkInspector inspector(*f.context);
    inspector.resize(320, 760);
    inspector.show();
    QCoreApplication::processEvents();

    std::vector<double> lsofFloor, ssFloor, lsofPlain, ssPlain, refreshes, guiCpu, repaints, inspectors, plains;
    for (int round = 0; round < rounds; ++round) {
        lsofFloor.push_back(runMs({"lsof", "-nP", "-iTCP", "-iUDP", "-F", "pcfPnT"}));
        ssFloor.push_back(runMs({"ss", "-tinpH"}));
        lsofPlain.push_back(runMs({"lsof", "-nP", "-i"}));
        ssPlain.push_back(runMs({"ss", "-tunap"}));

        // The refresh to the repainted page and inspector; the GUI thread's
        // processor time is taken up to the list's repaint, and the shown
        // inspector's repaint is recorded on its own: a fresh inspector below
        // stands for the inspector's share, painted once as the floor's texts are.
        auto start = Clock::now();
        double cpuStart = threadCpuMs();
        f.refresh();
        page.list()->viewport()->repaint();
        guiCpu.push_back(threadCpuMs() - cpuStart);
        double repaintStart = threadCpuMs();
        inspector.repaint();
        repaints.push_back(threadCpuMs() - repaintStart);
        refreshes.push_back(msSince(start));

        // A fresh inspector of the busiest app: built, laid out and painted
        // (showing it paints it).
        start = Clock::now();
        {
            NetworkInspector fresh(*f.context);
            fresh.resize(320, 760);
            fresh.show();
            QCoreApplication::processEvents();
            inspectors.push_back(msSince(start));
        }

        // The floor of the paint: plain lists given the same texts at the same
        // sizes, each whole (its scroll bar too): the page's rows in the page
        // list's size and the inspector's sockets, two lines each, in the
        // inspector's size.
        QStringList rowTexts, socketTexts;
        for (int row = 0; row < page.rows().rowCount(); ++row)
            rowTexts << page.rows().row(row).text + "\n" + page.rows().row(row).detail;
        for (const auto& line : inspected.connections) socketTexts << line.first + "\n" + line.second;
        QListView rowsList, socketsList;
        rowsList.resize(page.list()->size());
        socketsList.resize(inspector.size());
        rowsList.show();
        socketsList.show();
        QCoreApplication::processEvents();
        start = Clock::now();
        QStringListModel rowsModel(rowTexts), socketsModel(socketTexts);
        for (auto [list, model] : {std::pair{&rowsList, &rowsModel}, std::pair{&socketsList, &socketsModel}}) {
            list->setModel(model);
            list->doItemsLayout();
            list->repaint();
        }
        plains.push_back(msSince(start));
    }

    double floor = median(ssFloor);
    double refresh = median(refreshes);
    double gui = median(guiCpu) + median(inspectors);
    std::printf("apps=%zu rows=%d busiest_connections=%zu lsof_ms=%.1f ss_ms=%.1f floor_ms=%.1f refresh_ms=%.1f "
                "ratio=%.2f lsof_plain_ms=%.1f ss_plain_ms=%.1f gui_cpu_ms=%.2f inspector_repaint_ms=%.2f inspector_ms=%.2f gui_ms=%.2f "
                "plain_list_ms=%.2f gui_ratio=%.2f\n",
                apps.size(), page.rows().rowCount(), busiestConnections, median(lsofFloor), median(ssFloor), floor,
                refresh, refresh / floor, median(lsofPlain), median(ssPlain), median(guiCpu), median(repaints), median(inspectors), gui,
                median(plains), gui / median(plains));
    return 0;
}

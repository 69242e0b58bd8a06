// The Security check page on a generated root (kelvo-security-bench gen-root):
//
//   kelvo_security_page_bench HOME CONFIG ROOT ROUNDS
//
// per round, the scanner alone on the environment, then "Check again" up to
// the painted list (median of each, and their ratio, with the GUI thread's
// processor time over the check); then as many checks
// again with a 1 ms main-thread timer, for its longest gap (the timer's own
// wake-ups would slow the timed checks on a loaded machine, which the
// scanner alone never pays); peak memory over the idle app;
// and the "Everything" list's first paint and mode switches against a plain
// QListView of the same texts. Prints one line of key=value pairs.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QStringListModel>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "bench/app_bench_support.h"
#include "KelvoMacApp/pages/security/register_security.h"
#include "KelvoMacApp/pages/security/security_list.h"
#include "KelvoMacApp/pages/security/security_page.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/tests/fake_engine.h"
#include "platform/desktop/fakes/fake_clock.h"
#include "platform/desktop/fakes/fixed_appearance.h"
#include "platform/desktop/fakes/memory_defaults.h"
#include "platform/desktop/fakes/recording_alerts.h"
#include "platform/desktop/fakes/recording_workspace.h"
#include "KelvoSecurity/security_scanner.h"

namespace {

using namespace kelvo;
using namespace kelvo::app;
using namespace kelvo::bench;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// This thread's processor time so far: unlike the wall time, it hardly moves
// with other programs' load.
double threadProcessorMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The app's views on fakes (preferences, clock, engine), with the live
// security check over `security`.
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
    Registry registry;
    security::SecurityEnvironment security;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppContext> context;

    explicit App(security::SecurityEnvironment environment) : security(std::move(environment)) {
        installAccessibility();
        registerPages(registry);
        registerSecurityViews(registry);
        EngineOpener opener = [this](const std::string&, const std::string&)
            -> client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>> { return engine; };
        model = std::make_unique<AppModel>(AppEnvironment{.defaults = defaults,
                                                          .clock = clock,
                                                          .probes = probes,
                                                          .openEngine = opener,
                                                          .home = std::getenv("HOME"),
                                                          .dataDir = std::string(std::getenv("XDG_DATA_HOME")) + "/Kelvo",
                                                          .security = security,
                                                          .runSecurityScan = security::SecurityScanner::run});
        context = std::make_unique<AppContext>(
            AppContext{*model, theme, themeSettings, workspace, alerts, clock, registry});
    }
};

// Paints the list's viewport now and answers how long that took.
double paintMs(QAbstractItemView& view) {
    auto start = Clock::now();
    view.viewport()->repaint();
    return msSince(start);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: kelvo_security_page_bench HOME CONFIG ROOT ROUNDS\n");
        return 2;
    }
    ::setenv("HOME", argv[1], 1);
    ::setenv("XDG_CONFIG_HOME", argv[2], 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string data = std::string(argv[1]) + "/.local/share";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    int rounds = std::max(1, std::atoi(argv[4]));
    QApplication application(argc, argv);

    security::LiveOptions options;
    options.root = argv[3];
    App f(security::liveEnvironment(options));
    double idleMb = residentMb();

    SecurityPage page(*f.context);
    page.resize(1000, 760);
    page.show();  // starts the first check
    auto& store = f.model->security();
    while (!store.securityState().isDone()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();

    double longestGap = 0;
    Clock::time_point lastTick = Clock::now();
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, msSince(lastTick));
        lastTick = Clock::now();
    });

    std::vector<double> scans, checks, published, guiProcessor;
    std::size_t findings = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        auto report = security::SecurityScanner::run(f.security, security::FullDiskAccess::granted, [](security::Area) {});
        scans.push_back(msSince(start));
        findings = report.findings.size();

        start = Clock::now();
        double guiStart = threadProcessorMs();
        page.checkButton()->click();
        waitUntilSeen([&] { return store.securityState().isDone(); });
        published.push_back(msSince(start));
        QCoreApplication::processEvents();  // the coalesced refresh
        page.list()->viewport()->repaint();
        checks.push_back(msSince(start));
        guiProcessor.push_back(threadProcessorMs() - guiStart);
    }
    for (int round = 0; round < rounds; ++round) {
        lastTick = Clock::now();
        ticker.start();
        page.checkButton()->click();
        waitUntilSeen([&] { return store.securityState().isDone(); });
        QCoreApplication::processEvents();
        page.list()->viewport()->repaint();
        ticker.stop();
    }

    // "Everything": the first paint of a page built on the report, then
    // switching modes, beside a plain list of the same texts.
    std::vector<double> firstPaints, switches, plain;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        SecurityPage fresh(*f.context);
        fresh.resize(1000, 760);
        fresh.setShowAll(true);
        fresh.show();
        fresh.list()->doItemsLayout();
        fresh.list()->viewport()->repaint();
        firstPaints.push_back(msSince(start));
        for (bool all : {false, true}) {
            start = Clock::now();
            fresh.setShowAll(all);
            fresh.list()->doItemsLayout();
            fresh.list()->viewport()->repaint();
            switches.push_back(msSince(start));
        }
        QStringList texts;
        for (int row = 0; row < fresh.rows().rowCount(); ++row) texts << fresh.rows().row(row).text;
        QListView list;
        list.resize(1000, 700);
        list.show();
        start = Clock::now();
        QStringListModel model(texts);
        list.setModel(&model);
        list.doItemsLayout();
        paintMs(list);
        plain.push_back(msSince(start));
    }

    double scanMs = median(scans), checkMs = median(checks);
    std::printf("published_ms=%.1f gui_processor_ms=%.1f ", median(published), median(guiProcessor));
    std::printf("findings=%zu scan_ms=%.1f check_again_ms=%.1f ratio=%.2f longest_stall_ms=%.1f "
                "memory_over_idle_mb=%.1f everything_first_paint_ms=%.2f mode_switch_ms=%.2f plain_list_ms=%.2f\n",
                findings, scanMs, checkMs, checkMs / scanMs, longestGap, peakMb() - idleMb, median(firstPaints),
                median(switches), median(plain));
    return 0;
}

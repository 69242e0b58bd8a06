// The uninstaller on a generated home (make_home.py): "Refresh" to done on
// the real engine, the name-ordered list's first paint beside listing and
// provenance of the bundles alone, one app's leftovers, a 300-row sort
// switch beside a plain QListView's, and resident memory before and after.
// Prints one line of key=value figures for run-uninstaller.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/pages/uninstaller/register_uninstaller.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_page.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_rows.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "KelvoMacCore/installed_apps.h"
#include "KelvoMacApp/app/uninstall_services.h"
#include "engine-interface/KelvoEngine/kelvo_engine.h"
#include "platform/desktop/fakes/fixed_appearance.h"
#include "platform/desktop/fakes/manual_timers.h"
#include "platform/desktop/fakes/recording_alerts.h"
#include "platform/desktop/fakes/recording_workspace.h"
#include "platform/desktop/proc_running_apps.h"

namespace {

using namespace kelvo;
using namespace kelvo::app;

long residentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return -1;
}

template <typename Work>
long medianMicros(int runs, Work work) {
    std::vector<long> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work(i);
        times.push_back(long(timer.nsecsElapsed() / 1000));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// What the event loop does after a change of rows: the pending layout, then
// the paint of the rows in view into the window's backing store.
void paintList(QListView& list) {
    list.doItemsLayout();
    list.viewport()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::string home = std::getenv("HOME");
    const std::string data = home + "/.kelvo-bench-data";

    platform::ProcRunningApps running;
    platform::RecordingAlerts alerts;
    platform::ManualTimers timers;
    // The live services, on the generated home's folders only.
    UninstallEnvironment environment = uninstallEnvironment(home, running, alerts, timers);
    const std::vector<std::string> folders = app_leftovers::appFolders(home, home + "/no-root");
    environment.appFolders = folders;
    environment.places = app_leftovers::XdgPlaces::under(home);
    const auto signatures = environment.signatures;

    // Listing and provenance of the bundles alone, the median of five runs
    // (the first loads the package records, which the load finds loaded).
    std::size_t offered = 0;
    const long listingUs = medianMicros(5, [&](int) {
        offered = 0;
        for (const InstalledApp& app : app_leftovers::installedApps(folders))
            if (signatures->inspect(app.path).kind != security::SignatureKind::Case::apple) ++offered;
    });

    platform::MemoryDefaults defaults;
    platform::FakeClock clock;
    testing::ScriptedProbes probes;
    EngineOpener opener = [](const std::string& h, const std::string& d)
        -> client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>> {
        auto engine = client::KelvoEngine::create(h, d);
        if (!engine) return std::unexpected(engine.error());
        return std::shared_ptr<client::KelvoEngineProtocol>(std::move(*engine));
    };
    AppModel model(AppEnvironment{.defaults = defaults, .clock = clock, .probes = probes, .openEngine = opener, .home = home, .dataDir = data, .uninstall = environment});
    platform::FixedAppearance desktop;
    ThemeStore theme(defaults);
    ThemeSettings themeSettings(defaults, theme, desktop);
    platform::RecordingWorkspace workspace;
    Registry registry;
    registerPages(registry);
    registerUninstallerViews(registry);
    AppContext context{model, theme, themeSettings, workspace, alerts, clock, registry};
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    const long idleKib = residentKib();

    // The page in a window already on screen, as when it is chosen in the
    // sidebar; showing the empty page starts the load.
    QWidget window;
    window.resize(1000, 800);
    window.show();
    window.repaint();
    UninstallerPage page(context, &window);
    page.resize(1000, 800);
    page.setSort(AppSort::name);
    QElapsedTimer refresh;
    refresh.start();
    page.show();
    model.uninstall().loadApps();
    long firstPaintUs = -1;
    long listedUs = -1;
    bool painted = false;
    while (!model.uninstall().appsState().isDone()) {
        // One turn of the event loop at a time, so the list is seen in the
        // turn that published it.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (listedUs < 0 && !model.uninstall().installedApps().empty()) listedUs = long(refresh.nsecsElapsed() / 1000);
        // The turn in which the page made its rows is followed by the
        // layout and the paint.
        if (firstPaintUs < 0 && page.appRows().rowCount() > 0) {
            paintList(*page.appsList());
            firstPaintUs = long(refresh.nsecsElapsed() / 1000);
            painted = page.appsList()->indexAt(QPoint(1, 1)).isValid();
        }
    }
    const long refreshMs = long(refresh.elapsed());
    std::uint64_t bundleBytes = 0;
    for (const AppEntry& entry : model.uninstall().installedApps())
        bundleBytes += model.uninstall().size(entry.app.path).value_or(0);

    const AppEntry one = model.uninstall().installedApps().front();
    const long leftoversUs = medianMicros(21, [&](int) {
        model.uninstall().clearLeftoverCache();
        QCoro::waitFor(model.uninstall().leftovers(one));
    });

    QCoreApplication::processEvents();
    const long sortUs = medianMicros(21, [&](int i) {
        page.setSort(i % 2 ? AppSort::name : AppSort::size);
        paintList(*page.appsList());
    });
    // The floor: a plain list of the same names over a viewport of the same
    // size, sorted, laid out and painted the same way.
    QStringList names;
    for (const AppEntry& entry : model.uninstall().installedApps()) names << QString::fromStdString(entry.app.name);
    QStringListModel plainModel(names);
    QListView plain(&window);
    plain.setFrameShape(QFrame::NoFrame);
    plain.setUniformItemSizes(true);
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain.resize(page.appsList()->size());
    plain.setModel(&plainModel);
    page.hide();
    plain.show();
    QCoreApplication::processEvents();
    const long plainSortUs = medianMicros(21, [&](int i) {
        plainModel.sort(0, i % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
        paintList(plain);
    });
    painted = painted && plain.indexAt(QPoint(1, 1)).isValid() && page.appsList()->indexAt(QPoint(1, 1)).isValid();
    model.pool().waitForDone();
    QCoreApplication::processEvents();
    const long loadedKib = residentKib();

    std::printf(
        "apps=%zu offered=%zu orphans=%zu bundle_bytes=%llu refresh_ms=%ld listing_us=%ld listed_us=%ld first_paint_us=%ld "
        "leftovers_us=%ld sort_us=%ld plain_sort_us=%ld idle_kib=%ld loaded_kib=%ld painted=%s\n",
        model.uninstall().installedApps().size(), offered, model.uninstall().orphans().size(),
        static_cast<unsigned long long>(bundleBytes), refreshMs, listingUs, listedUs, firstPaintUs, leftoversUs, sortUs,
        plainSortUs, idleKib, loadedKib, painted ? "yes" : "no");
    return 0;
}

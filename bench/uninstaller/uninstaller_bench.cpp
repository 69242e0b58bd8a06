// The uninstaller on a generated home (make_home.py): "Refresh" to done on
// the real engine; the name-ordered list's first paint beside its floor (the
// same apps listed, judged and dated the way the store does, their rows'
// texts, columns and icons made and painted in a plain QListView of the same
// viewport, the rows compared); one app's leftovers; a 300-row sort switch beside a plain
// QListView's; resident memory before and after. Prints one line of
// key=value figures for run-uninstaller.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileIconProvider>
#include <QListView>
#include <QPainter>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QtConcurrent/QtConcurrentMap>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/pages/uninstaller/register_uninstaller.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_page.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_rows.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_texts.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacCore/app_activity.h"
#include "KelvoMacCore/app_images.h"
#include "KelvoMacCore/installed_apps.h"
#include "KelvoMacCore/localized_order.h"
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

// The texts of one app row, as the page shows them at its first paint.
struct RowTexts {
    QString name, detail, lastUse, size, path;
};

// Whether two lists show the same apps with the same texts; sizes aside,
// since the first of them may land before the page's first paint.
bool sameRows(const std::vector<RowTexts>& a, const std::vector<RowTexts>& b) {
    return !a.empty() && std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RowTexts& x, const RowTexts& y) {
        return x.name == y.name && x.detail == y.detail && x.lastUse == y.lastUse;
    });
}

// The floor's rows: the bundles and AppImages in name order, each judged
// and dated as the store does (spread over the app's pool, as the store's
// are, so both find its threads started), the distribution's own and this
// app left out, their texts made as the page makes them.
std::vector<RowTexts> floorRows(QThreadPool& pool, const UninstallEnvironment& environment, const std::string& home,
                                std::chrono::system_clock::time_point now) {
    std::vector<InstalledApp> apps = app_leftovers::installedApps(environment.appFolders);
    std::vector<InstalledApp> images = app_leftovers::installedAppImages(environment.appFolders);
    apps.insert(apps.end(), images.begin(), images.end());
    const maccore::LocalizedCaseInsensitiveOrder order;
    std::stable_sort(apps.begin(), apps.end(), [&](const InstalledApp& a, const InstalledApp& b) { return order(a.name, b.name); });
    std::vector<std::optional<AppEntry>> entries(apps.size());
    std::vector<std::size_t> positions(apps.size());
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
    QtConcurrent::blockingMap(&pool, positions, [&](std::size_t i) {
        const InstalledApp& app = apps[i];
        if (app.path == environment.ownBundlePath) return;
        if (environment.signatures->inspect(app.path).kind == security::SignatureKind::Case::apple) return;
        AppEntry entry;
        entry.app = app;
        entry.lastOpened = app_leftovers::lastOpened(app.path, environment.lastUsed);
        if (!entry.lastOpened) {
            entry.lastOpenedEstimated = true;
            if (app.path.ends_with(".app")) {
                entry.lastOpened = app_leftovers::lastActivity(app.bundleID, home, environment.places);
            } else if (struct stat st {}; ::stat(app.path.c_str(), &st) == 0) {
                entry.lastOpened = std::chrono::system_clock::time_point(
                    std::chrono::duration_cast<std::chrono::system_clock::duration>(
                        std::chrono::seconds(st.st_atim.tv_sec) + std::chrono::nanoseconds(st.st_atim.tv_nsec)));
            }
        }
        entries[i] = std::move(entry);
    });
    std::vector<RowTexts> rows;
    for (const auto& entry : entries)
        if (entry)
            rows.push_back({verbatim(entry->app.name), appDetail(entry->app, home), shown(lastUseText(*entry, now)),
                            QString::fromUtf8("—"), verbatim(entry->app.path)});
    return rows;
}

// The floor's row: the icon, the name over the detail, the last use, the
// share bar's empty track, the size and the hairline under the row, each
// drawn plainly at the page's places. The icon follows the file's kind,
// looked at once per row as the page does; the bundles are all folders.
class PlainAppRow : public QStyledItemDelegate {
public:
    PlainAppRow(const std::vector<RowTexts>& rows, QIcon icon) : rows_(rows), icon_(std::move(icon)) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {600, 44}; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const RowTexts& row = rows_[std::size_t(index.row())];
        const QRect& rect = option.rect;
        const QFileInfo file(row.path);
        if (file.isDir() && !file.isSymLink()) icon_.paint(painter, QRect(rect.left() + 24, rect.center().y() - 11, 24, 24));
        const int right = rect.right() - 24;
        painter->fillRect(QRect(rect.left() + 60, rect.bottom(), rect.width() - 60, 1), option.palette.mid());
        painter->fillRect(QRect(right - 160, rect.center().y() - 2, 72, 4), option.palette.midlight());
        painter->setFont(number_);
        painter->drawText(QRect(right - 76, rect.top(), 76, rect.height()), Qt::AlignRight | Qt::AlignVCenter, row.size);
        const QRect lastUse(right - 76 - 84 - 162, rect.top(), 150, rect.height());
        painter->setFont(caption_);
        painter->drawText(lastUse, Qt::AlignRight | Qt::AlignVCenter, row.lastUse);
        const QRect lines(rect.left() + 60, rect.top() + 4, lastUse.left() - 12 - rect.left() - 60, rect.height() - 8);
        painter->drawText(lines, Qt::AlignLeft | Qt::AlignBottom, row.detail);
        painter->setFont(body_);
        painter->drawText(lines, Qt::AlignLeft | Qt::AlignTop, row.name);
    }

private:
    const std::vector<RowTexts>& rows_;
    QIcon icon_;
    QFont body_ = themeFont(FontRole::body), caption_ = themeFont(FontRole::caption), number_ = themeFont(FontRole::number);
};

// One run of the floor: the rows made, shown in a plain list in `window` of
// `size`, laid out and painted. Gives the rows it painted.
std::vector<RowTexts> paintFloor(QThreadPool& pool, QWidget& window, QSize size, const UninstallEnvironment& environment,
                                 const std::string& home, std::chrono::system_clock::time_point now) {
    std::vector<RowTexts> rows = floorRows(pool, environment, home, now);
    QStringList names;
    for (const RowTexts& row : rows) names << row.name;
    QStringListModel model(names);
    QListView list(&window);
    PlainAppRow delegate(rows, QFileIconProvider().icon(QFileInfo(verbatim(environment.appFolders.back()))));
    list.setFrameShape(QFrame::NoFrame);
    list.setUniformItemSizes(true);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list.setItemDelegate(&delegate);
    list.setModel(&model);
    list.resize(size);
    list.show();
    paintList(list);
    if (!list.indexAt(QPoint(1, 1)).isValid()) rows.clear();
    return rows;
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
    // (the first loads the package records, which the load finds loaded),
    // for the record.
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
    // sidebar; showing the empty page starts the load. The window is exposed
    // and painted first: its own first paint belongs to neither side. One
    // untimed run of the floor first, so that both find the icon, the fonts
    // and the dating's files loaded.
    QWidget window;
    window.resize(1000, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    window.repaint();
    paintFloor(model.pool(), window, {1000, 700}, environment, home, clock.now());
    UninstallerPage page(context, &window);
    page.resize(1000, 800);
    page.setSort(AppSort::name);
    QElapsedTimer refresh;
    refresh.start();
    page.show();
    model.uninstall().loadApps();
    long firstPaintUs = -1;
    long listedUs = -1;
    std::vector<RowTexts> pageRows;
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
            for (int row = 0; row < page.appRows().rowCount(); ++row) {
                const AppRow& made = page.appRows().row(row);
                pageRows.push_back({made.name, made.detail, made.lastUse, made.size});
            }
        }
    }
    // The floor, in a process as warm, over the same viewport: median of five.
    page.hide();
    std::vector<RowTexts> floorPainted;
    const long floorUs = medianMicros(5, [&](int) {
        floorPainted = paintFloor(model.pool(), window, page.appsList()->size(), environment, home, clock.now());
    });
    page.show();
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
        "apps=%zu offered=%zu orphans=%zu bundle_bytes=%llu refresh_ms=%ld listing_us=%ld floor_paint_us=%ld "
        "listed_us=%ld first_paint_us=%ld leftovers_us=%ld sort_us=%ld plain_sort_us=%ld idle_kib=%ld loaded_kib=%ld "
        "painted=%s rows_alike=%s\n",
        model.uninstall().installedApps().size(), offered, model.uninstall().orphans().size(),
        static_cast<unsigned long long>(bundleBytes), refreshMs, listingUs, floorUs, listedUs, firstPaintUs,
        leftoversUs, sortUs, plainSortUs, idleKib, loadedKib, painted ? "yes" : "no",
        sameRows(pageRows, floorPainted) ? "yes" : "no");
    return 0;
}

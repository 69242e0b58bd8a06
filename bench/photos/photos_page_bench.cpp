// The Photos page on a folder photo library (KELVO_PHOTOS_LIBRARY) with a
// fresh data folder (XDG_DATA_HOME):
//
//   kelvo_photos_page_bench PREVIEWS
//
// the page shown to its first group row painted (the appearance scan: index,
// analysis, grouping); peak memory up to there; "Scan again" to done; then
// the report scrolled down to its end and back, and PREVIEWS photos previewed
// one after the other: the thumbnail cache's cost and the memory growth;
// last, card thumbnails of up to 200 photos through the app's decode against
// a bare OpenCV reduced decode and resize of the same files. Prints one line
// of key=value pairs.
#include <QApplication>
#include <QEventLoop>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "bench/app_bench_support.h"
#include "KelvoMacApp/app/alert_prompter.h"
#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/pages/photos/group_row.h"
#include "KelvoMacApp/pages/photos/photo_items.h"
#include "KelvoMacApp/pages/photos/photo_thumbnails.h"
#include "KelvoMacApp/pages/photos/photos_page.h"
#include "KelvoMacApp/pages/photos/register_photos.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/tests/fake_engine.h"
#include "platform/desktop/fakes/fake_clock.h"
#include "platform/desktop/fakes/fixed_appearance.h"
#include "platform/desktop/fakes/memory_defaults.h"
#include "platform/desktop/fakes/recording_alerts.h"
#include "platform/desktop/fakes/recording_workspace.h"
#include "platform/photos/standard_prompter.h"

namespace {

using namespace kelvo;
using namespace kelvo::app;
using namespace kelvo::bench;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// The app's model and views on fakes, but for the photo library and the data folder.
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
    std::unique_ptr<platform::PhotoPlatform> library = openPhotoLibrary(platform::standard_prompter());
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<PhotoThumbnails> thumbnails;

    App() {
        installAccessibility();
        registerPages(registry);
        EngineOpener opener = [this](const std::string&, const std::string&)
            -> client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>> { return engine; };
        model = std::make_unique<AppModel>(AppEnvironment{.defaults = defaults,
                                                          .clock = clock,
                                                          .probes = probes,
                                                          .openEngine = opener,
                                                          .home = std::getenv("HOME"),
                                                          .dataDir = std::string(std::getenv("XDG_DATA_HOME")) + "/Kelvo",
                                                          .photos = PhotosEnvironment{.library = library.get()}});
        thumbnails = std::make_unique<PhotoThumbnails>(*library, model->pool(), PhotoThumbnails::screenScale());
        registerPhotosViews(registry, *thumbnails);
        context = std::make_unique<AppContext>(AppContext{*model, theme, themeSettings, workspace, alerts, clock, registry});
    }
};

// Runs the event loop until `done` (checked every 10 ms) or the timeout. The
// loop sleeps between events as the app's own does: a polling loop here would
// take a whole processor from the page's analyses.
void spinUntil(const std::function<bool()>& done, int timeoutMs = 600'000) {
    const auto start = Clock::now();
    if (done()) return;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || msSince(start) >= timeoutMs) loop.quit();
    });
    check.start(10);
    loop.exec();
}

// The first group row on screen, painted; none yet.
GroupRow* paintedRow(PhotosPage& page) {
    for (auto* row : page.findChildren<QWidget*>()) {
        auto* group = dynamic_cast<GroupRow*>(row);
        if (group && group->isVisible()) {
            group->repaint();
            return group;
        }
    }
    return nullptr;
}

// Up to `count` image files of the library, from its own database.
std::vector<std::string> imageFiles(const std::string& root, int count) {
    std::vector<std::string> files;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((root + "/database/Photos.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return files;
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT r.asset_id, r.path FROM resources r JOIN assets a ON a.id = r.asset_id "
                       "WHERE a.media_type = 1 AND a.trashed IS NULL AND r.ordinal = (SELECT MIN(ordinal) FROM resources WHERE asset_id = a.id) ORDER BY a.created LIMIT ?",
                       -1, &rows, nullptr);
    sqlite3_bind_int(rows, 1, count);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        files.push_back(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)));
        files.push_back(root + "/" + reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)));
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return files;
}

// A bare reduced decode (the largest reduction still covering `pixels`) and
// an area resize filling a square of `pixels`.
bool bareThumbnail(const std::string& path, int pixels) {
    int flag = cv::IMREAD_COLOR;
    // The generated photos are 1 megapixel, 4:3: about 1155 x 866.
    for (auto [reduced, factor] : {std::pair{cv::IMREAD_REDUCED_COLOR_8, 8}, {cv::IMREAD_REDUCED_COLOR_4, 4},
                                   {cv::IMREAD_REDUCED_COLOR_2, 2}})
        if (866 / factor >= pixels) {
            flag = reduced;
            break;
        }
    const cv::Mat image = cv::imread(path, flag);
    if (image.empty()) return false;
    const double scale = std::max(double(pixels) / image.cols, double(pixels) / image.rows);
    cv::Mat out;
    cv::resize(image, out, cv::Size(), scale, scale, cv::INTER_AREA);
    return !out.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !std::getenv("XDG_DATA_HOME") || !std::getenv("HOME")) {
        std::fprintf(stderr, "usage: HOME=.. XDG_DATA_HOME=.. KELVO_PHOTOS_LIBRARY=.. kelvo_photos_page_bench PREVIEWS\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int previews = std::max(0, std::atoi(argv[1]));
    QApplication application(argc, argv);
    App app;
    auto& photos = app.model->photos();
    const double idleMb = residentMb();

    // Shown: the appearance task scans; done when the first group row is painted.
    auto start = Clock::now();
    PhotosPage page(*app.context, *app.thumbnails);
    page.resize(1240 - 220 - 280, 760);
    page.show();
    GroupRow* row = nullptr;
    std::optional<Clock::time_point> done;
    spinUntil([&] {
        if ((row = paintedRow(page)) != nullptr) return true;
        // A report with no group shows no row: give up a while after it.
        if (!done && photos.report() && photos.state().isDone()) done = Clock::now();
        return done && msSince(*done) > 2000;
    });
    const double firstRowMs = msSince(start);
    const double peakToReport = peakMb();
    const std::size_t records = photos.records().size();

    // "Scan again": nothing new to analyse.
    start = Clock::now();
    photos.scan();
    spinUntil([&] { return photos.state().isDone(); });
    QCoreApplication::processEvents();
    const double rescanMs = msSince(start);

    // Down to the end of the report and back, cards loading as they show; then the previews.
    const double beforeBrowse = residentMb();
    QScrollArea* area = nullptr;
    for (auto* scroll : page.findChildren<QScrollArea*>())
        if (scroll->isVisible()) area = scroll;
    if (area) {
        QScrollBar* bar = area->verticalScrollBar();
        for (int at = 0; at <= bar->maximum(); at += area->viewport()->height()) {
            bar->setValue(at);
            page.repaint();
            spinUntil([] { return false; }, 30);
        }
        for (int at = bar->maximum(); at >= 0; at -= area->viewport()->height()) {
            bar->setValue(at);
            page.repaint();
            spinUntil([] { return false; }, 30);
        }
    }
    const auto files = imageFiles(std::getenv("KELVO_PHOTOS_LIBRARY"), std::max(previews, 200));
    int previewed = 0;
    for (std::size_t i = 0; i + 1 < files.size() && previewed < previews; i += 2, ++previewed) {
        photos.setPreview(files[i]);
        spinUntil([&] { return app.thumbnails->cached(files[i], 1600, false).has_value(); }, 10'000);
        page.repaint();
    }
    photos.setPreview(std::nullopt);
    QCoreApplication::processEvents();
    const double browseGrowth = residentMb() - beforeBrowse;
    const double cacheMiB = double(app.thumbnails->cacheCost()) / (1024 * 1024);

    // A card thumbnail: the app's decode against the bare one.
    const int pixels = static_cast<int>(std::lround(PhotoItems::kCardSide * PhotoThumbnails::screenScale()));
    std::vector<double> app_, bare;
    int decoded = 0;
    for (int round = 0; round < 2; ++round) {  // the first round warms the file cache
        double appMs = 0, bareMs = 0;
        for (std::size_t i = 0; i + 1 < files.size(); i += 2) {
            auto t = Clock::now();
            decoded += decodeThumbnail(*app.library, files[i], pixels, false).has_value();
            appMs += msSince(t);
            t = Clock::now();
            bareThumbnail(files[i + 1], pixels);
            bareMs += msSince(t);
        }
        app_.push_back(appMs);
        bare.push_back(bareMs);
    }
    const double thumbs = files.size() / 2.0;
    std::printf("records=%zu firstRowMs=%.1f rowPainted=%d idleMb=%.1f peakToReportMb=%.1f rescanMs=%.1f "
                "previews=%d cacheMiB=%.1f cacheLimitMiB=%lld browseGrowthMb=%.1f thumbPixels=%d "
                "cardThumbMs=%.3f bareThumbMs=%.3f decoded=%d\n",
                records, firstRowMs, row != nullptr, idleMb, peakToReport, rescanMs, previewed, cacheMiB,
                PhotoThumbnails::kCacheBytes / (1024 * 1024), browseGrowth, pixels, app_.back() / thumbs,
                bare.back() / thumbs, decoded);
    std::fflush(stdout);
    std::_Exit(0);  // the pool's threads and the store need no orderly end here
}

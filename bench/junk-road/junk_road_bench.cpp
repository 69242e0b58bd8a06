// The junk road's list and sheet speed: a category of 20,000 items opened
// and painted, one screen scrolled and painted, both against a plain
// QTreeView over the same rows (the floor); and a review sheet of 10,000
// entries in 30 groups built and painted. Offscreen, one 1000 × 700 page.
#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/cleanup/cleanup_page.h"
#include "KelvoMacApp/plan/plan_review_sheet.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace {

using namespace kelvo::app;
// Read by both Road and floorRows, so the page and its floor stay the same length when this
// changes.
constexpr int kItems = 20'000;

// The starting state shared by the page and sheet benchmarks: one scanned category, an empty
// basket and the system page current.
struct Road : testing::WidgetFixture {
    Road() {
        registerCleanupViews(registry);
        build();
        std::vector<kelvo::client::JunkItem> items;
        for (int i = 0; i < kItems; ++i)
            items.push_back(testing::junkItem("/home/me/.cache/app-" + std::to_string(i), 1000 + i, i % 2 == 0));
        model->refreshSystem();  // access read as at launch: the scan below is the only one
        scanJunk({testing::junkCategory("caches", kelvo::client::CategoryGroup::system, items)});
        model->basket().clear();  // the scan ticks its defaults; the measure starts from none
        model->setPage(Page::system);
    }
};

// Renders at once instead of waiting for a paint event, so the drawing falls inside the timed
// pass. The pixmap's allocation is timed too, for the page and the floor alike.
void paint(QWidget& widget) {
    QPixmap canvas(widget.size());
    widget.render(&canvas);
}

void BM_CleanupOpenAndPaint(benchmark::State& state) {
    // Declared before the page so that it is destroyed after it: the page is built on this
    // context.
    Road road;
    CleanupPage page(*road.context);
    page.resize(1000, 700);
    page.show();
    testing::drainEvents();
    for (auto _ : state) {
        // The first toggle opens the category and the second, untimed, closes it again, so each
        // pass starts from a closed list. An odd number of toggles would time closing on every
        // other pass.
        page.toggleExpanded("caches");
        paint(*page.list()->viewport());
        state.PauseTiming();
        page.toggleExpanded("caches");
        state.ResumeTiming();
    }
}

void BM_CleanupScrollScreen(benchmark::State& state) {
    Road road;
    CleanupPage page(*road.context);
    page.resize(1000, 700);
    page.show();
    page.toggleExpanded("caches");
    testing::drainEvents();
    QScrollBar* bar = page.list()->verticalScrollBar();
    for (auto _ : state) {
        // Moves down by one viewport height and wraps to the top before the end. With height 600
        // and maximum 2,000 the values run 600, 1,200, 1,800, 0; without the wrap the bar would
        // stick at its maximum and later passes would scroll nothing.
        bar->setValue(bar->value() + page.list()->viewport()->height() >= bar->maximum() ? 0
                                                                                          : bar->value() + page.list()->viewport()->height());
        paint(*page.list()->viewport());
    }
}

QStandardItemModel* floorRows(QObject* parent) {
    auto* rows = new QStandardItemModel(parent);
    auto* category = new QStandardItem("App caches");
    for (int i = 0; i < kItems; ++i)
        category->appendRow({new QStandardItem(QString("app-%1").arg(i)), new QStandardItem(QString("%1 KB").arg(i))});
    // The model takes ownership of the category and its rows, and `parent` owns the model, so
    // callers delete nothing.
    rows->appendRow(category);
    return rows;
}

void BM_FloorTreeOpenAndPaint(benchmark::State& state) {
    QTreeView tree;
    // Lets the tree take one row's height for all rows instead of measuring each, which keeps the
    // floor low.
    tree.setUniformRowHeights(true);
    tree.setModel(floorRows(&tree));
    tree.resize(1000, 700);
    tree.show();
    testing::drainEvents();
    // A plain index is enough because the model's rows do not change during the loop.
    QModelIndex top = tree.model()->index(0, 0);
    for (auto _ : state) {
        tree.expand(top);
        paint(*tree.viewport());
        state.PauseTiming();
        tree.collapse(top);
        state.ResumeTiming();
    }
}

void BM_FloorTreeScrollScreen(benchmark::State& state) {
    QTreeView tree;
    tree.setUniformRowHeights(true);
    tree.setModel(floorRows(&tree));
    tree.resize(1000, 700);
    tree.show();
    tree.expandAll();
    testing::drainEvents();
    QScrollBar* bar = tree.verticalScrollBar();
    for (auto _ : state) {
        // The page step is in the bar's own units, so it is one screen whether the tree scrolls by
        // rows or by pixels.
        int step = bar->pageStep();
        bar->setValue(bar->value() + step >= bar->maximum() ? 0 : bar->value() + step);
        paint(*tree.viewport());
    }
}

// The modulo spreads 10,000 entries over 30 groups: groups 0 to 9 get 334 each, the rest 333. The
// plan is built once, outside the timing.
void BM_ReviewSheetOpen(benchmark::State& state) {
    Road road;
    kelvo::client::CleanupPlan plan{"p", 0, 0, "app", {}, {}};
    for (int i = 0; i < 10'000; ++i)
        plan.items.push_back({"/home/me/.cache/g" + std::to_string(i % 30) + "/f" + std::to_string(i), std::uint64_t(1000 + i),
                              "group-" + std::to_string(i % 30)});
    for (auto _ : state) {
        // Made anew on each pass, so the sheet's destruction is timed along with its building and
        // painting.
        PlanReviewSheet sheet(*road.context, plan);
        sheet.show();
        paint(sheet);
    }
}

// Each page benchmark is registered just before its floor, so the two figures print next to each
// other.
BENCHMARK(BM_CleanupOpenAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorTreeOpenAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanupScrollScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorTreeScrollScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReviewSheetOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a platform already set in the environment, so a run can be watched on a
    // real display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The model's fixture reads HOME and XDG_DATA_HOME: a scratch folder.
    char scratch[] = "/tmp/kelvo-junk-road-bench.XXXXXX";
    // mkdtemp writes the folder's name over the X's, hence the writable array.
    if (!mkdtemp(scratch)) return 1;
    // These overwrite the user's own values and must be set before the application and the fixture
    // exist, so that neither picks up the real home.
    setenv("HOME", scratch, 1);
    setenv("XDG_DATA_HOME", scratch, 1);
    setenv("XDG_CONFIG_HOME", scratch, 1);
    QApplication application(argc, argv);
    QApplication::setStyle("Fusion");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(scratch);
    return 0;
}

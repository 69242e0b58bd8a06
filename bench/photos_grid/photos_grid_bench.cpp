// 5,000 screenshots in one photo grid (1000 x 700), their thumbnails in the
// cache: one screen painted, one screen scrolled (back to the top at the
// end), and the same over a plain QListView in IconMode with the same images
// and card dates, laid out in the grid's own cells (the pictures scaled to
// the cards' side beforehand), painted and scrolled the same way. Then a grid over an empty thumbnail cache:
// each scrolled frame painted, then the pictures that arrived delivered; the
// slowest frame is reported. Each figure is repeated; read the medians.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>

#include "KelvoMacApp/pages/photos/photo_items.h"
#include "KelvoMacApp/pages/photos/photo_list_view.h"
#include "KelvoMacApp/pages/photos/photo_thumbnails.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/photos_fixture.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace {

using namespace kelvo;
using namespace kelvo::app;

constexpr int kCards = 5'000;
constexpr int kSide = 96;  // pixels of each scripted picture

struct Grid : app::testing::PhotosFixture {
    std::unique_ptr<ThemeStore> theme = std::make_unique<ThemeStore>(defaults);
    std::unique_ptr<AppModel> model;
    std::unique_ptr<PhotoThumbnails> thumbnails;
    std::unique_ptr<PhotoItems> items;
    std::unique_ptr<PhotoListView> view;
    std::vector<QImage> pictures;

    Grid() {
        for (int i = 0; i < kCards; ++i) {
            const std::string id = "s" + std::to_string(i);
            add(id, i * 1000.0, 300'000, platform::MediaType::image,
                platform::photo_values::kSubtypeScreenshot);
            std::vector<std::uint8_t> bgr(kSide * kSide * 3, static_cast<std::uint8_t>(i * 37));
            library.images[id] = platform::PhotoImage{kSide, kSide, bgr};
        }
        analysis.everyPhoto = true;
        model = makePhotos();
        model->photos().scan();
        app::testing::waitUntil([&] { return model->photos().state().isDone(); }, 120'000);
        thumbnails = std::make_unique<PhotoThumbnails>(library, model->pool(), 1.0);
        std::vector<PhotoItem> rows;
        for (const auto& id : model->photos().ids(kit::SmartCategory::screenshots)) {
            rows.push_back({id, CardRole::single});
            int done = 0;
            thumbnails->image(id, PhotoItems::kCardSide, false).then([&](std::optional<QImage> image) {
                if (image) pictures.push_back(*image);
                done = 1;
            });
            app::testing::waitUntil([&] { return done == 1; });
        }
        items = std::make_unique<PhotoItems>(model->photos(), *thumbnails);
        items->setItems(std::move(rows));
        view = std::make_unique<PhotoListView>(PhotoListView::Shape::grid, *theme, model->photos(), *thumbnails);
        view->setModel(items.get());
        view->resize(1000, 700);
        view->show();
        app::testing::drainEvents();
    }
};

Grid& grid() {
    // Never destroyed: the process ends with the application gone first.
    static Grid* made = new Grid;
    return *made;
}

constexpr int kRepetitions = 5;
constexpr int kWarmUpFrames = 20;

// One screen further down (back to the top past the end), painted.
void scrollOneScreen(QAbstractScrollArea& view, QImage& frame) {
    QScrollBar* bar = view.verticalScrollBar();
    const int next = bar->value() + view.viewport()->height();
    bar->setValue(next > bar->maximum() ? 0 : next);
    view.viewport()->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
}

void scrollAndPaint(benchmark::State& state, QAbstractScrollArea& view) {
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < kWarmUpFrames; ++i) scrollOneScreen(view, frame);
    for (auto _ : state) scrollOneScreen(view, frame);
}

void BM_GridScreen(benchmark::State& state) {
    Grid& g = grid();
    QImage frame(g.view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) g.view->viewport()->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    state.counters["cards"] = kCards;
    state.counters["cacheMiB"] = double(g.thumbnails->cacheCost()) / (1024 * 1024);
}

void BM_GridScrollOneScreen(benchmark::State& state) { scrollAndPaint(state, *grid().view); }

// A plain QListView in IconMode in the grid's cells, with the same pictures
// scaled to the cards' side and the same date captions.
struct Plain {
    QStandardItemModel model;
    QListView view;

    explicit Plain(Grid& g) {
        const QSize cell = g.view->gridSize();
        const int side = cell.width() - PhotoListView::kSpacing;
        for (int row = 0; row < static_cast<int>(g.pictures.size()); ++row) {
            auto* item = new QStandardItem(g.items->index(row).data(Qt::DisplayRole).toString());
            item->setData(QPixmap::fromImage(g.pictures[static_cast<std::size_t>(row)].scaled(side, side)),
                          Qt::DecorationRole);
            model.appendRow(item);
        }
        view.setViewMode(QListView::IconMode);
        view.setUniformItemSizes(true);
        view.setIconSize(QSize(side, side));
        view.setGridSize(cell);
        view.setModel(&model);
        view.resize(g.view->size());
        view.show();
        app::testing::drainEvents();
    }
};

Plain& plain() {
    static Plain* made = new Plain(grid());
    return *made;
}

void BM_PlainIconViewScreen(benchmark::State& state) {
    QListView& view = plain().view;
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) view.viewport()->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
}

void BM_PlainIconViewScrollOneScreen(benchmark::State& state) { scrollAndPaint(state, plain().view); }

void BM_EmptyCacheScrollOneScreen(benchmark::State& state) {
    Grid& g = grid();
    PhotoThumbnails empty(g.library, g.model->pool(), 1.0);
    PhotoItems items(g.model->photos(), empty);
    items.setItems(g.items->rows());
    PhotoListView view(PhotoListView::Shape::grid, *g.theme, g.model->photos(), *g.thumbnails);
    view.setModel(&items);
    view.resize(1000, 700);
    view.show();
    app::testing::drainEvents();
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // The screen shown first, as the app has painted it before any scroll:
    // the frame's memory and the view's first paint are not a scrolled frame.
    view.viewport()->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    app::testing::drainEvents();
    double slowest = 0;
    int late = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scrollOneScreen(view, frame);
        const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, took);
        late += took > 16.7;
        state.PauseTiming();
        app::testing::drainEvents();
        state.ResumeTiming();
    }
    state.counters["slowestFrameMs"] = slowest;
    state.counters["framesOver16.7ms"] = late;
    state.counters["decodes"] = empty.requests();
}

BENCHMARK(BM_GridScreen)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_GridScrollOneScreen)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_PlainIconViewScreen)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_PlainIconViewScrollOneScreen)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
// Frames that stay within one pass down the grid: every card new, never cached.
BENCHMARK(BM_EmptyCacheScrollOneScreen)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(120);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

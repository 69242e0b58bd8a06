// A generated 200,000-entry tree whose root holds a folder of 100,000 files
// (and 99,999 files spread over other folders): treemap layout plus paint into
// a 1200x700 image at the root and inside the big folder, a hover repaint,
// `open` of the big folder up to the first painted treemap and list, and a
// scroll of one screen through its 100,000 rows beside a plain QListView of
// the same names.
// With KELVO_MAP_TREE naming the tree make_tree.py writes to disk, `open` is
// measured again on the real engine after a real walk; there the 100,000
// children of "big" are folders of one file each, since the engine keeps no
// node for a file under 1 MiB.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>

#include "KelvoMacApp/pages/storage/map_node_list.h"
#include "KelvoMacApp/pages/storage/treemap_view.h"
#include "KelvoMacApp/tests/fake_map_engine.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "engine-interface/KelvoEngine/kelvo_engine.h"

namespace {

using namespace kelvo;
using namespace kelvo::app;
using client::MapNodeKind;
using testing::mapNode;

constexpr std::uint32_t bigFolderFiles = 100'000;
constexpr std::uint32_t otherFolders = 1'000;
constexpr std::uint32_t filesPerOther = 99;

struct Tree : testing::WidgetFixture {
    std::shared_ptr<testing::FakeMapEngine> map = std::make_shared<testing::FakeMapEngine>();

    Tree() {
        engine = map;
        auto& nodes = map->nodes;
        nodes.push_back(mapNode(0, std::nullopt, "/bench", 0, MapNodeKind::folder, otherFolders + 1));
        nodes.push_back(mapNode(1, 0, "/bench/big", 0, MapNodeKind::folder, bigFolderFiles));
        std::uint32_t id = 2;
        std::uint64_t bigBytes = 0;
        for (std::uint32_t i = 0; i < bigFolderFiles; ++i, ++id) {
            std::uint64_t bytes = 1'000 + (std::uint64_t(i) * 7'919) % 5'000'000;
            bigBytes += bytes;
            nodes.push_back(mapNode(id, 1, "/bench/big/f" + std::to_string(i), bytes, MapNodeKind::file));
        }
        nodes[1].bytes = bigBytes;
        std::uint64_t total = bigBytes;
        for (std::uint32_t f = 0; f < otherFolders; ++f) {
            std::uint32_t folder = id++;
            std::uint64_t folderBytes = 0;
            nodes.push_back(mapNode(folder, 0, "/bench/d" + std::to_string(f), 0, MapNodeKind::folder, filesPerOther));
            for (std::uint32_t i = 0; i < filesPerOther; ++i, ++id) {
                std::uint64_t bytes = 10'000 + (std::uint64_t(f * 131 + i) * 104'729) % 90'000'000;
                folderBytes += bytes;
                nodes.push_back(mapNode(id, folder, "/bench/d" + std::to_string(f) + "/g" + std::to_string(i), bytes,
                                        MapNodeKind::file));
            }
            nodes[folder].bytes = folderBytes;
            total += folderBytes;
        }
        nodes[0].bytes = total;
        map->walk = testing::mapSummary("/bench", total, id);
        build();
        model->storageMap().scanMap();
        while (!model->storageMap().mapState().isDone()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

Tree& tree() {
    static Tree made;
    return made;
}

// A browse reads the folder's children off the main thread; this waits for
// the answer and its refresh.
template <typename Step>
void browse(AppModel& model, Step step) {
    step(model);
    model.pool().waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void paintInto(TreemapView& view, QImage& image) {
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
}

void layoutAndPaint(benchmark::State& state, bool inBigFolder) {
    Tree& t = tree();
    browse(*t.model, [&](AppModel& mm) { mm.storageMap().goUp(0); });
    if (inBigFolder) browse(*t.model, [&](AppModel& mm) { mm.storageMap().open(t.map->nodes[1]); });
    TreemapView view(*t.context, nullptr);
    view.resize(1200, 700);
    QImage image(1200, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.resize(1200, 700 + int(state.iterations() % 2));  // a new size: lay out again
        paintInto(view, image);
    }
    state.counters["blocks"] = double(view.entries().size());
}

void BM_LayoutAndPaintRoot(benchmark::State& state) { layoutAndPaint(state, false); }
void BM_LayoutAndPaintBigFolder(benchmark::State& state) { layoutAndPaint(state, true); }

void BM_HoverRepaintBigFolder(benchmark::State& state) {
    Tree& t = tree();
    browse(*t.model, [&](AppModel& mm) { mm.storageMap().goUp(0); });
    browse(*t.model, [&](AppModel& mm) { mm.storageMap().open(t.map->nodes[1]); });
    TreemapView view(*t.context, nullptr);
    view.resize(1200, 700);
    QImage image(1200, 700, QImage::Format_ARGB32_Premultiplied);
    paintInto(view, image);
    int layouts = view.layoutsMade();
    // A hover paints again only the blocks that gain or lose the wash.
    QRect block = view.entries().front().rect.toAlignedRect();
    for (auto _ : state) view.render(&image, block.topLeft(), QRegion(block), QWidget::DrawChildren);
    state.counters["relayouts"] = double(view.layoutsMade() - layouts);
}

// Up to the first painted treemap and list: open, the coalesced refresh,
// one paint of each.
void openAndPaint(benchmark::State& state, AppContext& context, const client::MapNode& folder) {
    AppModel& model = context.model;
    TreemapView view(context, nullptr);
    view.resize(1200, 700);
    MapNodeList list(
        context, [](AppModel& m) -> const auto& { return m.storageMap().mapChildren(); }, MapNodes::Form::child);
    list.resize(1200, 220);
    QImage image(1200, 700, QImage::Format_ARGB32_Premultiplied);
    QImage rows(1200, 220, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        browse(model, [&](AppModel& mm) { mm.storageMap().goUp(0); });
        QCoreApplication::processEvents();
        state.ResumeTiming();
        browse(model, [&](AppModel& mm) { mm.storageMap().open(folder); });
        QCoreApplication::processEvents();  // the list rebuilds its rows
        paintInto(view, image);
        list.render(&rows, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    state.counters["children"] = double(model.storageMap().mapChildren().size());
}

void BM_OpenBigFolder(benchmark::State& state) {
    Tree& t = tree();
    openAndPaint(state, *t.context, t.map->nodes[1]);
}

// One screen down the list of the big folder's 100,000 children, painted:
// the scroll and the paint of the rows it brings in. The rows wrap back to
// the top at the end. Against the same names in a plain QListView.
void scrollOneScreen(benchmark::State& state, QAbstractItemView& list) {
    list.resize(1200, 700);
    list.show();
    QCoreApplication::processEvents();
    QImage rows(1200, 700, QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = list.verticalScrollBar();
    for (auto _ : state) {
        int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        list.viewport()->render(&rows, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    state.counters["rows"] = double(list.model()->rowCount());
}

void BM_ScrollOneScreenBigFolder(benchmark::State& state) {
    Tree& t = tree();
    browse(*t.model, [&](AppModel& mm) { mm.storageMap().goUp(0); });
    browse(*t.model, [&](AppModel& mm) { mm.storageMap().open(t.map->nodes[1]); });
    int callsBefore = t.map->mainThreadCalls;
    MapNodeList list(
        *t.context, [](AppModel& m) -> const auto& { return m.storageMap().mapChildren(); }, MapNodes::Form::child);
    scrollOneScreen(state, list);
    state.counters["engineCallsOnMain"] = double(t.map->mainThreadCalls - callsBefore);
}

void BM_ScrollOneScreenPlainListView(benchmark::State& state) {
    Tree& t = tree();
    browse(*t.model, [&](AppModel& mm) { mm.storageMap().goUp(0); });
    browse(*t.model, [&](AppModel& mm) { mm.storageMap().open(t.map->nodes[1]); });
    QStringList names;
    for (const auto& child : t.model->storageMap().mapChildren()) names << QString::fromStdString(child.name);
    QStringListModel model(names);
    QListView list;
    list.setModel(&model);
    list.setUniformItemSizes(true);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    scrollOneScreen(state, list);
}

// The same tree on disk, walked by the real engine.
struct RealTree : testing::WidgetFixture {
    std::optional<client::MapNode> big;
    std::shared_ptr<client::KelvoEngineProtocol> realEngine;

    explicit RealTree(const std::string& root) {
        installAccessibility();
        EngineOpener opener = [this](const std::string& home, const std::string& data)
            -> client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>> {
            auto engine = client::KelvoEngine::create(home, data);
            if (!engine) return std::unexpected(engine.error());
            realEngine = std::shared_ptr<client::KelvoEngineProtocol>(std::move(*engine));
            return realEngine;
        };
        std::string home = std::getenv("HOME");
        model = std::make_unique<AppModel>(
            AppEnvironment{.defaults = defaults, .clock = clock, .probes = probes, .openEngine = opener, .home = home, .dataDir = std::string(std::getenv("XDG_DATA_HOME")) + "/Kelvo"});
        context = std::make_unique<AppContext>(
            AppContext{*model, *theme, *themeSettings, workspace, alerts, clock, registry});
        model->storageMap().scanMap(root);
        while (!model->storageMap().mapState().isDone()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (const auto& child : model->storageMap().mapChildren())
            if (child.name == "big") big = child;
    }
};

RealTree& realTree() {
    static RealTree real(std::getenv("KELVO_MAP_TREE"));
    return real;
}

// The engine call alone: the children of "big" across the boundary.
void BM_MapChildrenRealEngine(benchmark::State& state) {
    RealTree& real = realTree();
    if (!real.big) {
        state.SkipWithError("no folder \"big\" in the walked tree");
        return;
    }
    std::size_t count = 0;
    for (auto _ : state) count = real.realEngine->mapChildren(real.big->id).size();
    state.counters["children"] = double(count);
}

void BM_OpenBigFolderRealEngine(benchmark::State& state) {
    RealTree& real = realTree();
    if (!real.big) {
        state.SkipWithError("no folder \"big\" in the walked tree");
        return;
    }
    openAndPaint(state, *real.context, *real.big);
}

BENCHMARK(BM_LayoutAndPaintRoot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutAndPaintBigFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverRepaintBigFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBigFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneScreenBigFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneScreenPlainListView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (std::getenv("KELVO_MAP_TREE")) {
        benchmark::RegisterBenchmark("BM_MapChildrenRealEngine", BM_MapChildrenRealEngine)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_OpenBigFolderRealEngine", BM_OpenBigFolderRealEngine)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

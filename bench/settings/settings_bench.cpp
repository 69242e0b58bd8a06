// Theme choice and settings window, in one fresh process on the fake engine:
//  - opening the settings window through "Settings…" (its tabs and the
//    picker of every theme made then), from the command to its first paint;
//  - a click on each theme card with the main and settings windows open,
//    from the click to both windows repainted: the first choice of each
//    theme derives its tokens, a second round comes from the cache;
//  - the floor: a plain repaint of the same two windows, right after each
//    choice, so that both meet the same load on a shared machine.
// Prints one key=value line (milliseconds; medians where several): wall
// time, the main thread's processor time beside it, and the median of each
// choice's time over the floor's right after it.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "KelvoMacApp/launch/updates.h"
#include "KelvoMacApp/settings/appearance_tab.h"
#include "KelvoMacApp/settings/settings_views.h"
#include "KelvoMacApp/settings/theme_option.h"
#include "KelvoMacApp/settings/theme_picker.h"
#include "KelvoMacApp/settings/window_styler.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "bench/bench_support.h"

namespace {

using namespace kelvo::app;
using kelvo::bench::median;

// Records which windows were painted since it was last reset: a paint of
// the top-level widget itself means the whole window was painted again.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* first, QWidget* second) : first_(first), second_(second) {
        first->installEventFilter(this);
        second->installEventFilter(this);
    }
    void reset() { firstPainted_ = secondPainted_ = false; }
    bool both() const { return firstPainted_ && secondPainted_; }
    bool first() const { return firstPainted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (watched == first_) firstPainted_ = true;
            if (watched == second_) secondPainted_ = true;
        }
        return false;
    }

private:
    QWidget* first_;
    QWidget* second_;
    bool firstPainted_ = false;
    bool secondPainted_ = false;
};

// Runs the event loop until `done`; a paint is over when processEvents
// returns, since a window paints within one update request.
template <typename Done>
bool spinUntil(Done done) {
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 10'000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// The main thread's processor time: what a step costs, whatever else runs.
double threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Timing {
    double wallMs = -1;
    double cpuMs = -1;
};

QAction* settingsAction(QMenuBar* bar) {
    for (QAction* menu : bar->actions())
        if (menu->menu())
            for (QAction* action : menu->menu()->actions())
                if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Comma)) return action;
    return nullptr;
}

struct App : testing::WidgetFixture {
    Updates updates{"", nullptr};
    std::unique_ptr<WindowStyler> styler;
    std::unique_ptr<RootWindow> window;

    App() {
        registerSettingsViews(registry, updates, std::getenv("HOME"));
        build();
        styler = std::make_unique<WindowStyler>(*theme);
        themeSettings->start(*styler);
        window = std::make_unique<RootWindow>(*context);
        markThemedWindow(window.get());
    }
};

int run() {
    App app;
    app.window->show();
    if (!QTest::qWaitForWindowExposed(app.window.get())) return 1;
    QCoreApplication::processEvents();

    // Opening the settings window.
    QAction* open = settingsAction(app.window->menuBar());
    if (!open) return 2;
    QWidget* settings = nullptr;
    QElapsedTimer timer;
    double openCpu = threadCpuMs();
    timer.start();
    open->trigger();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != app.window.get() && top->isVisible() && top->property(kThemedWindowProperty).toBool()) settings = top;
    if (!settings) return 3;
    PaintWatch openWatch(settings, settings);
    if (!spinUntil([&] { return openWatch.both(); })) return 4;
    double openMs = msSince(timer);
    double openCpuMs = threadCpuMs() - openCpu;

    auto* tabs = settings->findChild<QTabWidget*>();
    AppearanceTab* appearance = nullptr;  // no meta-object of its own: findChild can't tell it apart
    for (QWidget* child : settings->findChildren<QWidget*>())
        if (auto* tab = dynamic_cast<AppearanceTab*>(child)) appearance = tab;
    if (!tabs || !appearance) return 5;
    tabs->setCurrentWidget(appearance);
    QCoreApplication::processEvents();

    PaintWatch watch(app.window.get(), settings);
    auto bothRepainted = [&](auto&& start) {
        watch.reset();
        double cpu = threadCpuMs();
        timer.restart();
        start();
        if (!spinUntil([&] { return watch.both(); })) return Timing{};
        return Timing{msSince(timer), threadCpuMs() - cpu};
    };

    // Each theme chosen once (its tokens derived), then twice more from the
    // cache; the floor right after each choice.
    const auto& cards = appearance->picker()->options();
    std::vector<double> first, cached, firstCpu, cachedCpu, floor, floorCpu, firstRatio, cachedRatio;
    int buildsBefore = app.theme->builds();
    for (int round = 0; round < 3; ++round) {
        for (ThemeOption* card : cards) {
            if (card->selected()) continue;
            Timing choice = bothRepainted([&] { QTest::mouseClick(card, Qt::LeftButton); });
            Timing plain = bothRepainted([&] {
                app.window->update();
                settings->update();
            });
            if (choice.wallMs < 0 || plain.wallMs < 0) return 6;
            (round == 0 ? first : cached).push_back(choice.wallMs);
            (round == 0 ? firstCpu : cachedCpu).push_back(choice.cpuMs);
            (round == 0 ? firstRatio : cachedRatio).push_back(choice.wallMs / plain.wallMs);
            floor.push_back(plain.wallMs);
            floorCpu.push_back(plain.cpuMs);
        }
    }
    std::printf(
        "cards=%zu open_ms=%.1f open_cpu_ms=%.1f first_ms=%.1f first_cpu_ms=%.1f first_ratio=%.2f cached_ms=%.1f "
        "cached_cpu_ms=%.1f cached_ratio=%.2f floor_ms=%.1f floor_cpu_ms=%.1f derived=%d\n",
        cards.size(), openMs, openCpuMs, median(first), median(firstCpu), median(firstRatio), median(cached),
        median(cachedCpu), median(cachedRatio), median(floor), median(floorCpu), app.theme->builds() - buildsBefore);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    int status = run();
    if (status != 0) std::fprintf(stderr, "kelvo_settings_bench: step %d failed\n", status);
    return status;
}

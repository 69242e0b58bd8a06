// The docked panel's divider and the Sidekick settings tab, in one fresh
// process on the fake engine (offscreen display):
//  - 200 drag steps of the divider with a chat of 1,000 lines docked, in a
//    window wide enough for every step to widen the panel, each from the
//    pointer's move to the panel laid out and repainted; the floor
//    is a QSplitter holding the same page and a panel on the same chat,
//    moved by the same widths;
//  - the settings tab shown while both local model servers take the
//    connection and never answer (each refresh gives up after 5 seconds on
//    the pool): the longest the GUI thread went without turning its event
//    loop, from the tab shown to both refreshes over.
// Prints one key=value line, milliseconds.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/shell/sidebar.h"
#include "KelvoMacApp/shell/window_layout.h"
#include "KelvoMacApp/sidekick/panel_divider.h"
#include "KelvoMacApp/sidekick/register_sidekick.h"
#include "KelvoMacApp/sidekick/sidekick_chat_view.h"
#include "KelvoMacApp/sidekick/sidekick_settings.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "bench/app_bench_support.h"

namespace {

using namespace kelvo::app;
using kelvo::bench::median;

constexpr int kLines = 1000;
constexpr int kSteps = 200;
constexpr double kStartWidth = 400;
constexpr double kStep = 1.5;  // 400 to 700 points over the drag
constexpr double kEndWidth = kStartWidth + kStep * kSteps;

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// Set when `watched` is painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* watched) { watched->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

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

// A loopback listener that takes connections into its backlog and never
// answers: a local model server that hangs.
class SilentListener {
public:
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 16);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

struct App : testing::WidgetFixture {
    App() {
        build();
        registerSidekickViews(registry);
        Sidekick& sidekick = model->sidekick();
        auto chat = sidekick.newThread(SidekickProvider::ollama);
        for (int i = 0; i < kLines; ++i)
            sidekick.append(chat, SidekickMessage::make(i % 2 ? SidekickMessage::Role::assistant : SidekickMessage::Role::user,
                                                        "Line " + std::to_string(i) + " of the chat, about junk and disks."));
    }
};

struct Drag {
    std::vector<double> steps;
    double worst = 0;
};

// Each step: `move(i)`, then the loop turns until `panel` is painted.
template <typename Move>
Drag timeSteps(QWidget* panel, Move move) {
    Drag drag;
    PaintWatch watch(panel);
    for (int i = 1; i <= kSteps; ++i) {
        watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        move(i);
        if (!spinUntil([&] { return watch.painted; })) return {};
        drag.steps.push_back(msSince(timer));
        drag.worst = std::max(drag.worst, drag.steps.back());
    }
    return drag;
}

int run() {
    App app;
    Sidekick& sidekick = app.model->sidekick();
    sidekick.setPanelWidth(kStartWidth);
    sidekick.setMode(Sidekick::Mode::docked);
    RootWindow window(*app.context);
    window.resize(1600, 900);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    QCoreApplication::processEvents();
    auto* sidebar = testing::descendant<Sidebar>(window);
    if (!sidebar) return 2;
    // Wide enough that the page, keeping its least beside the inspector,
    // leaves the panel its width at the drag's end: a step the page refuses
    // paints nothing and would time the wait for an unrelated paint.
    window.resize(sidebar->width() + 1 + kInspectorColumnWidth + kPageMinimumWidth + kDockedDividerWidth + int(kEndWidth),
                  900);
    QCoreApplication::processEvents();
    auto* divider = testing::descendant<PanelDivider>(window);
    auto* panel = testing::descendant<SidekickChatView>(window);
    if (!divider || !panel) return 2;

    const QPointF origin = divider->mapToGlobal(QPointF(divider->width() / 2.0, 100));
    auto mouse = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, divider->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(divider, &event);
    };
    mouse(QEvent::MouseButtonPress, origin, Qt::LeftButton);
    Drag dragged = timeSteps(panel, [&](int i) { mouse(QEvent::MouseMove, origin - QPointF(kStep * i, 0), Qt::LeftButton); });
    mouse(QEvent::MouseButtonRelease, origin - QPointF(kStep * kSteps, 0), Qt::NoButton);
    if (dragged.steps.empty()) return 3;
    const double widthAfter = panel->width();
    if (widthAfter != kEndWidth) {
        std::fprintf(stderr, "the panel ended %.0f wide, not %.0f: the window left it no room\n", widthAfter, kEndWidth);
        return 3;
    }
    window.hide();

    // The floor: a splitter of the same page and a panel on the same chat.
    QSplitter splitter;
    splitter.resize(window.size());
    QWidget* page = (*app.registry.page(Page::overview)).second(*app.context, &splitter);
    auto* floorPanel = new SidekickChatView(*app.context, ChatStyle::panel, &splitter);
    splitter.addWidget(page);
    splitter.addWidget(floorPanel);
    splitter.setSizes({int(splitter.width() - kStartWidth), int(kStartWidth)});
    splitter.show();
    if (!QTest::qWaitForWindowExposed(&splitter)) return 4;
    QCoreApplication::processEvents();
    Drag floor = timeSteps(floorPanel, [&](int i) {
        int width = int(kStartWidth + kStep * i);
        splitter.setSizes({splitter.width() - width - splitter.handleWidth(), width});
    });
    if (floor.steps.empty()) return 5;
    splitter.hide();

    // The settings tab with both local servers hanging.
    SilentListener ollama, lmstudio;
    app.defaults.setString("Kelvo.Sidekick.BaseURL.ollama", ollama.baseURL());
    app.defaults.setString("Kelvo.Sidekick.BaseURL.lmstudio", lmstudio.baseURL());
    QElapsedTimer shownTimer;
    shownTimer.start();
    SidekickSettings settings(*app.context);
    settings.resize(600, 560);
    settings.show();
    const double showMs = msSince(shownTimer);
    // A 1 ms timer: the longest gap between its ticks is the longest the GUI
    // thread went without turning its loop. Both refreshes are over once the
    // pool has been idle for 100 ms.
    double longestStall = 0;
    QElapsedTimer sinceTick, refreshes, idle;
    sinceTick.start();
    refreshes.start();
    idle.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longestStall = std::max(longestStall, msSince(sinceTick));
        sinceTick.restart();
        if (app.model->pool().activeThreadCount() > 0) idle.restart();
        if ((idle.elapsed() > 100 && refreshes.elapsed() > 5'000) || refreshes.elapsed() > 20'000) loop.quit();
    });
    tick.start();
    loop.exec();
    const double refreshMs = msSince(refreshes) - 100;

    std::printf(
        "lines=%d steps=%d width_after=%.0f drag_median_ms=%.2f drag_worst_ms=%.2f floor_median_ms=%.2f "
        "floor_worst_ms=%.2f drag_ratio=%.2f pane_show_ms=%.1f pane_refresh_ms=%.0f pane_longest_stall_ms=%.2f "
        "peak_mb=%.0f\n",
        kLines, kSteps, widthAfter, median(dragged.steps), dragged.worst, median(floor.steps), floor.worst,
        median(dragged.steps) / median(floor.steps), showMs, refreshMs, longestStall, kelvo::bench::peakMb());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    int status = run();
    if (status != 0) std::fprintf(stderr, "kelvo_sidekick_page_bench: step %d failed\n", status);
    return status;
}

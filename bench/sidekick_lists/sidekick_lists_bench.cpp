// The assistant's chat list and provider menu as a person meets them.
// A thread file of 1,000 chats: the assistant's page made and shown up to its
// chat list painted, against a bare QListView with a plain-text delegate
// over the same titles (uniform row heights, as the chat list's) made, shown
// and painted (the floor), same run; then
// the list scrolled one screen at a time, each step to its paint (a paint
// is a grab of the list's viewport, which runs its paint code). An nvm
// folder of 20 versions holding none of the agents' programs (every search
// walks all of it): the provider menu opened (its items made with each
// provider's readiness, laid out and shown), against the ten readiness
// checks alone (the floor). Prints one line of key=value figures, in
// microseconds, for run-sidekick-lists.sh. The chat list alone, made,
// shown and painted, is timed too, to tell its share of the page's time.
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStringListModel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KelvoMacApp/model/sidekick/thread_codec.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/sidekick/provider_menu.h"
#include "KelvoMacApp/sidekick/sidekick_page.h"
#include "KelvoMacApp/sidekick/thread_list.h"
#include "KelvoMacApp/sidekick/thread_list_view.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "platform/desktop/fakes/fixed_appearance.h"
#include "platform/desktop/fakes/recording_alerts.h"
#include "platform/desktop/fakes/recording_workspace.h"

namespace {

using namespace kelvo;
using namespace kelvo::app;

constexpr int kChats = 1'000;
constexpr int kRounds = 30;
constexpr int kVersions = 20;

const std::vector<std::string> kWords{"clean", "caches", "why", "is", "my", "disk", "full", "photos", "old",
                                      "downloads", "uninstall", "the", "app", "network", "check"};

std::vector<SidekickThread> chats() {
    std::vector<SidekickThread> made;
    auto now = std::chrono::system_clock::now();
    for (int n = 0; n < kChats; ++n) {
        std::string title;
        for (int w = 0; w < 4 + n % 5; ++w) title += (w ? " " : "") + kWords[std::size_t(n * 7 + w * 3) % kWords.size()];
        made.push_back({.id = kit::UUID::random(),
                        .title = title + " " + std::to_string(n),
                        .provider = SidekickProvider::allCases()[std::size_t(n) % 9],
                        .messages = {SidekickMessage::make(SidekickMessage::Role::user, title)},
                        .updatedAt = now - std::chrono::minutes(n * 37)});
    }
    return made;
}

std::vector<double> sorted(std::vector<double> values) {
    std::ranges::sort(values);
    return values;
}
double at(const std::vector<double>& values, double share) {
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string home = std::getenv("HOME");
    std::string data = std::string(std::getenv("XDG_DATA_HOME")) + "/Kelvo";
    std::filesystem::create_directories(data);
    std::vector<SidekickThread> threads = chats();
    for (int v = 0; v < kVersions; ++v)
        std::filesystem::create_directories(home + "/.nvm/versions/node/v" + std::to_string(v + 4) + ".1.0/bin");

    testing::ModelFixture fixture;  // starts by removing any thread file
    std::ofstream(data + "/sidekick-threads.json") << thread_codec::encode(threads);
    std::unique_ptr<AppModel> model = fixture.make();
    platform::FixedAppearance desktop;
    ThemeStore theme(fixture.defaults);
    ThemeSettings themeSettings(fixture.defaults, theme, desktop);
    platform::RecordingWorkspace workspace;
    platform::RecordingAlerts alerts;
    Registry registry;
    AppContext context{*model, theme, themeSettings, workspace, alerts, fixture.clock, registry};
    if (model->sidekick().threads().size() != std::size_t(kChats)) {
        std::fprintf(stderr, "the thread file was not read\n");
        return 1;
    }
    QStringList titles;
    for (const SidekickThread& chat : model->sidekick().threads()) titles << QString::fromStdString(chat.title);

    // The page shown to its chat list painted, against the floor, alternating.
    // The first round of each (fonts, the locale's relative-time data) is
    // reported apart as the cold figures, not among the rounds.
    std::vector<double> page, list, floor, scroll;
    for (int round = 0; round <= kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        {
            SidekickPage view(context);
            view.resize(1200, 800);
            view.show();
            QApplication::sendPostedEvents();
            testing::descendant<ThreadList>(view)->view()->viewport()->grab();
            page.push_back(double(timer.nsecsElapsed()) / 1000.0);

            // One screen at a time down the list, each step painted.
            ThreadListView* rows = testing::descendant<ThreadList>(view)->view();
            QScrollBar* bar = rows->verticalScrollBar();
            if (round >= 1 && round <= 3) {
                while (bar->value() < bar->maximum()) {
                    QElapsedTimer step;
                    step.start();
                    bar->setValue(bar->value() + bar->pageStep());
                    rows->viewport()->grab();
                    scroll.push_back(double(step.nsecsElapsed()) / 1000.0);
                }
            }
        }
        QApplication::processEvents();

        // The chat list alone, to tell its share from the rest of the page's.
        timer.restart();
        {
            ThreadList alone(context);
            alone.resize(230, 800);
            alone.show();
            QApplication::sendPostedEvents();
            alone.view()->viewport()->grab();
            list.push_back(double(timer.nsecsElapsed()) / 1000.0);
        }
        QApplication::processEvents();

        timer.restart();
        {
            QWidget holder;
            holder.resize(1200, 800);
            QStringListModel names(titles);
            QListView bare(&holder);
            bare.setModel(&names);
            bare.setUniformItemSizes(true);
            bare.setGeometry(0, 44, 230, 756);
            holder.show();
            QApplication::sendPostedEvents();
            bare.viewport()->grab();
            floor.push_back(double(timer.nsecsElapsed()) / 1000.0);
        }
        QApplication::processEvents();
    }

    // The provider menu opened, against its ten readiness checks alone.
    std::vector<double> opened, checks;
    ProviderMenu menu(context, ProviderMenu::Form::full);
    menu.show();
    for (int round = 0; round < kRounds * 2; ++round) {
        QElapsedTimer timer;
        timer.start();
        menu.menu()->popup(QPoint(100, 100));
        QApplication::sendPostedEvents();
        menu.menu()->repaint();
        opened.push_back(double(timer.nsecsElapsed()) / 1000.0);
        menu.menu()->hide();
        QApplication::processEvents();

        timer.restart();
        int problems = 0;
        for (SidekickProvider provider : SidekickProvider::allCases())
            problems += model->sidekick().problem(provider).has_value();
        checks.push_back(double(timer.nsecsElapsed()) / 1000.0);
        if (problems == 0) return 1;
    }

    double pageCold = page.front(), floorCold = floor.front();
    page = sorted(std::vector(page.begin() + 1, page.end()));
    floor = sorted(std::vector(floor.begin() + 1, floor.end()));
    list = sorted(std::vector(list.begin() + 1, list.end()));
    scroll = sorted(scroll);
    opened = sorted(opened);
    checks = sorted(checks);
    std::printf("chats=%d rounds=%d page_cold_us=%.0f floor_cold_us=%.0f page_p50_us=%.0f page_p99_us=%.0f "
                "list_p50_us=%.0f list_p99_us=%.0f floor_p50_us=%.0f floor_p99_us=%.0f "
                "scroll_steps=%zu scroll_p50_us=%.0f scroll_p99_us=%.0f versions=%d menu_p50_us=%.0f "
                "menu_p99_us=%.0f checks_p50_us=%.0f checks_p99_us=%.0f\n",
                kChats, kRounds, pageCold, floorCold, at(page, 0.5), at(page, 0.99), at(list, 0.5), at(list, 0.99), at(floor, 0.5), at(floor, 0.99), scroll.size(),
                at(scroll, 0.5), at(scroll, 0.99), kVersions, at(opened, 0.5), at(opened, 0.99), at(checks, 0.5),
                at(checks, 0.99));
    return 0;
}

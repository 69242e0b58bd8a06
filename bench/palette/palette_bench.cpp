// The command palette as a person types: 17 junk categories holding 100,000
// items, 300 apps in ~/Applications for the suggestion's vocabulary, a
// 30-character sentence typed key by key, each key's filter, suggestion,
// rows and one paint timed; the same keys into a bare QLineEdit driving a
// case-insensitive QSortFilterProxyModel and a QListView over the same names
// (the floor), in the same run; resident memory before and after 1,000 keys.
// Prints one line of key=value figures for run-palette.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/palette/command_palette.h"
#include "KelvoMacApp/pages/palette/register_palette.h"
#include "KelvoMacApp/pages/security/register_security.h"
#include "KelvoMacApp/pages/storage/register_storage.h"
#include "KelvoMacApp/plan/register_plan.h"
#include "KelvoMacApp/shell/app_commands.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "platform/desktop/fakes/fixed_appearance.h"
#include "platform/desktop/fakes/recording_alerts.h"
#include "platform/desktop/fakes/recording_workspace.h"

namespace {

using namespace kelvo;
using namespace kelvo::app;

constexpr int kCategories = 17;
constexpr int kItems = 100'000;
constexpr int kApps = 300;
constexpr int kKeys = 1'000;
const QString kSentence = "clean the old caches of xcode!";  // 30 characters

long residentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return -1;
}

const std::vector<std::string> kWords{"cache", "log", "build", "index", "thumb", "data", "temp", "old",
                                      "model", "package", "derived", "report", "xcode", "node", "pip"};

std::vector<client::JunkCategory> junk() {
    std::vector<client::JunkCategory> categories;
    for (int c = 0; c < kCategories; ++c) {
        std::vector<client::JunkItem> items;
        for (int i = c; i < kItems; i += kCategories) {
            std::string name = kWords[std::size_t(i) % kWords.size()] + "-" + std::to_string(i) + "." +
                               kWords[std::size_t(i / 7) % kWords.size()];
            items.push_back(testing::junkItem("/bench/junk/" + std::to_string(c) + "/" + name, 4096, true));
        }
        categories.push_back(testing::junkCategory("category" + std::to_string(c),
                                                   c % 2 ? client::CategoryGroup::developer : client::CategoryGroup::system,
                                                   std::move(items)));
    }
    return categories;
}

void makeApps(const std::string& home) {
    for (int a = 0; a < kApps; ++a) {
        std::string name = kWords[std::size_t(a) % kWords.size()] + " Studio " + std::to_string(a);
        std::filesystem::create_directories(home + "/Applications/" + name + ".app/Contents/MacOS");
    }
}

// Types the sentence over and over, `keys` keys in all (Backspace clears it
// between rounds); each key is timed with its events and one paint.
std::vector<long> typeKeys(QLineEdit* field, QWidget* painted, int keys) {
    std::vector<long> micros;
    int at = 0;
    for (int k = 0; k < keys; ++k) {
        QElapsedTimer timer;
        timer.start();
        if (at < kSentence.size()) {
            QTest::keyClick(field, kSentence[at].toLatin1());
            ++at;
        } else {
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Backspace);
            at = 0;
        }
        QCoreApplication::processEvents();
        painted->repaint();
        micros.push_back(long(timer.nsecsElapsed() / 1000));
    }
    return micros;
}

long percentile(std::vector<long> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::string home = std::getenv("HOME");
    makeApps(home);

    testing::ModelFixture fixture;
    fixture.engine->junk.categories = junk();
    std::unique_ptr<AppModel> model = fixture.make();
    model->cleanup().scanCleanup();
    while (!model->cleanup().cleanupState().isDone()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    platform::FixedAppearance desktop;
    ThemeStore theme(fixture.defaults);
    ThemeSettings themeSettings(fixture.defaults, theme, desktop);
    platform::RecordingWorkspace workspace;
    platform::RecordingAlerts alerts;
    Registry registry;
    registerPages(registry);
    // The features whose commands and rows the palette lists.
    registerCleanupViews(registry);
    registerStorageViews(registry);
    registerSecurityViews(registry);
    registerPlanViews(registry);
    AppContext context{*model, theme, themeSettings, workspace, alerts, fixture.clock, registry};
    registry.setCommandTable(appCommands(context, [] {}, [] {}));

    // The floor: the same names in a bare filter over a plain list.
    QStringList names;
    for (const auto& command : paletteCommands(registry, *model)) names << QString::fromStdString(command.title);
    for (const auto& category : model->cleanup().categories())
        for (const auto& item : category.items) names << QString::fromStdString(item.name);
    QWidget floor;
    auto* column = new QVBoxLayout(&floor);
    auto* line = new QLineEdit(&floor);
    auto* list = new QListView(&floor);
    QStringListModel source(names);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    list->setUniformItemSizes(true);
    list->setModel(&proxy);
    column->addWidget(line);
    column->addWidget(list);
    QObject::connect(line, &QLineEdit::textChanged, &proxy, [&proxy](const QString& text) { proxy.setFilterFixedString(text); });
    floor.resize(600, 480);
    floor.show();
    QCoreApplication::processEvents();
    std::vector<long> floorKeys = typeKeys(line, &floor, int(kSentence.size()) * 4);
    floor.hide();

    CommandPalette palette(context, PaletteMotion::still);
    palette.show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    std::vector<long> paletteKeys = typeKeys(palette.field(), &palette, int(kSentence.size()) * 4);
    const long before = residentKib();
    typeKeys(palette.field(), &palette, kKeys);
    const long after = residentKib();

    std::printf("items=%d apps=%d keys=%zu palette_p50_us=%ld palette_p99_us=%ld floor_p50_us=%ld floor_p99_us=%ld "
                "rss_before_kib=%ld rss_after_kib=%ld\n",
                kItems, kApps, paletteKeys.size(), percentile(paletteKeys, 0.5), percentile(paletteKeys, 0.99),
                percentile(floorKeys, 0.5), percentile(floorKeys, 0.99), before, after);
    return 0;
}

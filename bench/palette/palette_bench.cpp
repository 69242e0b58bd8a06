// The command palette as a person types: 17 junk categories holding 100,000
// items, 300 apps in ~/Applications for the suggestion's vocabulary, a
// 30-character sentence typed key by key, each key's filter, suggestion,
// rows and one paint timed; the floor, in the same run: the same keys into a
// bare QLineEdit whose text picks the same rows by the palette's rule (a
// row for the suggestion past one word, the commands whose titles hold the
// text, the items whose names hold it, each category adding at most one
// more once 60 rows are listed) over the same texts lower-cased once, shown
// as "title  detail" in a QListView over a QStringListModel. Each key's row
// count is compared between the two. Resident memory before and after 1,000
// keys. Prints one line of key=value figures for run-palette.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "KelvoMacCore/format.h"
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

struct Typed {
    std::vector<long> micros;
    std::vector<int> rows;  // the rows listed after each key
};

// Types the sentence over and over, `keys` keys in all (Backspace clears it
// between rounds); each key is timed with its events and one paint.
Typed typeKeys(QLineEdit* field, QWidget* painted, int keys, const std::function<int()>& rowCount) {
    Typed typed;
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
        typed.micros.push_back(long(timer.nsecsElapsed() / 1000));
        typed.rows.push_back(rowCount());
    }
    return typed;
}

// One text the floor searches: the title or name lower-cased once, and the
// row it shows.
struct FloorText {
    QString lowered;
    QString shown;
};

// The palette's rule over plain texts: the typed text trimmed and
// lower-cased; past one word a row for the suggestion (its text as typed,
// no classifier); the commands whose titles hold it; the items whose names
// hold it, each category adding at most one more once 60 rows are listed.
QStringList floorRows(const QString& typed, const std::vector<FloorText>& commands,
                      const std::vector<std::vector<FloorText>>& categories) {
    QStringList rows;
    const QString trimmed = typed.trimmed();
    const QString needle = trimmed.toLower();
    if (needle.isEmpty()) {
        for (const FloorText& command : commands) rows << command.shown;
        return rows;
    }
    if (trimmed.split(u' ', Qt::SkipEmptyParts).size() > 1) rows << trimmed;
    for (const FloorText& command : commands)
        if (command.lowered.contains(needle)) rows << command.shown;
    for (const auto& items : categories)
        for (const FloorText& item : items) {
            if (!item.lowered.contains(needle)) continue;
            rows << item.shown;
            if (rows.size() > 60) break;
        }
    return rows;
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

    // The floor: the same texts, picked by the same rule, in a bare list.
    std::vector<FloorText> commandTexts;
    for (const auto& command : paletteCommands(registry, *model)) {
        QString title = QString::fromStdString(command.title);
        QString detail = command.detail ? QString::fromStdString(*command.detail) : QString();
        commandTexts.push_back({title.toLower(), title + "  " + detail});
    }
    std::vector<std::vector<FloorText>> itemTexts;
    for (const auto& category : model->cleanup().categories()) {
        auto& texts = itemTexts.emplace_back();
        for (const auto& item : category.items) {
            QString name = QString::fromStdString(item.name);
            texts.push_back({name.toLower(), name + "  " + QString::fromStdString(category.name) + " · " +
                                                 QString::fromStdString(format::bytes(item.bytes))});
        }
    }
    QWidget floor;
    auto* column = new QVBoxLayout(&floor);
    auto* line = new QLineEdit(&floor);
    auto* list = new QListView(&floor);
    QStringListModel floorModel(floorRows({}, commandTexts, itemTexts));
    list->setUniformItemSizes(true);
    list->setModel(&floorModel);
    column->addWidget(line);
    column->addWidget(list);
    QObject::connect(line, &QLineEdit::textChanged, &floorModel, [&](const QString& text) {
        floorModel.setStringList(floorRows(text, commandTexts, itemTexts));
    });
    floor.resize(600, 480);
    floor.show();
    QCoreApplication::processEvents();
    Typed floorKeys = typeKeys(line, &floor, int(kSentence.size()) * 4, [&] { return floorModel.rowCount(); });
    floor.hide();

    CommandPalette palette(context, PaletteMotion::still);
    palette.show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    auto paletteRowCount = [&] { return int(palette.rows().size()); };
    Typed paletteKeys = typeKeys(palette.field(), &palette, int(kSentence.size()) * 4, paletteRowCount);
    const long before = residentKib();
    typeKeys(palette.field(), &palette, kKeys, paletteRowCount);
    const long after = residentKib();

    std::printf("items=%d apps=%d keys=%zu palette_p50_us=%ld palette_p99_us=%ld floor_p50_us=%ld floor_p99_us=%ld "
                "rss_before_kib=%ld rss_after_kib=%ld rows_alike=%s\n",
                kItems, kApps, paletteKeys.micros.size(), percentile(paletteKeys.micros, 0.5),
                percentile(paletteKeys.micros, 0.99), percentile(floorKeys.micros, 0.5),
                percentile(floorKeys.micros, 0.99), before, after, paletteKeys.rows == floorKeys.rows ? "yes" : "no");
    return 0;
}

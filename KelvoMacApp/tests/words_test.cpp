// Every text the app shows on a Linux home, engine texts included, in this
// system's words: no advice about Full Disk Access, Finder, iCloud or a
// startup disk.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "KelvoMacApp/launch/updates.h"
#include "KelvoMacApp/pages/cleanup/junk_inspector.h"
#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/history/register_history.h"
#include "KelvoMacApp/pages/large_files/register_large_files.h"
#include "KelvoMacApp/pages/storage/node_inspector.h"
#include "KelvoMacApp/pages/storage/register_storage.h"
#include "KelvoMacApp/plan/register_plan.h"
#include "KelvoMacApp/settings/settings_views.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/shell/settings_window.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "engine-interface/KelvoEngine/kelvo_engine.h"

namespace kelvo::app {
namespace {

namespace fs = std::filesystem;
using testing::drainEvents;

void file(const fs::path& path, std::size_t bytes, int daysOld = 0) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << std::string(bytes, 'x');
    if (daysOld > 0) {
        auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * daysOld);
        fs::last_write_time(path, when);
    }
}

// A Linux home as a person has it: caches, logs, the Trash, an old
// installer, a project's build folder, a folder Kelvo may not read.
fs::path makeHome(const fs::path& home) {
    fs::remove_all(home);
    file(home / ".cache/browser/blob", 40'000);
    file(home / ".cache/thumbnails/large/a.png", 9'000);
    file(home / ".local/state/app/log/old.log", 5'000, 30);
    file(home / ".local/share/Trash/files/old.txt", 2'000);
    std::ofstream(home / ".local/share/Trash/info/old.txt.trashinfo")
        << "[Trash Info]\nPath=" << (home / "old.txt").string() << "\nDeletionDate=2026-01-01T00:00:00\n";
    file(home / "Downloads/setup.deb", 30'000, 60);
    file(home / "Downloads/tool.AppImage", 20'000, 60);
    file(home / "code/web/package.json", 20);
    file(home / "code/web/node_modules/left-pad/index.js", 8'000);
    file(home / "Videos/film.mkv", 200'000);
    fs::create_directories(home / "Private");
    file(home / "Private/secret.txt", 10);
    ::chmod((home / "Private").c_str(), 0);
    return home;
}

struct RealHomeFixture : testing::WidgetFixture {
    fs::path home = fs::path(std::getenv("HOME")) / "words-home";
    Updates updates{"", nullptr};
    std::unique_ptr<AppModel> realModel;
    std::unique_ptr<AppContext> realContext;

    RealHomeFixture() {
        makeHome(home);
        installAccessibility();
        registerPages(registry);
        registerOverviewViews(registry);
        registerCleanupViews(registry);
        registerStorageViews(registry);
        registerLargeFilesViews(registry);
        registerHistoryViews(registry);
        registerPlanViews(registry);
        registerSettingsViews(registry, updates, home.string());
        EngineOpener opener = [](const std::string& at, const std::string& data)
            -> client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>> {
            auto engine = client::KelvoEngine::create(at, data);
            if (!engine) return std::unexpected(engine.error());
            return std::shared_ptr<client::KelvoEngineProtocol>(std::move(*engine));
        };
        std::string data = std::string(std::getenv("XDG_DATA_HOME")) + "/words-Kelvo";
        realModel = std::make_unique<AppModel>(AppEnvironment{.defaults = defaults, .clock = clock, .probes = probes, .openEngine = opener, .home = home.string(), .dataDir = data});
        realContext = std::make_unique<AppContext>(
            AppContext{*realModel, *theme, *themeSettings, workspace, alerts, clock, registry});
    }
    ~RealHomeFixture() {
        ::chmod((home / "Private").c_str(), 0700);
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
};

// What a person can read or hear of `root`: labels, buttons, tooltips,
// accessible names and descriptions, list rows, menus.
void collect(QWidget& root, QStringList& texts) {
    auto add = [&](const QString& text) {
        if (!text.trimmed().isEmpty()) texts << text;
    };
    add(root.windowTitle());
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root)) continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) add(label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(button->text());
        add(widget->toolTip());
        add(widget->accessibleName());
        add(widget->accessibleDescription());
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget)) {
            add(face->text(QAccessible::Name));
            add(face->text(QAccessible::Description));
            add(face->text(QAccessible::Value));
        }
        if (auto* tool = qobject_cast<QToolButton*>(widget); tool && tool->menu())
            for (QAction* action : tool->menu()->actions()) add(action->text());
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model())
            for (int row = 0; row < view->model()->rowCount(); ++row)
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole),
                                 int(Qt::AccessibleDescriptionRole)})
                    add(view->model()->index(row, 0).data(role).toString());
    }
    for (QMenu* menu : root.findChildren<QMenu*>())
        for (QAction* action : menu->actions()) {
            add(action->text());
            add(action->toolTip());
        }
}

TEST(LinuxWords, NoShownTextNamesMacThingsOnALinuxHome) {
    RealHomeFixture f;
    AppModel& model = *f.realModel;
    RootWindow window(*f.realContext);
    window.resize(1440, 900);
    window.show();
    model.start();
    ASSERT_TRUE(testing::waitUntil([&] { return model.cleanup().cleanupState().isDone(); }, 20000));
    model.storageMap().scanMap(f.home.string());
    ASSERT_TRUE(testing::waitUntil([&] { return model.storageMap().mapState().isDone(); }, 20000));
    drainEvents();

    QStringList texts;
    for (const PageEntry& entry : f.registry.sidebar()) {
        model.setPage(entry.page);
        drainEvents();
        collect(window, texts);
        if (entry.page == Page::system || entry.page == Page::developer)
            for (const auto& category : model.cleanup().categoriesIn(entry.page)) {
                model.inspect(Inspected::category(category.id));
                drainEvents();
                collect(window, texts);
                JunkInspector inspector(*f.realContext);
                inspector.show();
                drainEvents();
                collect(inspector, texts);
            }
    }
    model.setPage(Page::storage);
    NodeInspector nodeInspector(*f.realContext);
    nodeInspector.show();
    for (const auto& node : model.storageMap().mapChildren()) {
        model.inspect(Inspected::node(node.id));
        drainEvents();
        collect(window, texts);
        collect(nodeInspector, texts);
    }
    SettingsWindow settings(*f.realContext);
    settings.show();
    drainEvents();
    collect(settings, texts);

    ASSERT_FALSE(model.cleanup().categories().empty()) << "the fixture home has junk";
    // Where the macOS words were: the engine's Trash text, the unreadable
    // folder's note, the map's empty page, the footer, settings, the disk bar.
    for (const char* expected : {"Already in the Trash. Kelvo never empties it; empty it in Files when you're sure.",
                                 "File access on"}) {
        EXPECT_TRUE(texts.contains(expected)) << expected;
    }
    if (::geteuid() != 0) {  // root reads every folder
        EXPECT_TRUE(texts.contains("Kelvo couldn't read this folder: its permissions keep Kelvo out."));
    }
    EXPECT_TRUE(texts.filter("System disk, ").size() > 0);
    EXPECT_TRUE(texts.contains("System disk")) << "the map's folder menu";
    const QRegularExpression macWords(
        "Finder|Full Disk Access|iCloud|Startup disk|macOS|Keychain|System Settings|\\bMac\\b|[\\x{2318}\\x{2325}\\x{21E7}\\x{21A9}]");
    texts.removeDuplicates();
    for (const QString& text : texts)
        EXPECT_FALSE(macWords.match(text).hasMatch()) << text.toStdString();
}

}  // namespace
}  // namespace kelvo::app

// Every text the app shows on a Linux home, engine texts included, what its
// models are told, and what its harnesses print, in this system's words: no
// advice about Full Disk Access, Finder, iCloud, FileVault or a startup disk.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "KelvoIntent/intent_validator.h"
#include "KelvoIntent/on_device_intent_generator.h"
#include "KelvoIntent/on_device_intent_model.h"
#include "KelvoKit/KelvoPhotos/tests/fake_photo_platform.h"
#include "KelvoMacApp/app/sidekick_commands.h"
#include "KelvoMacApp/launch/updates.h"
#include "KelvoMacApp/model/agents/agent_tool_table.h"
#include "KelvoMacApp/model/agents/security_replies.h"
#include "KelvoMacApp/model/sidekick/sidekick.h"
#include "KelvoMacApp/model/sidekick/sidekick_keys.h"
#include "KelvoMacApp/model/sidekick/sidekick_texts.h"
#include "KelvoMacApp/pages/agents/register_agents.h"
#include "KelvoMacApp/pages/cleanup/junk_inspector.h"
#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/history/register_history.h"
#include "KelvoMacApp/pages/large_files/register_large_files.h"
#include "KelvoMacApp/pages/network/register_network.h"
#include "KelvoMacApp/pages/palette/register_palette.h"
#include "KelvoMacApp/pages/photos/photo_thumbnails.h"
#include "KelvoMacApp/pages/photos/register_photos.h"
#include "KelvoMacApp/pages/security/register_security.h"
#include "KelvoMacApp/pages/storage/node_inspector.h"
#include "KelvoMacApp/pages/storage/register_storage.h"
#include "KelvoMacApp/pages/uninstaller/register_uninstaller.h"
#include "KelvoMacApp/plan/register_plan.h"
#include "KelvoMacApp/settings/settings_views.h"
#include "KelvoMacApp/shell/app_commands.h"
#include "KelvoMacApp/shell/palette_commands.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/shell/settings_window.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/sidekick/register_sidekick.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "KelvoSecurity/code_signature.h"
#include "KelvoSecurity/tests/fake_environment.h"
#include "engine-interface/KelvoEngine/kelvo_engine.h"
#include "platform/desktop/fakes/fake_running_apps.h"
#include "platform/desktop/fakes/manual_timers.h"
#include "platform/fakes/scripted_language_model.h"
#include "platform/secrets/memory_secret_store.h"
#include "platform/wording_table.h"
#include "test-support/scratch_dir.h"

namespace kelvo::app {
namespace {

namespace fs = std::filesystem;
using testing::drainEvents;

// The other system's words and keys. Names from outside the app (a fixture
// app's own name, a path) are not made here and never hold these.
const QRegularExpression& macWords() {
    // Built once, on first use. Matching is case-sensitive and finds parts of a text; the word
    // boundaries around Apple and Mac let "Machine" pass while "your Mac" fails. The last class
    // holds the Command, Option, Shift and Return key signs.
    static const QRegularExpression words(
        "Finder|Full Disk Access|iCloud|[Ss]tartup disk|macOS|Keychain|System Settings|FileVault|Gatekeeper|"
        "XProtect|System Integrity Protection|[Nn]otari[sz]|Xcode|\\bApple\\b|\\bMac\\b|"
        "[\\x{2318}\\x{2325}\\x{21E7}\\x{21A9}]");
    return words;
}

// Texts another branch is mending now, each named by a part of it; drop a
// line once that branch is merged.
// Fails once for every text in `texts` that names the other system's things.
void expectLinuxWords(QStringList texts, const char* where) {
    // Windows are collected again after each click, so one bad label would otherwise be reported
    // many times; the by-value parameter leaves the caller's list as it was. ADD_FAILURE doesn't
    // stop the loop, so one run names all the bad texts.
    texts.removeDuplicates();
    for (const QString& text : texts)
        if (macWords().match(text).hasMatch())
            ADD_FAILURE() << where << ": " << text.toStdString();
}

// Missing parent folders are made on the way. The stream is a temporary that closes at the end of
// its statement, so the write is finished before the time is set back; a later write would make
// the file new again.
void file(const fs::path& path, std::size_t bytes, int daysOld = 0) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << std::string(bytes, 'x');
    if (daysOld > 0) {
        auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * daysOld);
        fs::last_write_time(path, when);
    }
}

// A Linux home as a person has it: caches, logs, the Trash, an old
// installer, a project's build folder, a folder Kelvo may not read, and two
// apps of their own.
fs::path makeHome(const fs::path& home) {
    // Deletes whatever is at `home`, so it must be given a folder of the test's own. Starting
    // empty keeps the leftovers of an earlier run out of the scans.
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
    file(home / "Applications/Notes.AppImage", 30'000);
    file(home / ".config/Notes/settings.json", 200);
    fs::permissions(home / "Applications/Notes.AppImage", fs::perms::owner_all);
    fs::create_directories(home / "Private");
    // Written before the mode drops to 0, after which an ordinary user could no longer create it.
    // Whoever deletes this home has to give the folder its mode back first.
    file(home / "Private/secret.txt", 10);
    ::chmod((home / "Private").c_str(), 0);
    return home;
}

// Doesn't call build(): the inherited `model` and `context` stay null, so tests use `realModel`
// and `realContext`, and scanJunk() and loadHistory() can't be used here. Members are destroyed in
// reverse order, so what the model points at (`running`, `timers`, `photoLibrary`, `keys`) has to
// be declared above it, and `thumbnails`, which uses the model's pool, below.
struct RealHomeFixture : testing::WidgetFixture {
    // A folder under HOME, not HOME itself, because makeHome() wipes what it is given. HOME has to
    // be set: a path can't be made from a null pointer.
    fs::path home = fs::path(std::getenv("HOME")) / "words-home";
    Updates updates{"", nullptr};
    platform::FakeRunningApps running;
    platform::ManualTimers timers;
    kelvo::testing::FakePhotoPlatform photoLibrary;
    platform::MemorySecretStore secrets;
    SidekickKeys keys{secrets};
    std::shared_ptr<security::testing::FakeFacts> facts = std::make_shared<security::testing::FakeFacts>();
    std::unique_ptr<AppModel> realModel;
    std::unique_ptr<AppContext> realContext;
    std::unique_ptr<PhotoThumbnails> thumbnails;

    RealHomeFixture() {
        makeHome(home);
        // A machine whose settings all want a look, so every settings finding shows.
        facts->diskEncryption = security::Protection::off;
        facts->firewall = security::Protection::off;
        facts->securityUpdates = security::Protection::off;
        facts->autologinUser = "guest";
        auto signing = std::make_shared<security::testing::FakeSigningBackend>();
        security::SecurityEnvironment machine =
            security::testing::fakeEnvironment((home / ".machine").string(), facts, signing);
        // One process with a listening socket and an established one, so the network page has both
        // kinds to put into words.
        machine.network.sockets = [] {
            return std::vector<security::ProcessSockets>{
                {.pid = 4242,
                 .command = "notes",
                 .connections = {{.proto = "TCP", .local = "*:8080", .remote = std::nullopt, .state = "LISTEN"},
                                 {.proto = "TCP", .local = "127.0.0.1:5000", .remote = "127.0.0.1:6000",
                                  .state = "ESTABLISHED"}}}};
        };
        // Whatever the pid, the answer is the fixture's own AppImage, so process 4242 belongs to a
        // file in one of the uninstaller's folders. The lambda keeps `this`, so the fixture must
        // outlive the environment.
        machine.processes.executable = [this](std::int32_t) -> std::optional<std::string> {
            return (home / "Applications/Notes.AppImage").string();
        };
        machine.processes.realUid = [](std::int32_t) { return std::optional<std::uint32_t>(1000); };

        installAccessibility();
        // Opens the real engine in place of the fixture's scripted one, because the engine's own
        // texts are checked too. The created engine is moved into a shared pointer to the
        // interface; an error is passed on as it is.
        EngineOpener opener = [](const std::string& at, const std::string& data)
            -> client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>> {
            auto engine = client::KelvoEngine::create(at, data);
            if (!engine) return std::unexpected(engine.error());
            return std::shared_ptr<client::KelvoEngineProtocol>(std::move(*engine));
        };
        std::string data = std::string(std::getenv("XDG_DATA_HOME")) + "/words-Kelvo";
        // The app folders and the places for leftovers lie under the fixture home, so the list
        // doesn't depend on what is installed on the machine running the test.
        UninstallEnvironment uninstall{.appFolders = {(home / "opt").string(), (home / "Applications").string()},
                                       .places = app_leftovers::XdgPlaces::under(home.string()),
                                       .signatures = std::make_shared<security::CodeSignature>(signing),
                                       .running = &running,
                                       .alerts = &alerts,
                                       .timers = &timers};
        // `machine` and `uninstall` are moved in and not to be used after this. The photo library,
        // timers and keys are passed as plain pointers to members that the fixture goes on owning.
        // The host lookup answers localhost without asking a name service.
        realModel = std::make_unique<AppModel>(AppEnvironment{
            .defaults = defaults,
            .clock = clock,
            .probes = probes,
            .openEngine = opener,
            .home = home.string(),
            .dataDir = data,
            .security = std::move(machine),
            .uninstall = std::move(uninstall),
            .photos = PhotosEnvironment{.library = &photoLibrary},
            .lookUpHost = [](const std::string&) { return std::optional<std::string>("localhost"); },
            .timers = &timers,
            .sidekick = SidekickEnvironment{.keys = &keys, .home = home.string()}});
        realContext = std::make_unique<AppContext>(
            AppContext{*realModel, *theme, *themeSettings, workspace, alerts, clock, registry});
        thumbnails = std::make_unique<PhotoThumbnails>(photoLibrary, realModel->pool(), 1.0);

        // Every page, sheet and settings tab the app registers.
        registerPages(registry);
        // The test finds pages through registry.sidebar(), so a page, sheet or settings tab left
        // out here would go unread. Register a new one here as well.
        registerOverviewViews(registry);
        registerCleanupViews(registry);
        registerStorageViews(registry);
        registerLargeFilesViews(registry);
        registerHistoryViews(registry);
        registerSecurityViews(registry);
        registerNetworkViews(registry, timers);
        registerUninstallerViews(registry);
        registerPhotosViews(registry, *thumbnails);
        registerSidekickViews(registry);
        registerPlanViews(registry);
        registerPaletteViews(registry, PaletteMotion::still);
        registerSidekickCommands(registry);
        registerSettingsViews(registry, updates, home.string());
        registerSidekickSettings(registry);
        registerAgentsViews(registry, (home / "opt/Kelvo.app").string());
    }
    ~RealHomeFixture() {
        ::chmod((home / "Private").c_str(), 0700);
        // The mode is restored first, since an ordinary user can't empty an unreadable folder. The
        // error_code overload reports a failure instead of throwing, which in a destructor would
        // end the program.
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
        // Relative to `root`, so what is hidden inside it, such as a page that isn't current, is
        // skipped until the caller brings it up.
        if (!widget->isVisibleTo(&root)) continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) add(label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(button->text());
        add(widget->toolTip());
        add(widget->accessibleName());
        add(widget->accessibleDescription());
        // Asked besides the widget's own properties, since an interface can work its answer out: a
        // button with no accessible name is announced by its text. The pointer is null for a
        // widget that has no interface.
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget)) {
            add(face->text(QAccessible::Name));
            add(face->text(QAccessible::Description));
            add(face->text(QAccessible::Value));
        }
        if (auto* tool = qobject_cast<QToolButton*>(widget); tool && tool->menu())
            for (QAction* action : tool->menu()->actions()) add(action->text());
        // Rows come from the model, so those scrolled out of sight count too. Just column 0 of the
        // top level is read, in the roles for the shown text, the tooltip and the two accessible
        // texts.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model())
            for (int row = 0; row < view->model()->rowCount(); ++row)
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole),
                                 int(Qt::AccessibleDescriptionRole)})
                    add(view->model()->index(row, 0).data(role).toString());
    }
    // No visibility check here: a menu is hidden until opened, and its words have to be read
    // without opening it.
    for (QMenu* menu : root.findChildren<QMenu*>())
        for (QAction* action : menu->actions()) {
            add(action->text());
            add(action->toolTip());
        }
}

// Clicks the first rows of every list on show, as a person looking at each
// would, collecting the window (and its inspector) after each.
void clickThroughLists(QWidget& window, QStringList& texts) {
    // The views are gathered once, before the first click, so a list that a click brings up isn't
    // clicked through itself, though collect() reads its rows.
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(&window) || !view->model()) continue;
        // At most four rows are clicked; the text of the rest still reaches `texts` through the
        // model in collect().
        const int rows = std::min(view->model()->rowCount(), 4);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            // Setting the current index doesn't emit clicked(), so the signal is sent by hand;
            // code that follows the selection and code that waits for a click both respond.
            view->setCurrentIndex(index);
            emit view->clicked(index);
            drainEvents();
            collect(window, texts);
        }
    }
}

TEST(LinuxWords, NoShownTextNamesMacThingsOnALinuxHome) {
    RealHomeFixture f;
    AppModel& model = *f.realModel;
    RootWindow window(*f.realContext);
    window.resize(1440, 900);
    window.show();
    model.start();
    // The junk, map, security and app scans all finish before the first page is collected;
    // otherwise the texts of their results could be missed. No scan call follows start(), so the
    // junk scan waited for here is the one it sets going.
    ASSERT_TRUE(testing::waitUntil([&] { return model.cleanup().cleanupState().isDone(); }, 20000));
    model.storageMap().scanMap(f.home.string());
    ASSERT_TRUE(testing::waitUntil([&] { return model.storageMap().mapState().isDone(); }, 20000));
    model.security().runSecurityCheck();
    ASSERT_TRUE(testing::waitUntil([&] { return model.security().securityState().isDone(); }, 20000));
    model.uninstall().loadApps();
    ASSERT_TRUE(testing::waitUntil([&] { return model.uninstall().appsState().isDone(); }, 20000));
    drainEvents();

    QStringList texts;
    for (const PageEntry& entry : f.registry.sidebar()) {
        model.setPage(entry.page);
        drainEvents();
        collect(window, texts);
        clickThroughLists(window, texts);
        // Clicks stop at the fourth row, so on these two pages each category is also inspected
        // directly, in the window and in an inspector of its own.
        if (entry.page == Page::system || entry.page == Page::developer)
            for (const auto& category : model.cleanup().categoriesIn(entry.page)) {
                model.inspect(Inspected::category(category.id));
                drainEvents();
                collect(window, texts);
                JunkInspector inspector(*f.realContext);
                inspector.show();
                drainEvents();
                collect(inspector, texts);
                if (!category.items.empty()) {
                    model.inspect(Inspected::item(category.id, category.items.front().path));
                    drainEvents();
                    collect(window, texts);
                }
            }
        if (entry.page == Page::security && model.security().securityReport())
            for (const auto& finding : model.security().securityReport()->findings) {
                model.inspect(Inspected::finding(finding.id));
                drainEvents();
                collect(window, texts);
            }
    }
    // The page comes first, as changing it can clear the inspected subject. One NodeInspector
    // serves all the nodes, and drainEvents() lets it take up each new subject before it is read.
    model.setPage(Page::storage);
    NodeInspector nodeInspector(*f.realContext);
    nodeInspector.show();
    for (const auto& node : model.storageMap().mapChildren()) {
        model.inspect(Inspected::node(node.id));
        drainEvents();
        collect(window, texts);
        collect(nodeInspector, texts);
    }

    // The palette, its rows as the table makes them, and the review sheet.
    model.setPaletteShown(true);
    drainEvents();
    collect(window, texts);
    model.setPaletteShown(false);
    // The two empty functions fill the places of actions: rows are read for their words and no
    // command is run.
    f.registry.setCommandTable(appCommands(*f.realContext, [] {}, [] {}));
    for (const PaletteCommand& row : paletteCommands(f.registry, model)) {
        texts << QString::fromStdString(row.title);
        if (row.detail) texts << QString::fromStdString(*row.detail);
    }
    // Categories with another action stay out of the basket, so the review sheet has moves to the
    // Trash to describe.
    for (const auto& category : model.cleanup().categories())
        if (category.action == client::CategoryAction::moveToTrash) model.basket().toggle(category);
    // The model is passed as an argument, not captured: the lambda is gone when this statement
    // ends, while the coroutine may still be suspended in review() and would lose its captures.
    // The wait below is for the plan, not for review() to return.
    [](AppModel& m) -> QCoro::Task<> { co_await m.runner().review(); }(model);
    ASSERT_TRUE(testing::waitUntil([&] { return model.runner().reviewingPlan().has_value(); }, 20000));
    drainEvents();
    for (QDialog* sheet : window.findChildren<QDialog*>()) collect(*sheet, texts);

    // Every settings tab.
    SettingsWindow settings(*f.realContext);
    settings.show();
    drainEvents();
    auto* tabs = settings.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // A tab widget hides the pages that aren't current, so each tab is selected before collecting.
    // Tab titles are drawn by the tab bar with no label widget behind them, hence tabText().
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        drainEvents();
        texts << tabs->tabText(tab);
        collect(settings, texts);
    }

    // The word check at the end would pass on an empty list, so the checks from here on prove that
    // the places that matter were reached.
    ASSERT_FALSE(model.cleanup().categories().empty()) << "the fixture home has junk";
    // Where the macOS words were: the engine's Trash text, the unreadable
    // folder's note, the map's empty page, the footer, settings, the disk bar,
    // the palette, the home folder's apps and the assistant's first chat.
    for (const char* expected : {"Already in the Trash. Kelvo never empties it; empty it in Files when you're sure.",
                                 "File access on", "Map the whole disk",
                                 "Match System uses each theme’s light palette or its dark one, following your "
                                 "desktop’s light or dark style."}) {
        // contains() wants the whole text, so rewording one of these sentences in the app means
        // changing it here too. The filter() calls below look for a part of a text.
        EXPECT_TRUE(texts.contains(expected)) << expected;
    }
    EXPECT_FALSE(texts.filter("In your home folder").isEmpty()) << "the app in ~/Applications";
    if (::geteuid() != 0) {  // root reads every folder
        EXPECT_TRUE(texts.contains("Kelvo couldn't read this folder: its permissions keep Kelvo out."));
    }
    EXPECT_TRUE(texts.filter("System disk, ").size() > 0);
    EXPECT_TRUE(texts.contains("System disk")) << "the map's folder menu";
    EXPECT_FALSE(texts.filter("unavailable on this system").isEmpty()) << "the on-device provider, in settings";
    expectLinuxWords(texts, "shown");
}

// A model repeats what it is told, so what it is told is in this system's
// words too: the agents' instructions and tools, the prompts, the sentences a
// chat gets when a provider can't answer, and the replies' own words.
TEST(LinuxWords, WhatModelsAreToldNamesNoMacThings) {
    QStringList told;
    told << QString::fromStdString(agentInstructions());
    for (const AgentToolRow& row : agentToolRows())
        told << QString::fromStdString(row.title) << QString::fromStdString(row.description)
             << QString::fromStdString(row.inputSchema.text());
    for (security::Area area : security::kAllAreas) told << QString::fromUtf8(areaLabel(area).data(), int(areaLabel(area).size()));
    told << QString::fromStdString(sidekick_texts::systemPrompt())
         << QString::fromStdString(intent::OnDeviceIntentGenerator::instructions());
    // Counts over all that has been added so far: exactly two texts may hold the phrase, so a tool
    // description that used it would fail this as well.
    EXPECT_TRUE(told.filter("a Linux app").size() == 2) << "both prompts say what Kelvo is";

    // Readiness sentences with no on-device model, then with one in each state.
    platform::MemoryDefaults defaults;
    platform::FakeClock clock;
    kelvo::testing::ScratchDir home;
    // Each call makes a new Sidekick, so nothing carries over from one device state to the next. A
    // provider without a problem adds no sentence, and a null `device` stands for a system with no
    // on-device model.
    auto sentences = [&](const platform::SystemLanguageModel* device) {
        Sidekick sidekick(defaults, clock, std::nullopt,
                          SidekickEnvironment{.languageModel = device, .home = home.str()});
        for (SidekickProvider provider : SidekickProvider::allCases())
            if (auto sentence = sidekick.problem(provider)) told << QString::fromStdString(*sentence);
    };
    sentences(nullptr);
    platform::ScriptedLanguageModel device;
    using enum platform::LanguageModelAvailability;
    for (auto state : {notOnThisSystem, deviceNotEligible, appleIntelligenceNotEnabled, modelNotReady, otherReason}) {
        // `device` lives on the stack, so the shared pointer below gets a deleter that does
        // nothing; the default one would try to delete it. Both wordings of a state are gathered,
        // the assistant's sentence and the intent model's own reason.
        device.state = state;
        sentences(&device);
        told << QString::fromStdString(
            intent::OnDeviceIntentModel(std::shared_ptr<const platform::SystemLanguageModel>(&device, [](auto*) {}))
                .unavailableReason()
                .value_or(""));
    }
    for (intent::RefusalKind kind : intent::kAllRefusalKinds)
        told << QString::fromStdString(platform::shown_text(intent::IntentValidator::refusalFor(kind, "").message));
    expectLinuxWords(told, "told");
}

// The harnesses' text beside the app: the tool's text output on the fixture
// home, and the security report's findings on a scripted machine.
QString output(const QString& program, const QStringList& arguments, const fs::path& home) {
    QProcess run;
    // A copy of this process's environment is changed, so the test's own HOME stays as it was.
    // Without the XDG variables, the standard's defaults apply, such as .local/share under the new
    // HOME.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.string()));
    // Everything the tools read or keep stays in the fixture home.
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) environment.remove(variable);
    run.setProcessEnvironment(environment);
    run.start(program, arguments);
    // False when the program can't start as well as when it takes over two minutes. EXPECT,
    // because gtest's ASSERT macros can't be used in a function that returns a value. Error output
    // is joined to the result so its words are checked too.
    EXPECT_TRUE(run.waitForFinished(120000)) << program.toStdString();
    return QString::fromUtf8(run.readAllStandardOutput()) + QString::fromUtf8(run.readAllStandardError());
}

TEST(LinuxWords, HarnessOutputNamesNoMacThings) {
#ifndef KELVO_CLI_PATH
    GTEST_SKIP() << "this build makes no harnesses";
#else
    kelvo::testing::ScratchDir scratch;
    const fs::path home = makeHome(scratch / "home");
    const QString tool = KELVO_CLI_PATH;
    const QString homeText = QString::fromStdString(home.string());
    QStringList printed;
    // The lower limit is 0 because the biggest file makeHome() writes has 200,000 bytes, which a
    // limit of one megabyte would leave out.
    printed << output(tool, {"--help"}, home) << output(tool, {"cleanup", "--projects"}, home)
            << output(tool, {"map", homeText}, home) << output(tool, {"large", homeText, "--min-mb", "0"}, home)
            << output(tool, {"history"}, home);
    kelvo::testing::write_file(scratch / "facts.json",
                               R"({"diskEncryption": "off", "firewall": "off", "securityUpdates": "off",)"
                               R"( "autologinUser": "guest"})");
    printed << output(KELVO_SECURITY_REPORT_PATH,
                      {"--facts", QString::fromStdString((scratch / "facts.json").string()), "--root",
                       QString::fromStdString((scratch / "root").string())},
                      home)
            << output(KELVO_PHOTOS_PATH, {"--help"}, home) << output(KELVO_PHOTOS_PATH, {"report"}, home);
    ::chmod((home / "Private").c_str(), 0700);
    // Tools that print nothing would pass the word check, so this first shows that the fixture
    // home was read. The private folder gets its mode back after the last tool has run, so they
    // all met it unreadable and the scratch folder can still be removed.
    EXPECT_TRUE(printed.join("\n").contains("/Videos")) << "the tool read the fixture home:\n" << printed.join("\n").toStdString();
    QStringList lines;
    // Split into lines so that a failure names the one line at fault and repeated lines are
    // reported once.
    for (const QString& text : printed) lines << text.split('\n');
    expectLinuxWords(lines, "printed");
#endif
}

}  // namespace
}  // namespace kelvo::app

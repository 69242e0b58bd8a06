/*
 * Builds the app from locals of one function and runs it until the event loop ends. A start first
 * offers itself to a running instance, then takes the data folder's lock, and only then makes the
 * desktop services, the theme, the model, the registry of views and the window. The model and the
 * window work on the objects declared before them, and locals end in reverse order, so moving a
 * declaration can leave a pointer to something already gone. Preferences, the keyring look-up and
 * similar late steps follow once the window exists.
 */
#include "KelvoMacApp/app/kelvo_app.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "KelvoMacApp/app/data_folder_lock.h"
#include "KelvoMacApp/app/folder_photo_deletion_journal.h"
#include "KelvoMacApp/app/gui_lateness_trace.h"
#include "KelvoMacApp/app/instance_handover.h"
#include "KelvoMacApp/app/alert_prompter.h"
#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/app/startup_trace.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/machine_probes.h"
#include "engine/journal/journal.h"
#include "KelvoMacApp/launch/after_first_paint.h"
#include "KelvoMacApp/launch/app_folder.h"
#include "KelvoMacApp/launch/finish_launching.h"
#include "KelvoMacApp/launch/info_entry.h"
#include "KelvoMacApp/launch/message_box_move_prompt.h"
#include "KelvoMacApp/launch/updates.h"
#include "KelvoMacApp/pages/agents/application_attention.h"
#include "KelvoMacApp/pages/agents/register_agents.h"
#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/history/register_history.h"
#include "KelvoMacApp/pages/large_files/register_large_files.h"
#include "KelvoMacApp/pages/overview/register_overview.h"
#include "KelvoMacApp/pages/palette/register_palette.h"
#include "KelvoMacApp/pages/security/register_security.h"
#include "KelvoMacApp/pages/photos/photo_thumbnails.h"
#include "KelvoMacApp/pages/photos/register_photos.h"
#include "KelvoMacApp/sidekick/register_sidekick.h"
#include "KelvoMacApp/pages/network/register_network.h"
#include "KelvoMacApp/pages/storage/register_storage.h"
#include "KelvoMacApp/pages/uninstaller/register_uninstaller.h"
#include "KelvoMacApp/plan/register_plan.h"
#include "KelvoMacApp/app/sidekick_commands.h"
#include "KelvoMacApp/model/sidekick/sidekick_keys.h"
#include "platform/secrets/lazy_secret_store.h"
#include "platform/secrets/open_secret_store.h"
#include "KelvoMacApp/settings/settings_views.h"
#include "KelvoMacApp/shell/components/token_style.h"
#include "KelvoMacApp/settings/window_styler.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/theme/theme_settings.h"
#include "KelvoMacApp/theme/theme_store.h"
#include "engine-interface/KelvoEngine/kelvo_engine.h"
#include "platform/app_support.h"
#include "platform/desktop/app_folder_bundle.h"
#include "platform/desktop/qt/desktop_workspace.h"
#include "platform/desktop/qt/message_box_alerts.h"
#include "platform/desktop/qt/portal_appearance.h"
#include "platform/desktop/qt/settings_defaults.h"
#include "platform/desktop/proc_running_apps.h"
#include "platform/desktop/qt/qt_timers.h"
#include "KelvoMacApp/app/uninstall_services.h"
#include "platform/desktop/system_clock.h"
#include "platform/photos/standard_prompter.h"

namespace kelvo::app {

namespace {
// Handed to the model as its way to open an engine; nothing in this function's own caller runs it
// directly. A failed create passes its error on unchanged, and a successful one has its pointer
// moved into a shared pointer to the protocol, so the model sees the interface and not the
// concrete engine.
client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>> openEngine(const std::string& home,
                                                                             const std::string& dataDir) {
    auto engine = client::KelvoEngine::create(home, dataDir);
    if (!engine) return std::unexpected(engine.error());
    return std::shared_ptr<client::KelvoEngineProtocol>(std::move(*engine));
}
// The rules the app folder ships, and the alerts that ask before a quarantine.
MalwareEnvironment malwareEnvironment(platform::Alerts& alerts) {
    platform::AppFolderBundle bundle;
    std::string resources = bundle.resourcesDir();
    // An empty resources folder has to stay empty: adding the suffix to it would give "/rules", a
    // folder at the root of the file system. A resources folder "/opt/x/res" gives
    // "/opt/x/res/rules".
    return {.rulesDir = resources.empty() ? std::string{} : resources + "/rules", .alerts = &alerts};
}

// Whether this start may go on: not when another app runs on the data folder,
// which is said on standard error and, for a plain start, in a message box.
// `held` keeps the lock; without a data folder, or where no lock can be had at
// all, the app runs without one, as it would without a runtime folder.
bool holdDataFolder(const std::optional<std::string>& dataDir, StartKind start, std::optional<DataFolderLock>& held) {
    if (!dataDir) return true;
    auto lock = DataFolderLock::take(*dataDir);
    // The lock moves out to the caller's optional because this local result ends when the function
    // returns.
    if (lock) {
        held.emplace(std::move(*lock));
        return true;
    }
    // Only `unavailable` lets the start go on without a lock. Any other kind of refusal falls
    // through and is reported as another app having the folder open.
    if (lock.error().kind == DataFolderLock::Refusal::Kind::unavailable) {
        std::fprintf(stderr, "Kelvo: running without the data folder's lock: %s\n", lock.error().text.c_str());
        return true;
    }
    const std::string text = "Kelvo is already open on this data folder (" + *dataDir + "). Quit it there, then try again.";
    std::fprintf(stderr, "Kelvo: %s\n", text.c_str());
    // The box blocks until it is dismissed and needs the QApplication that `run` has made by now.
    // A background start skips it, so it ends at once and doesn't wait for a click.
    if (start == StartKind::plain) QMessageBox::information(nullptr, "Kelvo", QString::fromStdString(text));
    return false;
}

}  // namespace

int run(int argc, char** argv) {
    // Started before QApplication is made, so the traced times include Qt's own setup.
    QElapsedTimer launch;
    launch.start();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Kelvo");
    QApplication::setOrganizationName("Kelvo");
    // Covers what can show before the theme exists, such as the message box of a refused data
    // folder. TokenStyle takes its place once the theme store is made.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    installAccessibility();
    // Asked of Qt and not of `argv`, after QApplication has taken out the options it handles
    // itself.
    const StartKind start = InstanceHandover::startKind(QCoreApplication::arguments());
    const auto instanceSocket = InstanceHandover::socketPath(platform::kelvo_data_dir());
    // Having no socket path is not fatal: the start goes on, and both the hand-over here and the
    // listening further down are skipped.
    if (!instanceSocket) {
        std::fprintf(stderr, "Kelvo: not looking for a running Kelvo to hand over to: %s\n", instanceSocket.error().c_str());
    }
    // Must come before the lock. A running instance normally holds that lock, so with the order
    // reversed a second start would end in the refusal message and status 1, where now it hands
    // over and ends with 0.
    if (instanceSocket && InstanceHandover::handOver(*instanceSocket, start)) return 0;
    // Declared ahead of the journal and the model, so the lock is let go only after they are
    // destroyed and no longer use the data folder.
    std::optional<DataFolderLock> dataFolderLock;
    if (!holdDataFolder(platform::kelvo_data_dir(), start, dataFolderLock)) return 1;

    platform::SettingsDefaults defaults;
    platform::SystemClock clock;
    platform::DesktopWorkspace workspace;
    platform::MessageBoxAlerts alerts;
    platform::PortalAppearance desktopAppearance;
    MachineProbes probes;

    ThemeStore theme(defaults);
    // QApplication takes ownership of the style, so nothing here deletes it.
    QApplication::setStyle(new TokenStyle(theme));
    ThemeSettings themeSettings(defaults, theme, desktopAppearance);
    WindowStyler windowStyler(theme);
    themeSettings.start(windowStyler);

    // KELVO_PHOTOS_PROMPT=allow|deny answers deletions without a window, as for kelvo-photos.
    auto photoLibrary = openPhotoLibrary(std::getenv("KELVO_PHOTOS_PROMPT") ? platform::standard_prompter()
                                                                            : alertPrompter(alerts, &application));
    // The person's photo deletions join the history the engine keeps in the data folder.
    std::optional<FolderPhotoDeletionJournal> photoJournal;
    // The journal is made only when the library is the folder kind and a data folder is known.
    // Otherwise the optional stays empty and the model is given a null journal.
    if (auto* folder = dynamic_cast<platform::FolderPhotoPlatform*>(photoLibrary.get()); folder && platform::kelvo_data_dir())
        photoJournal.emplace(*folder, (std::filesystem::path(*platform::kelvo_data_dir()) / kJournalFileName).string());
    platform::ProcRunningApps runningApps;
    platform::QtTimers timers;
    platform::AppFolderBundle bundle;
    // The assistant's API keys: the desktop's keyring, or memory when none
    // answers. Reaching it can start a keyring and wait seconds, so it opens
    // at its first use, on the model's pool, after the window's first paint.
    platform::LazySecretStore secrets([] { return platform::openSecretStore(SidekickKeys::kService); });
    SidekickKeys sidekickKeys(secrets);
    // The environment carries pointers to locals above, among them the photo library, its journal,
    // the timers, the alerts and the sidekick keys, so these must stay declared before the model.
    // `lookForKeysAtStart` is off because the look-up is arranged for after the first paint at the
    // end of this function; doing it during the start would defeat the lazy store.
    AppModel model(AppEnvironment{.defaults = defaults,
                                  .clock = clock,
                                  .probes = probes,
                                  .openEngine = openEngine,
                                  .home = QDir::homePath().toStdString(),
                                  .dataDir = platform::kelvo_data_dir(),
                                  .security = security::liveEnvironment({}),
                                  .uninstall = uninstallEnvironment(QDir::homePath().toStdString(), runningApps, alerts, timers),
                                  .photos = PhotosEnvironment{.library = photoLibrary.get(),
                                                              .forcedStatus = forcedPhotosAccess(),
                                                              .analyze = {},
                                                              .openStore = {},
                                                              .journal = photoJournal ? &*photoJournal : nullptr},
                                  .malware = malwareEnvironment(alerts),
                                  .timers = &timers,
                                  .sidekick = SidekickEnvironment{.keys = &sidekickKeys,
                                                                  .appFolder = appFolder(bundle),
                                                                  .home = QDir::homePath().toStdString(),
                                                                  .lookForKeysAtStart = false}});
    // Borrows the library and the model's pool, so it is declared after both. The photo views
    // registered below borrow it in turn.
    PhotoThumbnails thumbnails(*photoLibrary, model.pool(), PhotoThumbnails::screenScale());
    // No update framework is linked: Debian updates the app through packages.
    Updates updates(appFolder(bundle), nullptr);
    // Filled completely before the window is made from the context, so pages, commands and
    // settings are in place when the window first looks at them.
    Registry registry;
    registerPages(registry);
    registerOverviewViews(registry);
    registerCleanupViews(registry);
    registerStorageViews(registry);
    registerLargeFilesViews(registry);
    registerHistoryViews(registry);
    registerSecurityViews(registry);
    registerNetworkViews(registry, timers);
    registerUninstallerViews(registry);
    registerPhotosViews(registry, thumbnails);
    registerSidekickViews(registry);
    registerPlanViews(registry);
    registerPaletteViews(registry);
    registerSidekickCommands(registry);
    registerSettingsViews(registry, updates, QDir::homePath().toStdString());
    registerSidekickSettings(registry);
    ApplicationAttention attention;
    // The agents get their setup before `model.start()` runs.
    model.agents().setUp(agentServerSetup(appFolder(bundle), attention));
    registerAgentsViews(registry, appFolder(bundle));
    // The version is read from the app folder at each start, not compiled in.
    registry.setAppVersion(readInfoEntry(appFolder(bundle), "CFBundleShortVersionString").text);

    // Commands can keep a reference to the context they are given, as "New Sidekick Chat" does, so
    // this object has to outlive the window and its menus.
    AppContext context{.model = model,
                       .theme = theme,
                       .themeSettings = themeSettings,
                       .workspace = workspace,
                       .alerts = alerts,
                       .clock = clock,
                       .registry = registry};
    RootWindow window(context);
    markThemedWindow(&window);
    // Installed before the window is shown, as a filter added later could miss the first paint,
    // and before the model starts its work.
    if (std::getenv("KELVO_TRACE_STARTUP")) traceStartup(window, model, launch);
    traceGuiLateness(window);
    InstanceHandover handover;
    // Showing alone is not enough for a later start: the window may be open already behind others,
    // so it is also raised and activated. After a background start this is what shows it for the
    // first time.
    auto showWindow = [&window] {
        window.show();
        window.raise();
        window.activateWindow();
    };
    // `showWindow` borrows the window, and `handover` is declared after it, so the listener ends
    // before the window does.
    if (instanceSocket) handover.listen(*instanceSocket, showWindow);
    // A start in the background (the bridge's) leaves the window to a later plain start.
    if (start == StartKind::plain) window.show();
    model.start();
    // Preferences that can't be kept are said once, in the window's usual alert.
    if (defaults.unsaved()) model.reportError(*defaults.unsaved());
    MessageBoxMovePrompt movePrompt;
    finishLaunching(QCoreApplication::arguments(), appFolder(bundle), QDir::homePath().toStdString(), defaults, movePrompt,
                    window);
    // The other half of `lookForKeysAtStart = false`: this look-up is what may first open the
    // keyring, so it is kept until the window is on screen.
    afterFirstPaint(window, [&model] { model.sidekick().lookForKeys(); });
    // The status given on quitting becomes the process's exit status; the locals are torn down
    // after the loop has ended.
    return application.exec();
}

}  // namespace kelvo::app

/*
 * Chooses between the self-test and the offer to move the app, and supplies the folders and
 * actions that the offer works with. The offer itself is only queued here, so it runs after
 * finishLaunching() has returned.
 */
#include "KelvoMacApp/launch/finish_launching.h"

#include <QCoreApplication>

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "KelvoMacApp/launch/after_first_paint.h"
#include "KelvoMacApp/launch/install_location.h"
#include "KelvoMacApp/launch/self_test.h"
#include "platform/freedesktop_trash.h"
#include "platform/open_dir_no_links.h"

namespace kelvo::app {

namespace {
std::expected<void, std::string> trash(const std::string& path) {
    // The copy is moved from its folder as opened now, never through a link.
    const std::filesystem::path item(path);
    // A negative result carries the negated error number: -2 becomes the message for error 2.
    // Otherwise the descriptor is ours and is closed below whether or not the move succeeded.
    const int folder = platform::open_dir_no_links(item.parent_path().string());
    if (folder < 0) return std::unexpected(std::system_category().message(-folder));
    auto moved = platform::move_to_trash_at(folder, item.filename().string(), path);
    ::close(folder);
    if (!moved)
        return std::unexpected(moved.error().os_error ? std::system_category().message(moved.error().os_error)
                                                      : moved.error().message);
    return {};
}
}  // namespace

void finishLaunching(const QStringList& arguments, const std::string& appFolder, const std::string& home,
                     platform::Defaults& defaults, MovePrompt& prompt, QWidget& window) {
    // Returns before the offer is queued, so no modal question can hold up a self-test run.
    if (arguments.contains("-KelvoSelfTest")) {
        scheduleSelfTestAndExit(appFolder + "/Contents/Resources");
        return;
    }
    InstallLocation::Folders folders{.system = "/opt", .user = home + "/Applications"};
    InstallLocation::Actions actions{.trash = trash, .relaunch = relaunchAfterExit, .quit = [] { QCoreApplication::quit(); }};
    // Modal: asked once the window has painted, never in front of a window
    // still being laid out.
    afterFirstPaint(window, [appFolder, &defaults, &prompt, folders, actions] {
        // The path, folders and actions are copies because the caller's arguments may be gone by
        // now; defaults and prompt are still references.
        InstallLocation(appFolder, defaults, folders, prompt, actions).offerMoveIfNeeded();
    });
}

}  // namespace kelvo::app

#include "KelvoMacApp/launch/finish_launching.h"

#include <QCoreApplication>
#include <QTimer>

#include <system_error>

#include "KelvoMacApp/launch/install_location.h"
#include "KelvoMacApp/launch/self_test.h"
#include "platform/freedesktop_trash.h"

namespace kelvo::app {

namespace {
std::expected<void, std::string> trash(const std::string& path) {
    auto moved = platform::move_to_trash(path);
    if (!moved)
        return std::unexpected(moved.error().os_error ? std::system_category().message(moved.error().os_error)
                                                      : moved.error().message);
    return {};
}
}  // namespace

void finishLaunching(const QStringList& arguments, const std::string& appFolder, const std::string& home,
                     platform::Defaults& defaults, MovePrompt& prompt) {
    if (arguments.contains("-KelvoSelfTest")) {
        scheduleSelfTestAndExit(appFolder + "/Contents/Resources");
        return;
    }
    InstallLocation::Folders folders{"/opt", home + "/Applications"};
    InstallLocation::Actions actions{trash, relaunchAfterExit, [] { QCoreApplication::quit(); }};
    // Modal: asked once the window is up and the event loop runs.
    QTimer::singleShot(0, [appFolder, &defaults, &prompt, folders, actions] {
        InstallLocation(appFolder, defaults, folders, prompt, actions).offerMoveIfNeeded();
    });
}

}  // namespace kelvo::app

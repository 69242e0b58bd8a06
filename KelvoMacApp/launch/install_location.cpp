/*
 * Decides whether to offer copying the app into the per-user Applications folder, and carries the
 * move out. offerMoveIfNeeded asks the prompt only when offerDue agrees, stores a refusal, then
 * lets move clear the target and copy; the relaunch and quit actions run only after a copy that
 * succeeded. Trailing slashes are removed first, because the app's name and its ".app" ending are
 * both read from the last path component.
 */
#include "KelvoMacApp/launch/install_location.h"

#include <QProcess>

#include <filesystem>
#include <system_error>

#include "KelvoMacApp/launch/info_entry.h"

namespace kelvo::app {

namespace fs = std::filesystem;

namespace {
fs::path withoutTrailingSlash(fs::path path) {
    // "/a/Kelvo.app/" has an empty last component; its parent path is "/a/Kelvo.app".
    if (path.filename().empty()) path = path.parent_path();
    return path;
}

bool inside(const std::string& resolved, const std::string& folder) {
    if (folder.empty()) return false;
    // The closing slash makes the match end at a whole component: with "/opt", "/opt/Kelvo.app" is
    // inside but "/optional/Kelvo.app" is not.
    std::string prefix = withoutTrailingSlash(folder).string() + "/";
    return resolved.starts_with(prefix);
}
}  // namespace

InstallLocation::InstallLocation(std::string appFolder, platform::Defaults& defaults, Folders folders,
                                 MovePrompt& prompt, Actions actions)
    : appFolder_(withoutTrailingSlash(appFolder).string()),
      defaults_(defaults),
      folders_(std::move(folders)),
      prompt_(prompt),
      actions_(std::move(actions)) {}

std::string InstallLocation::destination() const {
    return (withoutTrailingSlash(folders_.user) / fs::path(appFolder_).filename()).string();
}

bool InstallLocation::offerDue() const {
    if (fs::path(appFolder_).extension() != ".app") return false;
    InfoEntry release = readInfoEntry(appFolder_, kReleaseKey);
    if (release.kind != InfoEntry::Kind::boolean || !release.flag) return false;
    if (defaults_.string(kDeclinedKey).value_or("false") == "true") return false;
    std::error_code error;
    fs::path resolved = fs::canonical(appFolder_, error);
    // If the links can't be resolved, the path as given is compared instead.
    std::string path = error ? appFolder_ : resolved.string();
    return !inside(path, folders_.system) && !inside(path, folders_.user);
}

void InstallLocation::offerMoveIfNeeded() {
    if (!offerDue()) return;
    MoveAnswer answer = prompt_.offer();
    // Stored before the answer is acted on, so the tick also holds when the move is chosen and
    // then fails.
    if (answer.dontAskAgain) defaults_.setString(kDeclinedKey, "true");
    if (!answer.move) return;
    if (auto moved = move(); !moved) {
        prompt_.failed(moved.error());
        return;
    }
    actions_.relaunch(destination());
    actions_.quit();
}

std::expected<void, std::string> InstallLocation::move() const {
    std::string target = destination();
    std::error_code error;
    // symlink_status doesn't follow links, so even a dangling link at the target is trashed before
    // the copy.
    if (fs::exists(fs::symlink_status(target, error)))
        if (auto trashed = actions_.trash(target); !trashed) return trashed;
    fs::create_directories(fs::path(target).parent_path(), error);
    if (error) return std::unexpected(error.message());
    fs::copy(appFolder_, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) return std::unexpected(error.message());
    return {};
}

void relaunchAfterExit(const std::string& appFolder) {
    // A failure to start the shell is ignored: the app quits all the same.
    QProcess::startDetached("/bin/sh", {"-c", R"(sleep 1; exec "$0")", QString::fromStdString(appFolder + "/Contents/MacOS/Kelvo")});
}

}  // namespace kelvo::app

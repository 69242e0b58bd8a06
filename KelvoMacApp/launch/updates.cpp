/*
 * Creates the update controller only when the app folder's entries allow it; otherwise controller_
 * stays null and canCheck_ false.
 */
#include "KelvoMacApp/launch/updates.h"

#include <filesystem>

#include "KelvoMacApp/launch/info_entry.h"

namespace kelvo::app {

bool Updates::configured(const std::string& appFolder) {
    std::filesystem::path folder(appFolder);
    // Without this, "Kelvo.app/" would have no extension and be refused.
    if (folder.filename().empty()) folder = folder.parent_path();
    if (folder.extension() != ".app") return false;
    InfoEntry key = readInfoEntry(appFolder, kPublicKeyKey);
    if (key.kind != InfoEntry::Kind::string || key.text.empty()) return false;
    return readInfoEntry(appFolder, kFeedKey).kind == InfoEntry::Kind::string;
}

Updates::Updates(const std::string& appFolder, const ControllerFactory& framework) {
    if (!framework || !configured(appFolder)) return;
    controller_ = framework();
    // The factory itself may return null, which leaves checking off.
    if (controller_) canCheck_ = controller_->canCheckForUpdates();
}

}  // namespace kelvo::app

/*
 * Derives both folders from the executable's path, which is fixed at construction:
 * /x/Contents/MacOS/app gives /x/Contents/MacOS and /x/Contents/Resources.
 */
#include "platform/desktop/app_folder_bundle.h"

#include <filesystem>
#include <system_error>

namespace kelvo::platform {

AppFolderBundle::AppFolderBundle(std::string executable) : executable_(std::move(executable)) {
    if (executable_.empty()) {
        std::error_code error;
        // With the error_code overload a failed read yields an empty path instead of throwing.
        executable_ = std::filesystem::read_symlink("/proc/self/exe", error).string();
    }
}

std::string AppFolderBundle::executableDir() const {
    return std::filesystem::path(executable_).parent_path().string();
}

std::string AppFolderBundle::resourcesDir() const {
    return (std::filesystem::path(executable_).parent_path().parent_path() / "Resources").string();
}

}  // namespace kelvo::platform

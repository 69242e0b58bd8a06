#include "KelvoMacApp/launch/app_folder.h"

#include <filesystem>

namespace kelvo::app {

std::string appFolder(const platform::Bundle& bundle) {
    // Contents/MacOS -> Contents -> the app folder.
    return std::filesystem::path(bundle.executableDir()).lexically_normal().parent_path().parent_path().string();
}

}  // namespace kelvo::app

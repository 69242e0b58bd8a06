/*
 * Finds AppImages by listing each folder, parsing every file name, and only then checking the file
 * on disk. Parsing works on the name alone, so appImageNamed can return an app for a file that
 * does not exist; installedAppImages adds the check.
 */
#include "KelvoMacCore/app_images.h"

#include <sys/stat.h>

#include <array>

#include "KelvoMacCore/file_system.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::app_leftovers {

namespace {

constexpr std::string_view kEnding = ".appimage";
constexpr std::array<std::string_view, 8> kArchitectures = {
    "x86_64", "amd64", "aarch64", "arm64", "armhf", "armv7l", "i386", "i686",
};

bool isArchitecture(std::string_view part) {
    for (std::string_view arch : kArchitectures) {
        if (maccore::lowercased(part) == arch) return true;
    }
    return false;
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    // Follows symbolic links, so a link to an executable file counts; an execute bit for owner,
    // group or others is enough.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

}  // namespace

std::optional<InstalledApp> appImageNamed(const std::string& folder, const std::string& fileName) {
    // Also guarantees that the subtractions below cannot wrap and that the stem is not empty.
    if (fileName.size() <= kEnding.size() || fileName.starts_with('.')) return std::nullopt;
    if (maccore::lowercased(fileName.substr(fileName.size() - kEnding.size())) != kEnding) return std::nullopt;
    std::string stem = fileName.substr(0, fileName.size() - kEnding.size());

    InstalledApp app;
    app.path = folder.ends_with('/') ? folder + fileName : folder + "/" + fileName;
    // The architecture goes first because it follows the version: "Tool-1.0-x86_64" becomes
    // "Tool-1.0", which then splits into "Tool" and "1.0".
    if (const auto dash = stem.rfind('-'); dash != std::string::npos && dash > 0 && isArchitecture(stem.substr(dash + 1))) {
        stem.resize(dash);
    }
    // Requiring a digit keeps "My-Tool" whole, and a dash at position 0 is never split on, so the
    // name cannot become empty.
    if (const auto dash = stem.rfind('-');
        dash != std::string::npos && dash > 0 && dash + 1 < stem.size() && std::isdigit(static_cast<unsigned char>(stem[dash + 1]))) {
        app.version = stem.substr(dash + 1);
        stem.resize(dash);
    }
    app.name = std::move(stem);
    return app;
}

std::vector<InstalledApp> installedAppImages(const std::vector<std::string>& folders) {
    std::vector<InstalledApp> apps;
    for (const std::string& folder : folders) {
        for (const std::string& entry : maccore::listNames(folder)) {
            auto app = appImageNamed(folder, entry);
            if (app && isExecutableFile(app->path)) apps.push_back(std::move(*app));
        }
    }
    return apps;
}

}  // namespace kelvo::app_leftovers

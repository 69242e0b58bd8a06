/*
 * Dates an app's use in two independent ways. One asks a replaceable source about the bundle path;
 * the other builds the paths an identifier would own under the home and XDG folders and keeps the
 * newest modification date found there.
 */
#include "KelvoMacCore/app_activity.h"

#include <array>

#include "KelvoMacCore/bundle_identifier.h"
#include "KelvoMacCore/library_layout.h"

namespace kelvo::app_leftovers {

std::optional<maccore::Date> lastOpened(const std::string& appPath, const LastUsedSource& source) {
    // An empty source counts as having no record, and is never called.
    if (!source) return std::nullopt;
    return source(appPath);
}

std::optional<maccore::Date> lastActivity(const std::optional<std::string>& bundleID, std::string_view home) {
    return lastActivity(bundleID, home, XdgPlaces::under(home));
}

std::optional<maccore::Date> lastActivity(const std::optional<std::string>& bundleID, std::string_view home,
                                          const XdgPlaces& places) {
    using namespace maccore::library_layout;
    // Checked before any path is built, since an identifier such as ".." would date a folder that
    // is not the app's.
    if (!bundleID || !maccore::isUsableInPaths(*bundleID)) return std::nullopt;
    const std::string library = std::string(home) + "/" + kLibrary;
    const std::string& id = *bundleID;
    const std::array<std::string, 8> candidates = {
        library + "/" + kPreferences + "/" + id + kPlistEnding,
        library + "/" + kSavedApplicationState + "/" + id + kSavedStateEnding,
        library + "/" + kCaches + "/" + id,
        library + "/" + kHTTPStorages + "/" + id,
        library + "/" + kApplicationSupport + "/" + id,
        places.configHome + "/" + id,
        places.cacheHome + "/" + id,
        places.dataHome + "/" + id,
    };
    std::optional<maccore::Date> latest;
    for (const std::string& candidate : candidates) {
        const auto modified = maccore::modificationDate(candidate);
        // Missing entries are skipped, and the first date found is taken whatever it is; later
        // ones must be strictly newer.
        if (modified && (!latest || *modified > *latest)) latest = modified;
    }
    return latest;
}

}  // namespace kelvo::app_leftovers

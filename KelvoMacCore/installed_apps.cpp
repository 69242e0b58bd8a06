/*
 * Two walks over application folders share one folder listing and one name test. appBundles builds
 * a sorted list of the bundles directly in each folder, and installedApps then completes each
 * entry from its property list. installedBundleIDs instead descends into helper folders and
 * gathers only identifiers into a set. Nothing is kept between calls, so each one reads the disk
 * again.
 */
#include "KelvoMacCore/installed_apps.h"

#include <algorithm>
#include <array>

#include "KelvoMacCore/file_system.h"
#include "KelvoMacCore/info_plist.h"
#include "KelvoMacCore/localized_order.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::app_leftovers {

namespace {

constexpr std::string_view kAppExtension = ".app";

// Bundle-relative folders that hold an app's own helper apps.
constexpr std::array<std::string_view, 5> kHelperFolders = {
    "Contents/Library/LoginItems", "Contents/Helpers", "Contents/Frameworks",
    "Contents/Library/Helpers",    "Contents/MacOS",
};
// Helpers are searched in bundles at these depths only: an app's helpers
// (depth 1) and theirs (depth 2) are found, nothing deeper.
constexpr int kDeepestSearchedDepth = 1;

bool isAppName(std::string_view name) { return name.ends_with(kAppExtension); }

// `folder` joined with `name` as one more path component, with one "/"
// between them however `folder` ends. An empty folder or root stands for the
// file system's root, so it gives "/" + `name`.
std::string joinComponent(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.ends_with('/')) path += '/';
    path += name;
    return path;
}

// Records this bundle, then recurses into its helper folders. A bundle without an identifier is
// still searched, so its helpers are found. An app at depth 0 and its helper at depth 1 are both
// searched; a helper of that helper is visited at depth 2, where its identifier is read and the
// walk stops.
void visitBundle(const std::string& bundle, int depth, std::set<std::string>& identifiers) {
    if (const auto info = maccore::readBundleInfo(bundle); info.bundleID) {
        // Lower-cased here, so a caller must lower-case an identifier before looking it up in the
        // set.
        identifiers.insert(maccore::lowercased(*info.bundleID));
    }
    if (depth > kDeepestSearchedDepth) return;
    for (std::string_view helperFolder : kHelperFolders) {
        const std::string folder = joinComponent(bundle, helperFolder);
        for (const std::string& entry : maccore::listNames(folder)) {
            if (isAppName(entry)) visitBundle(joinComponent(folder, entry), depth + 1, identifiers);
        }
    }
}

}  // namespace

// A root of "/mnt" or "/mnt/" gives "/mnt/opt", and an empty one gives "/opt".
std::vector<std::string> appFolders(std::string_view home, std::string_view root) {
    return {joinComponent(root, "opt"), joinComponent(home, "Applications")};
}

std::vector<std::string> systemAppFolders(std::string_view root) {
    return {joinComponent(root, "System/Applications"), joinComponent(root, "System/Applications/Utilities")};
}

std::vector<InstalledApp> appBundles(const std::vector<std::string>& folders) {
    std::vector<InstalledApp> apps;
    for (const std::string& folder : folders) {
        for (const std::string& entry : maccore::listNames(folder)) {
            if (!isAppName(entry)) continue;
            InstalledApp app;
            app.path = joinComponent(folder, entry);
            // isAppName has passed, so the name is at least as long as the extension and the
            // subtraction cannot wrap.
            app.name = entry.substr(0, entry.size() - kAppExtension.size());
            apps.push_back(std::move(app));
        }
    }
    const maccore::LocalizedCaseInsensitiveOrder order;
    // The stable sort is what keeps folder order, then listing order, for names that compare
    // equal.
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const InstalledApp& a, const InstalledApp& b) { return order(a.name, b.name); });
    return apps;
}

void readBundleInfo(InstalledApp& app) {
    maccore::BundleInfo info = maccore::readBundleInfo(app.path);
    app.bundleID = std::move(info.bundleID);
    app.version = std::move(info.version);
}

std::vector<InstalledApp> installedApps(const std::vector<std::string>& folders) {
    std::vector<InstalledApp> apps = appBundles(folders);
    // Filling in after the sort is fine because the order depends on the names alone.
    for (InstalledApp& app : apps) readBundleInfo(app);
    return apps;
}

std::set<std::string> installedBundleIDs(const std::vector<std::string>& folders,
                                         const std::vector<std::string>& systemFolders) {
    std::set<std::string> identifiers;
    auto searchFolder = [&](const std::string& folder) {
        for (const std::string& entry : maccore::listNames(folder)) {
            // Apps directly in a folder start at depth 0; the shared set merges identifiers met
            // more than once.
            if (isAppName(entry)) visitBundle(joinComponent(folder, entry), 0, identifiers);
        }
    };
    std::for_each(folders.begin(), folders.end(), searchFolder);
    std::for_each(systemFolders.begin(), systemFolders.end(), searchFolder);
    return identifiers;
}

}  // namespace kelvo::app_leftovers

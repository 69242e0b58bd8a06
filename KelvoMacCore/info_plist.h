#pragma once
// The two values the Mac core reads from an app bundle's information property
// list, which may be stored as XML or in the binary form.

#include <optional>
#include <string>

namespace kelvo::maccore {

struct BundleInfo {
    std::optional<std::string> bundleID;  // "CFBundleIdentifier", exactly as written
    std::optional<std::string> version;   // "CFBundleShortVersionString"

    bool operator==(const BundleInfo&) const = default;
};

// Reads `bundlePath` + "/Contents/Info.plist". A missing or unreadable list,
// one that is not a dictionary, and values that are not text all leave the
// fields empty.
BundleInfo readBundleInfo(const std::string& bundlePath);

}  // namespace kelvo::maccore

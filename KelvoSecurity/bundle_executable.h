#pragma once
// The main executable of an app bundle.

#include <optional>
#include <string>

namespace kelvo::security {

// `bundle`/Contents/MacOS/ followed by the Info.plist's "CFBundleExecutable";
// none when the list or the value is missing.
std::optional<std::string> bundleExecutable(const std::string& bundle);

}  // namespace kelvo::security

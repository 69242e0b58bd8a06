#pragma once
// Where the date an app was last opened comes from. On the original platform a
// metadata store records it; this system has no such store, so the default
// source knows no date and callers fall back to the app's last activity.
// Tests and other platforms pass their own source.

#include <functional>
#include <optional>
#include <string>

#include "KelvoMacCore/file_system.h"

namespace kelvo {

// Takes an app bundle's path; returns when the app was last used, if known.
using LastUsedSource = std::function<std::optional<maccore::Date>(const std::string& appPath)>;

// The platform's source: there is no metadata store to ask, so it knows none.
std::optional<maccore::Date> metadataLastUsed(const std::string& appPath);

}  // namespace kelvo

#pragma once
// AppImages: a Linux app shipped as one executable file, kept directly in an
// app folder ("Tool-1.0-x86_64.AppImage"). Listed beside the bundles, with
// name and version read from the file name and no bundle identifier. Only
// reads; nothing fails.

#include <string>
#include <vector>

#include "KelvoMacCore/installed_app.h"

namespace kelvo::app_leftovers {

// The name and version a file name gives: the ".AppImage" ending (any letter
// case) and a trailing architecture part dropped, then a last "-" part that
// starts with a digit is the version. None when `fileName` is no AppImage.
std::optional<InstalledApp> appImageNamed(const std::string& folder, const std::string& fileName);

// The executable regular AppImage files directly in each folder, in folder
// then file-name order.
std::vector<InstalledApp> installedAppImages(const std::vector<std::string>& folders);

}  // namespace kelvo::app_leftovers

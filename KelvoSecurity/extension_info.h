#pragma once
// One browser extension as its files describe it.

#include <string>
#include <vector>

namespace kelvo::security {

struct ExtensionInfo {
    std::string browser;  // "Chrome", "Brave", "Edge", "Vivaldi", "Chromium" or "Firefox"
    std::string id;
    std::string name;
    std::string version;  // "?" when none is declared
    std::vector<std::string> permissions;
    std::string path;  // the version folder (Chromium) or the package (Firefox)

    bool operator==(const ExtensionInfo&) const = default;
};

}  // namespace kelvo::security

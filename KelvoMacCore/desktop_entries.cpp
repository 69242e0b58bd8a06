/*
 * Collects desktop entries by listing the "applications" folders, the user's first, and scanning
 * each matching file for its name. Entries are not merged, so an identifier present in two folders
 * appears twice, and a file without a readable name still contributes its identifier.
 */
#include "KelvoMacCore/desktop_entries.h"

#include <sstream>

#include "KelvoMacCore/file_system.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::app_leftovers {

namespace {

constexpr std::string_view kEnding = ".desktop";
// Desktop entries are a few kilobytes; anything far larger is not one.
constexpr std::size_t kLargestEntry = 1 << 20;

std::optional<std::string> entryName(const std::string& path) {
    const auto text = maccore::readWholeFile(path, kLargestEntry);
    if (!text) return std::nullopt;
    std::istringstream lines(*text);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(lines, line)) {
        // Files with CRLF line ends would otherwise fail the exact group comparison below.
        if (line.ends_with('\r')) line.pop_back();
        if (line.starts_with('[')) {
            // Any other group header switches this off, so a "Name=" in a later group is not taken
            // for the program's.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // The "=" belongs to the match, so translated keys such as "Name[de]=" are passed over.
        if (inMainGroup && line.starts_with("Name=")) return line.substr(5);
    }
    return std::nullopt;
}

void addFolder(const std::string& folder, std::vector<DesktopEntry>& entries) {
    for (const std::string& file : maccore::listNames(folder)) {
        if (!file.ends_with(kEnding) || file.size() == kEnding.size()) continue;
        entries.push_back({maccore::lowercased(file.substr(0, file.size() - kEnding.size())),
                           entryName(folder + "/" + file)});
    }
}

}  // namespace

std::vector<DesktopEntry> desktopEntries(const XdgPlaces& places) {
    std::vector<DesktopEntry> entries;
    addFolder(places.dataHome + "/applications", entries);
    for (const std::string& dir : places.dataDirs) addFolder(dir + "/applications", entries);
    return entries;
}

}  // namespace kelvo::app_leftovers

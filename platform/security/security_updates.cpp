/*
 * Scans APT's configuration files line by line for one setting, and says yes only when the value
 * found last is neither empty nor "0" and the unattended-upgrade program is executable under the
 * same root.
 */
#include "platform/security/security_updates.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "platform/security/ini_file.h"

namespace kelvo::platform {

std::optional<bool> security_updates_automatic(const std::string& root) {
    std::string folder = root + "/etc/apt/apt.conf.d";
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(folder.c_str(), R_OK | X_OK) != 0)
        return std::nullopt;
    bool installed = ::access((root + "/usr/bin/unattended-upgrade").c_str(), X_OK) == 0;
    // APT reads its fragments in name order; the last setting wins.
    static const std::regex setting(R"re(^\s*APT::Periodic::Unattended-Upgrade\s+"([^"]*)"\s*;)re");
    // Stands when no file sets the option: the answer is then false, not nullopt.
    std::string value = "0";
    std::vector<std::string> files{root + "/etc/apt/apt.conf"};
    for (const std::string& name : names_with_suffix(folder, "")) files.push_back(folder + "/" + name);
    for (const std::string& file : files) {
        // A file that cannot be opened gives no lines and leaves the value as it was.
        std::ifstream in(file);
        std::string line;
        std::smatch match;
        while (std::getline(in, line))
            if (std::regex_search(line, match, setting)) value = match[1];
    }
    return installed && !value.empty() && value != "0";
}

}  // namespace kelvo::platform

#include "platform/security/ini_file.h"

#include <dirent.h>

#include <algorithm>

#include "engine/fs/file_io.h"

namespace kelvo::platform {

namespace {

std::string trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

std::optional<std::vector<IniValue>> read_ini_file(const std::string& path) {
    auto contents = read_whole_file(path, kMaxIniFileBytes);
    if (!contents) return std::nullopt;
    std::vector<IniValue> values;
    std::string section;
    std::string_view rest = *contents;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        std::string text = trim(line);
        if (text.empty() || text.front() == '#' || text.front() == ';') continue;
        if (text.front() == '[' && text.back() == ']') {
            section = text.substr(1, text.size() - 2);
            continue;
        }
        std::size_t eq = text.find('=');
        if (eq == std::string::npos) continue;
        values.push_back({section, trim(std::string_view(text).substr(0, eq)), trim(std::string_view(text).substr(eq + 1))});
    }
    return values;
}

std::optional<std::string> last_ini_value(const std::vector<IniValue>& values, std::string_view section,
                                          std::string_view key) {
    std::optional<std::string> found;
    for (const IniValue& v : values)
        if (v.section == section && v.key == key) found = v.value;
    return found;
}

std::vector<std::string> names_with_suffix(const std::string& folder, std::string_view suffix) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name.size() > suffix.size() && name.ends_with(suffix)) names.emplace_back(name);
    }
    ::closedir(dir);
    std::ranges::sort(names);
    return names;
}

}  // namespace kelvo::platform

/*
 * Reads "key=value" files into a flat list in which each value carries its section's name. Both
 * readers hand single lines to take_line(), which also keeps the current section from one line to
 * the next. One reader loads a whole file of limited size; the other goes block by block through a
 * file of any size and stops once it has kept or read enough. last_ini_value() then searches the
 * resulting list.
 */
#include "platform/security/ini_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/fs/file_io.h"
#include "engine/fs/unique_fd.h"

namespace kelvo::platform {

namespace {

std::string trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Takes one line into `values`, or into `section` when it names one; returns
// the bytes it kept.
std::size_t take_line(std::string_view line, std::string& section, std::vector<IniValue>& values) {
    std::string text = trim(line);
    if (text.empty() || text.front() == '#' || text.front() == ';') return 0;
    // A lone "[" fails the second test, so the text has at least two characters here and size() -
    // 2 cannot wrap. "[]" sets an empty section name.
    if (text.front() == '[' && text.back() == ']') {
        section = text.substr(1, text.size() - 2);
        return 0;
    }
    std::size_t eq = text.find('=');
    if (eq == std::string::npos) return 0;
    // Only the first "=" separates: "Exec=env A=b" gives the key "Exec" and the value "env A=b".
    values.push_back({section, trim(std::string_view(text).substr(0, eq)), trim(std::string_view(text).substr(eq + 1))});
    // The section counts for each value because each one stores its own copy of the name; a long
    // name over many short lines would otherwise escape the limit.
    return section.size() + text.size();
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
        take_line(rest.substr(0, end), section, values);
        // The last line may lack a newline; taking all that is left then ends the loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return values;
}

std::optional<IniStart> read_ini_file_start(const std::string& path) {
    // O_NONBLOCK lets the opening of a FIFO return at once, and the type is then checked on the
    // open descriptor, so the file examined is the one read.
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st{};
    if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    IniStart start;
    std::string section;
    std::string line;
    bool overlong = false;  // the line being read is past kMaxIniFileBytes and is dropped
    std::size_t kept = 0;
    std::size_t read_so_far = 0;
    std::string block(64 * 1024, '\0');
    const auto finish_line = [&] {
        if (!overlong) kept += take_line(line, section, start.values);
        line.clear();
        overlong = false;
    };
    for (;;) {
        const ssize_t n = ::read(file.get(), block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        read_so_far += static_cast<std::size_t>(n);
        std::string_view rest(block.data(), static_cast<std::size_t>(n));
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view piece = rest.substr(0, end);
            if (!overlong) line.append(piece);
            // Dropping the text as soon as it passes the limit bounds the memory a file without
            // newlines can take. The rest of that line is skipped until finish_line() resets the
            // flag.
            if (line.size() > kMaxIniFileBytes) {
                line.clear();
                overlong = true;
            }
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
            finish_line();
        }
        // Checked once a block, after its whole lines are taken. A line still unfinished is left
        // out, so no value is cut in half.
        if (kept > kMaxIniFileBytes || read_so_far >= kMaxIniReadBytes) {
            start.cut = true;
            return start;
        }
    }
    // The last line may have no newline after it; when it had one, `line` is empty and adds
    // nothing.
    finish_line();
    return start;
}

std::optional<std::string> last_ini_value(const std::vector<IniValue>& values, std::string_view section,
                                          std::string_view key) {
    std::optional<std::string> found;
    // The search runs to the end so that a later occurrence replaces an earlier one.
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
        // A name that is nothing but the suffix, such as ".service", is left out.
        if (name.size() > suffix.size() && name.ends_with(suffix)) names.emplace_back(name);
    }
    ::closedir(dir);
    std::ranges::sort(names);
    return names;
}

}  // namespace kelvo::platform

#include "engine/fs/readable_lines.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

#include "engine/base/utf8.h"
#include "engine/fs/unique_fd.h"

namespace kelvo {

std::vector<std::string> readable_lines(const std::string& path) {
    std::vector<std::string> lines;
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return lines;

    std::string pending;  // bytes of the line not yet ended
    char buffer[8192];
    bool at_end = false;
    while (!at_end) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lines;  // the line being read is cut: it and the rest are not read
        // Only the bytes just read can hold a new line feed: searching the
        // whole pending line again would make a long line quadratic.
        std::size_t search_from = pending.size();
        if (n == 0) {
            at_end = true;
            if (pending.empty()) break;
            pending += '\n';  // the last line, ended by the end of the file
        } else {
            pending.append(buffer, static_cast<std::size_t>(n));
        }
        std::size_t start = 0;
        for (std::size_t newline; (newline = pending.find('\n', search_from)) != std::string::npos;
             start = search_from = newline + 1) {
            std::string_view line(pending.data() + start, newline - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (!utf8::is_valid(line)) return lines;
            lines.emplace_back(line);
        }
        pending.erase(0, start);
    }
    return lines;
}

}  // namespace kelvo

#include "platform/security/ss_traffic.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

namespace kelvo::platform {

namespace {

struct Traffic {
    std::string name;
    std::uint64_t in = 0, out = 0;
};

std::optional<std::uint64_t> counter(std::string_view line, std::string_view key) {
    std::size_t at = 0;
    while ((at = line.find(key, at)) != std::string_view::npos) {
        // Whole word: "bytes_sent:" must not match inside another field name.
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') {
            std::uint64_t value = 0;
            const char* begin = line.data() + at + key.size();
            auto [end, ec] = std::from_chars(begin, line.data() + line.size(), value);
            if (ec == std::errc()) return value;
        }
        at += key.size();
    }
    return std::nullopt;
}

// The first process of `users:(("name",pid=N,fd=M),...)`: a socket shared by
// several processes counts once.
std::optional<std::pair<std::string, int>> first_user(std::string_view line) {
    std::size_t users = line.find("users:((\"");
    if (users == std::string_view::npos) return std::nullopt;
    std::size_t nameStart = users + 9;
    std::size_t nameEnd = line.find("\",pid=", nameStart);
    if (nameEnd == std::string_view::npos) return std::nullopt;
    int pid = 0;
    const char* begin = line.data() + nameEnd + 6;
    auto [end, ec] = std::from_chars(begin, line.data() + line.size(), pid);
    if (ec != std::errc() || pid <= 0) return std::nullopt;
    return std::pair{std::string(line.substr(nameStart, nameEnd - nameStart)), pid};
}

}  // namespace

std::string nettop_lines_from_ss(std::string_view ss_output) {
    std::map<int, Traffic> perPid;
    std::optional<std::pair<std::string, int>> owner;
    std::size_t start = 0;
    while (start < ss_output.size()) {
        std::size_t end = ss_output.find('\n', start);
        if (end == std::string_view::npos) end = ss_output.size();
        std::string_view line = ss_output.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (line.front() != ' ' && line.front() != '\t') {
            // A socket line; its details follow on an indented line.
            owner = first_user(line);
            continue;
        }
        if (!owner) continue;
        Traffic& t = perPid[owner->second];
        t.name = owner->first;
        t.in += counter(line, "bytes_received:").value_or(0);
        t.out += counter(line, "bytes_sent:").value_or(counter(line, "bytes_acked:").value_or(0));
        owner.reset();
    }
    std::string out = "time,bytes_in,bytes_out\n";
    for (const auto& [pid, t] : perPid)
        out += t.name + "." + std::to_string(pid) + "," + std::to_string(t.in) + "," + std::to_string(t.out) + "\n";
    return out;
}

}  // namespace kelvo::platform

/*
 * Turns the text printed by ss into byte totals per process. A socket takes two lines: first_user
 * finds the owning pid on the unindented one, and counter reads the byte counts from the indented
 * one after it. The pid is carried from the first to the second, and the sums gather in a map
 * whose key order becomes the order of the result.
 */
#include "platform/security/ss_traffic.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

namespace kelvo::platform {

namespace {

std::optional<std::uint64_t> counter(std::string_view line, std::string_view key) {
    std::size_t at = 0;
    while ((at = line.find(key, at)) != std::string_view::npos) {
        // Whole word: "bytes_sent:" must not match inside another field name.
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') {
            std::uint64_t value = 0;
            const char* begin = line.data() + at + key.size();
            auto [end, ec] = std::from_chars(begin, line.data() + line.size(), value);
            // Parsing stops at the first non-digit, so "bytes_sent:120 " gives 120. A key without
            // a number, or with one too large for 64 bits, is passed over and the search goes on.
            if (ec == std::errc()) return value;
        }
        at += key.size();
    }
    return std::nullopt;
}

// The first process of `users:(("name",pid=N,fd=M),...)`: a socket shared by
// several processes counts once.
std::optional<std::int32_t> first_user(std::string_view line) {
    std::size_t users = line.find("users:((\"");
    if (users == std::string_view::npos) return std::nullopt;
    // 9 is the length of the text searched for above, and the 6 below that of the one before the
    // number: users:(("sshd",pid=812,fd=4)) gives 812.
    std::size_t nameStart = users + 9;
    std::size_t nameEnd = line.find("\",pid=", nameStart);
    if (nameEnd == std::string_view::npos) return std::nullopt;
    std::int32_t pid = 0;
    const char* begin = line.data() + nameEnd + 6;
    auto [end, ec] = std::from_chars(begin, line.data() + line.size(), pid);
    if (ec != std::errc() || pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace

std::vector<ProcessTraffic> traffic_from_ss(std::string_view ss_output) {
    std::map<std::int32_t, ProcessTraffic> perPid;
    std::optional<std::int32_t> owner;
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
        // Details of a socket whose line named no process are left out, not counted under pid 0.
        if (!owner) continue;
        ProcessTraffic& t = perPid[*owner];
        t.pid = *owner;
        t.received += counter(line, "bytes_received:").value_or(0);
        // bytes_acked stands in only when bytes_sent is missing; a bytes_sent of 0 is kept.
        t.sent += counter(line, "bytes_sent:").value_or(counter(line, "bytes_acked:").value_or(0));
        // A second indented line for the same socket therefore adds nothing.
        owner.reset();
    }
    std::vector<ProcessTraffic> out;
    out.reserve(perPid.size());
    for (const auto& [pid, t] : perPid) out.push_back(t);
    return out;
}

std::vector<ProcessTraffic> tcp_traffic(const ProgramRunner& run, double timeout) {
    auto ss = run_first(run, {"/usr/bin/ss", "/bin/ss", "/usr/sbin/ss", "/sbin/ss"}, {"-tinpH"}, timeout);
    if (!ss) return {};
    return traffic_from_ss(ss->output);
}

}  // namespace kelvo::platform

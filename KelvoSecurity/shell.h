#pragma once
// The time-limited runner of system tools, a relative-age phrase and a
// loopback port probe. No state; every call may run on any thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::security {

using Date = std::chrono::system_clock::time_point;

struct ToolOutput {
    // The exit status, the number of the signal that ended the tool, or -1
    // when it could not be started or did not finish in time.
    std::int32_t status = -1;
    // Standard output and standard error, interleaved as written, as UTF-8
    // with invalid sequences replaced; empty when status is -1 for those reasons.
    std::string output;

    bool operator==(const ToolOutput&) const = default;
};

class Shell {
public:
    // Runs `path` with `args` (no shell, no quoting) and waits at most
    // `timeout` seconds for it to finish and close its output. A tool still
    // running then is sent SIGTERM (with its process group), then SIGKILL, and
    // reaped; the result is {-1, ""}. Never throws.
    static ToolOutput run(const std::string& path, const std::vector<std::string>& args, double timeout);

    // "today", "yesterday", "N days ago", "N months ago", "N years ago" for
    // the whole days between `date` and `now`; nothing without a date.
    static std::optional<std::string> age(std::optional<Date> date, Date now);

    // True when a TCP connection to 127.0.0.1:`port` is accepted.
    static bool localPortOpen(std::uint16_t port);
};

}  // namespace kelvo::security

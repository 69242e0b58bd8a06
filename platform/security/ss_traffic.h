#pragma once
// Bytes received and sent per process, from `ss -tinpH` (TCP only).

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/security/tool_answer.h"

namespace kelvo::platform {

struct ProcessTraffic {
    std::int32_t pid = 0;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;

    bool operator==(const ProcessTraffic&) const = default;
};

// Per process id, in increasing order; a socket shared by several processes
// counts for the first one ss names.
std::vector<ProcessTraffic> traffic_from_ss(std::string_view ss_output);

// Runs ss; empty when it is not installed or gives no answer.
std::vector<ProcessTraffic> tcp_traffic(const ProgramRunner& run, double timeout);

}  // namespace kelvo::platform

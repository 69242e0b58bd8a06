#pragma once
// Bytes so far of each TCP socket on this machine, from the kernel's socket
// diagnostics (netlink, as `ss -ti` reads them), and the bytes of each
// process.

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace kelvo::platform {

struct TcpCounters {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};

// By socket inode, the sockets that may carry traffic (not listening, not
// closed or waiting to close, as ss shows them by default). `sent` is the
// bytes sent, or acknowledged on kernels that do not count those. None when
// the kernel cannot be asked.
using TcpCountersByInode = std::unordered_map<std::uint64_t, TcpCounters>;
std::optional<TcpCountersByInode> kernel_tcp_counters();

struct ProcessTraffic {
    std::int32_t pid = 0;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;

    bool operator==(const ProcessTraffic&) const = default;
};

}  // namespace kelvo::platform

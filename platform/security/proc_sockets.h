#pragma once
// The TCP and UDP sockets each process holds, read from /proc as
// `lsof -nP -iTCP -iUDP` shows them: the kernel's socket tables
// (net/tcp, tcp6, udp, udp6) joined to processes through their descriptors'
// "socket:[inode]" links. Only processes whose descriptors this user may read
// are seen, as with lsof.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/security/socket_record.h"
#include "platform/security/tcp_counters.h"

namespace kelvo::platform {

struct TableSocket {
    std::uint64_t inode = 0;
    SocketRecord socket;

    bool operator==(const TableSocket&) const = default;
};

// The listening and connected sockets of one of the kernel's socket tables
// (the text of /proc/net/tcp, tcp6, udp or udp6), each with its `proto`
// ("TCP" or "UDP"); addresses are in this machine's byte order, as the
// kernel writes them. Left out, as lsof's records leave them out: sockets
// no descriptor holds (inode 0, like TIME_WAIT), unconnected UDP sockets,
// and TCP sockets with neither a peer nor the LISTEN state.
std::vector<TableSocket> sockets_from_net_table(std::string_view table, std::string_view proto);

// Processes (by increasing process id) with at least one such socket, each
// socket once per process in descriptor order; a socket shared by two
// processes is listed under both. The command is the process's comm (15
// bytes at most), what is not printable escaped as lsof escapes it. `proc` is
// where procfs is mounted. Empty when the tables cannot be read.
std::vector<ProcessSockets> open_sockets(const std::string& proc = "/proc");

// The bytes of the sockets in `counters` that each process holds (by
// increasing process id; processes holding none left out). A socket held by
// several processes counts once, for the lowest process id.
std::vector<ProcessTraffic> traffic_by_process(const TcpCountersByInode& counters, const std::string& proc = "/proc");

}  // namespace kelvo::platform

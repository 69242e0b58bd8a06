#pragma once
// Which sockets each process holds, through its descriptors'
// "socket:[inode]" links under procfs. Reading every process's descriptors is
// the dear part of a network snapshot, and a snapshot asks twice at once (for
// the sockets and for their traffic), so one walk serves every caller that
// asks while it runs.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::platform {

struct HeldSockets {
    std::int32_t pid = 0;
    std::string folder;  // the process's folder name under procfs
    std::vector<std::pair<int, std::uint64_t>> sockets;  // (descriptor, socket inode), by descriptor
};

// The processes under `proc` (where procfs is mounted) holding at least one
// socket, by increasing id; processes whose descriptors this user may not
// read are left out. A call made while a walk of the same `proc` runs gets
// that walk's answer; any other call walks afresh. Empty when `proc` cannot
// be read. Thread-safe.
std::shared_ptr<const std::vector<HeldSockets>> held_sockets(const std::string& proc);

}  // namespace kelvo::platform

#pragma once
// The TCP and UDP sockets each process holds, read from `lsof -F` fields:
// the form proc_sockets.h gives from /proc, and what its tests compare it with.

#include <string>
#include <string_view>
#include <vector>

#include "platform/security/socket_record.h"

namespace kelvo::platform {

// The lsof arguments. The "f" field matters: each descriptor begins a new
// socket, so a process keeps every socket, not only its last.
const std::vector<std::string>& lsof_arguments();

// Processes with at least one listening or connected socket, in the order
// lsof lists them; unconnected UDP sockets and process id 0 are left out.
std::vector<ProcessSockets> sockets_from_lsof(std::string_view output);

}  // namespace kelvo::platform

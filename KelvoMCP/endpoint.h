#pragma once
// The peer of a connection as the loopback test sees it: a host name, an IPv4
// or an IPv6 address, or something else (which never passes).

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <variant>

namespace kelvo::mcp {

struct Endpoint {
    std::variant<std::monostate, std::string, in_addr, in6_addr> host;

    static Endpoint fromSockaddr(const sockaddr_storage& address);

    // Host names "localhost" and "127.*", 127.0.0.0/8, ::1 and IPv6 addresses
    // that map an IPv4 loopback address.
    bool isLoopback() const;
};

// 127.0.0.1 at `port`, ready for bind or connect.
sockaddr_in loopbackAddress(std::uint16_t port);

}  // namespace kelvo::mcp

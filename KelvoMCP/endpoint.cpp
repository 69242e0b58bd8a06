/*
 * Reduces a socket address to the host it names and decides whether that host is this machine.
 * Unknown address families leave the variant empty, which fails the loopback test.
 */
#include "KelvoMCP/endpoint.h"

#include <arpa/inet.h>

#include <cstring>

namespace kelvo::mcp {
namespace {

bool ipv4_loopback(in_addr address) {
    return (ntohl(address.s_addr) >> 24) == 127;
}

}  // namespace

Endpoint Endpoint::fromSockaddr(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        return Endpoint{reinterpret_cast<const sockaddr_in&>(address).sin_addr};
    }
    if (address.ss_family == AF_INET6) {
        return Endpoint{reinterpret_cast<const sockaddr_in6&>(address).sin6_addr};
    }
    return Endpoint{};
}

bool Endpoint::isLoopback() const {
    if (const auto* name = std::get_if<std::string>(&host)) {
        return *name == "localhost" || name->starts_with("127.");
    }
    if (const auto* v4 = std::get_if<in_addr>(&host)) return ipv4_loopback(*v4);
    if (const auto* v6 = std::get_if<in6_addr>(&host)) {
        if (IN6_IS_ADDR_LOOPBACK(v6)) return true;
        if (IN6_IS_ADDR_V4MAPPED(v6)) {
            in_addr mapped;
            std::memcpy(&mapped, &v6->s6_addr[12], sizeof mapped);
            return ipv4_loopback(mapped);
        }
    }
    return false;
}

sockaddr_in loopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace kelvo::mcp

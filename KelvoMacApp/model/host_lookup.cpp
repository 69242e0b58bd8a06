#include "KelvoMacApp/model/host_lookup.h"

#include <netdb.h>
#include <sys/socket.h>

#include <QString>

#include <array>

namespace kelvo::app {

std::optional<std::string> reverseLookup(const std::string& address) {
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = AF_UNSPEC;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    std::array<char, 1025> host{};
    // NI_NAMEREQD: a missing name fails instead of echoing the address.
    int failed = getnameinfo(found->ai_addr, found->ai_addrlen, host.data(), host.size(), nullptr, 0, NI_NAMEREQD);
    freeaddrinfo(found);
    if (failed != 0) return std::nullopt;
    // Invalid UTF-8 becomes replacement characters.
    return QString::fromUtf8(host.data()).toStdString();
}

}  // namespace kelvo::app

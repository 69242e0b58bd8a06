/*
 * Answers questions about a socket from its address and state texts alone, without resolving
 * names.
 */
#include "KelvoSecurity/net_connection.h"

namespace kelvo::security {

bool NetConnection::isListening() const { return state == "LISTEN"; }

bool NetConnection::listensBeyondThisMac() const {
    if (!isListening()) return false;
    if (local.starts_with("*:")) return true;
    if (local.starts_with("127.") || local.starts_with("[::1]") || local.starts_with("localhost")) return false;
    // An address in no known loopback form counts as reachable.
    return true;
}

std::optional<std::string> NetConnection::remoteHost() const {
    if (!remote) return std::nullopt;
    const std::string& r = *remote;
    if (r.starts_with('[')) {
        if (std::size_t close = r.find(']'); close != std::string::npos) return r.substr(1, close - 1);
    }
    std::size_t start = r.find_first_not_of(':');
    if (start == std::string::npos) return std::nullopt;
    std::size_t end = r.find(':', start);
    return r.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace kelvo::security

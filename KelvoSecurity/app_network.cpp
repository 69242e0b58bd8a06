/*
 * Derives an entry's identity and filtered views of its connections from the stored fields,
 * building each result anew on every call.
 */
#include "KelvoSecurity/app_network.h"

#include <algorithm>

namespace kelvo::security {

std::string AppNetwork::id() const {
    if (appPath) return *appPath;
    if (executable) return *executable;
    // The prefix keeps an entry known only by name from sharing an id with one known by its path.
    return "name:" + name;
}

std::vector<NetConnection> AppNetwork::established() const {
    std::vector<NetConnection> result;
    for (const NetConnection& c : connections)
        if (c.state == "ESTABLISHED") result.push_back(c);
    return result;
}

std::vector<NetConnection> AppNetwork::listening() const {
    std::vector<NetConnection> result;
    for (const NetConnection& c : connections)
        if (c.state == "LISTEN") result.push_back(c);
    return result;
}

std::vector<std::string> AppNetwork::remoteHosts() const {
    std::vector<std::string> hosts;
    // Searches the hosts gathered so far, which keeps first-seen order; connections without a
    // remote host are skipped.
    for (const NetConnection& c : established())
        if (auto host = c.remoteHost(); host && std::ranges::find(hosts, *host) == hosts.end()) hosts.push_back(*host);
    return hosts;
}

}  // namespace kelvo::security

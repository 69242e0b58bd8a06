#pragma once
// The network activity of one app, or one program outside any app bundle.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KelvoSecurity/net_connection.h"
#include "KelvoSecurity/signature_kind.h"

namespace kelvo::security {

struct AppNetwork {
    std::string name;
    std::optional<std::string> appPath;     // ends in ".app"
    std::optional<std::string> executable;  // of the entry's first process
    std::vector<std::int32_t> pids;
    std::vector<NetConnection> connections;
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    std::optional<SignatureKind> signature;  // a snapshot leaves it empty
    bool isSystem = false;

    // appPath, else executable, else "name:" + name.
    std::string id() const;
    // The file that speaks for the entry (its signature, its icon): appPath,
    // else executable; none when neither is known.
    const std::optional<std::string>& file() const { return appPath ? appPath : executable; }
    std::vector<NetConnection> established() const;
    std::vector<NetConnection> listening() const;
    // Hosts of the established connections, each once, in order.
    std::vector<std::string> remoteHosts() const;

    bool operator==(const AppNetwork&) const = default;
};

}  // namespace kelvo::security

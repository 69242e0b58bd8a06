#pragma once
// Everything the security checks and the network monitor reach outside
// themselves, passed in as one value: the folders they read, the system
// tools, the code-signature inspector, app and process look-ups and the clock.
// Tests build one over a fixture root with fakes; the tool and the app build
// the live one.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoSecurity/code_signature.h"
#include "KelvoSecurity/shell.h"

namespace kelvo::security {

// Answers a system tool by its macOS path: its output, or none when the tool
// does not exist here (which gives no finding, unlike a tool that fails).
using ToolRunner = std::function<std::optional<ToolOutput>(const std::string& path,
                                                           const std::vector<std::string>& args, double timeout)>;

// The installed app bundle with this bundle identifier, if any.
using AppLocator = std::function<std::optional<std::string>(const std::string& bundleID)>;

struct ProcessFacts {
    std::function<std::optional<std::string>(std::int32_t pid)> executable;
    std::function<std::optional<std::uint32_t>(std::int32_t pid)> realUid;
};

struct SecurityEnvironment {
    std::string home;
    std::string configHome;  // $XDG_CONFIG_HOME
    std::string root;        // prefix of the fixed system paths; "" is the live system
    ToolRunner tools;
    std::shared_ptr<const CodeSignature> signatures;
    AppLocator apps;
    ProcessFacts processes;
    std::function<Date()> clock;
    std::function<bool(std::uint16_t port)> portOpen;

    // A fixed system path under the root.
    std::string system(std::string_view fixedPath) const { return root + std::string(fixedPath); }
};

struct LiveOptions {
    std::string root;
    std::optional<std::string> toolsDir;  // stubs named after each tool; none: the machine's tools
    std::string dpkgAdmindir = "/var/lib/dpkg";
};

// This machine: $HOME, $XDG_CONFIG_HOME (else ~/.config), the Linux tool
// table or the stubs, package provenance for signatures, bundles in the app
// folders, /proc, the system clock and the loopback probe.
SecurityEnvironment liveEnvironment(const LiveOptions& options);

// Runs `dir`/<last part of the tool path> with the tool's arguments; a tool
// with no stub there is absent.
ToolRunner stubToolRunner(std::string dir);

// The Linux answers for the macOS tools (see platform/security/system_tools.h).
ToolRunner linuxToolRunner(std::string root);

// The first bundle in the app folders whose identifier is exactly `bundleID`.
AppLocator bundleAppLocator(std::string home, std::string root);

}  // namespace kelvo::security

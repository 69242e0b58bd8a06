#pragma once
// Everything the security checks and the network monitor reach outside
// themselves, passed in as one value: the folders they read, the system's
// facts (protections, jobs, sockets and traffic), the code-signature
// inspector, app and process look-ups and the clock. Tests build one over a
// fixture root with fakes; the tool and the app build the live one.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoSecurity/code_signature.h"
#include "KelvoSecurity/network_facts.h"
#include "KelvoSecurity/permission_facts.h"
#include "KelvoSecurity/shell.h"
#include "KelvoSecurity/system_facts.h"
#include "platform/security/startup_entries.h"

namespace kelvo::security {

// The installed app bundle with this bundle identifier, if any.
using AppLocator = std::function<std::optional<std::string>(const std::string& bundleID)>;

// Whose startup files: the person's own, every user's, the system's.
enum class StartupScope { person, allUsers, system };
// The systemd units and autostart entries of one scope.
using StartupEntries = std::function<std::vector<platform::StartupEntry>(StartupScope)>;

struct ProcessFacts {
    std::function<std::optional<std::string>(std::int32_t pid)> executable;
    std::function<std::optional<std::uint32_t>(std::int32_t pid)> realUid;
};

struct SecurityEnvironment {
    std::string home;
    std::string configHome;  // $XDG_CONFIG_HOME
    std::string root;        // prefix of the fixed system paths; "" is the live system
    // The distribution whose packages stand in for signatures, as findings
    // name it ("Debian GNU/Linux").
    std::string distribution;
    SystemFacts facts;
    NetworkFacts network;
    PermissionFacts permissions;
    std::shared_ptr<const CodeSignature> signatures;
    AppLocator apps;
    ProcessFacts processes;
    std::function<Date()> clock;
    std::function<bool(std::uint16_t port)> portOpen;
    // What starts on its own besides launch property lists; none given:
    // nothing does.
    StartupEntries startupEntries;

    // A fixed system path under the root.
    std::string system(std::string_view fixedPath) const { return root + std::string(fixedPath); }
};

struct LiveOptions {
    std::string root;
    // Stubs named after the programs the facts run (crontab, flatpak,
    // firewall-cmd); a program with no stub there is absent. None: the
    // machine's programs.
    std::optional<std::string> toolsDir;
    std::string dpkgAdmindir = "/var/lib/dpkg";
};

// This machine: $HOME, $XDG_CONFIG_HOME (else ~/.config), the Linux facts
// (see linuxSystemFacts), the startup files (startupEntriesUnder), package
// provenance for signatures (its verdicts kept in $XDG_CACHE_HOME/Kelvo,
// else ~/.cache/Kelvo) and the distribution's name from the root's
// /etc/os-release, bundles in the app folders, /proc, the system clock and
// the loopback probe.
SecurityEnvironment liveEnvironment(const LiveOptions& options);

// The Linux answers: "/" on dm-crypt, ufw's or firewalld's state, Secure
// Boot with the kernel's lockdown for system integrity, AppArmor or SELinux
// for app assessment, unattended-upgrades, a display manager's automatic
// login and the person's crontab; no configuration profiles or system
// extensions (unknown). Files are read under `root`.
SystemFacts linuxSystemFacts(const LiveOptions& options);
// Sockets from /proc under the root; TCP traffic from the kernel's socket
// diagnostics, joined to the processes holding each socket under the root.
NetworkFacts linuxNetworkFacts(const LiveOptions& options);
// The portal's permission store as `flatpak permissions` lists it; apps in
// the person's flatpak installation under `dataHome`, then the system's.
PermissionFacts linuxPermissionFacts(const LiveOptions& options, const std::string& dataHome);

// The startup files as their loaders find them: the person's under
// `configHome`, every user's and the system's under `root`.
StartupEntries startupEntriesUnder(std::string configHome, std::string root);

// The first bundle in the app folders whose identifier is exactly `bundleID`.
AppLocator bundleAppLocator(std::string home, std::string root);

}  // namespace kelvo::security

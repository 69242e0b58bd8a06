/*
 * Builds the live SecurityEnvironment by wrapping the platform functions in closures.
 * liveEnvironment fills the folders first, then hands the options to the builders for system,
 * network and permission facts. Those closures do their reading when a check calls them, so each
 * call looks afresh. The root relocates files, while programs are chosen separately through the
 * tools folder.
 */
#include "KelvoSecurity/security_environment.h"

#include <unistd.h>

#include <cstdlib>

#include "KelvoMacCore/info_plist.h"
#include "KelvoMacCore/installed_apps.h"
#include "KelvoSecurity/provenance_signing_backend.h"
#include "platform/security/access_control.h"
#include "platform/security/autologin.h"
#include "platform/security/boot_integrity.h"
#include "platform/security/disk_encryption.h"
#include "platform/security/host_firewall.h"
#include "platform/security/portal_permissions.h"
#include "platform/security/proc_sockets.h"
#include "platform/security/process_facts.h"
#include "platform/security/security_updates.h"
#include "platform/security/user_crontab.h"
#include "platform/wording_table.h"

namespace kelvo::security {

namespace {

// Accepts only an absolute path: a variable that is unset, empty or relative, such as "conf",
// gives the fallback.
std::string environmentOr(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : fallback;
}

// The programs the facts run, where they are installed: the root only
// relocates the files the facts read.
platform::ProgramRunner machinePrograms() {
    return [](const std::string& path, const std::vector<std::string>& args,
              double timeout) -> std::optional<platform::ToolAnswer> {
        // No answer means the program is absent, which callers can tell apart from one that ran
        // and returned a failing status.
        if (::access(path.c_str(), X_OK) != 0) return std::nullopt;
        ToolOutput out = Shell::run(path, args, timeout);
        return platform::ToolAnswer{out.status, std::move(out.output)};
    };
}

// Runs `dir`/<last part of the program's path> instead.
platform::ProgramRunner stubPrograms(std::string dir) {
    return [dir = std::move(dir)](const std::string& path, const std::vector<std::string>& args,
                                  double timeout) -> std::optional<platform::ToolAnswer> {
        // "/usr/bin/crontab" becomes `dir`/crontab. A path without a slash is kept whole, because
        // npos + 1 wraps to 0.
        std::string stub = dir + "/" + path.substr(path.rfind('/') + 1);
        // Checks only that the stub exists, unlike machinePrograms, which asks for execute
        // permission.
        if (::access(stub.c_str(), F_OK) != 0) return std::nullopt;
        ToolOutput out = Shell::run(stub, args, timeout);
        return platform::ToolAnswer{out.status, std::move(out.output)};
    };
}

// Once a tools folder is given, a program without a stub counts as absent; the machine's own copy
// is not tried.
platform::ProgramRunner programs(const LiveOptions& options) {
    return options.toolsDir ? stubPrograms(*options.toolsDir) : machinePrograms();
}

// Keeps "could not tell" apart from "off", so that an unreadable source does not turn into a
// finding.
Protection protection(std::optional<bool> on) {
    if (!on) return Protection::unknown;
    return *on ? Protection::on : Protection::off;
}

}  // namespace

// The closures hold their own copies of the root and the runner, so the facts may outlive
// `options`.
SystemFacts linuxSystemFacts(const LiveOptions& options) {
    const std::string root = options.root;
    platform::ProgramRunner run = programs(options);
    SystemFacts facts;
    facts.diskEncryption = [root] { return protection(platform::root_on_dm_crypt(root)); };
    facts.firewall = [root, run] { return protection(platform::host_firewall_enabled(root, run)); };
    facts.systemIntegrity = [root] { return protection(platform::boot_integrity_guarded(root)); };
    facts.appAssessment = [root] { return protection(platform::mandatory_access_control_on(root)); };
    facts.securityUpdates = [root] { return protection(platform::security_updates_automatic(root)); };
    facts.autologinUser = [root] { return platform::autologin_user(root); };
    facts.crontab = [run] { return platform::user_crontab(run, 15); };
    // No value, rather than an empty list, marks these two as unknown on Linux.
    facts.configurationProfiles = [] { return std::nullopt; };
    facts.systemExtensions = [] { return std::nullopt; };
    return facts;
}

NetworkFacts linuxNetworkFacts(const LiveOptions& options) {
    NetworkFacts network;
    // An empty root gives "/proc", and "/fixture" gives "/fixture/proc".
    network.sockets = [proc = options.root + "/proc"] {
        std::vector<ProcessSockets> processes;
        // The loop variables are non-const references because the strings are moved out of the
        // records, which belong to this call's temporary result.
        for (platform::ProcessSockets& p : platform::open_sockets(proc)) {
            ProcessSockets process{p.pid, std::move(p.command), {}};
            process.connections.reserve(p.sockets.size());
            for (platform::SocketRecord& s : p.sockets)
                process.connections.push_back(
                    {std::move(s.proto), std::move(s.local), std::move(s.remote), std::move(s.state)});
            processes.push_back(std::move(process));
        }
        return processes;
    };
    network.traffic = [proc = options.root + "/proc"] {
        std::vector<ProcessTraffic> traffic;
        // The counters take no root: they come from the running kernel, and only the matching to
        // processes uses `proc`. Without counters the traffic is empty, not an error.
        const auto counters = platform::kernel_tcp_counters();
        if (!counters) return traffic;
        for (const platform::ProcessTraffic& t : platform::traffic_by_process(*counters, proc))
            traffic.push_back({t.pid, t.received, t.sent});
        return traffic;
    };
    return network;
}

// `dataHome` is a separate argument because LiveOptions has no such folder; the closure keeps its
// own copy.
PermissionFacts linuxPermissionFacts(const LiveOptions& options, const std::string& dataHome) {
    PermissionFacts permissions;
    permissions.grants = [run = programs(options)] { return platform::portal_grants(run, 15); };
    permissions.appFolder = [dataHome, root = options.root](const std::string& app) {
        return platform::sandboxed_app_folder(app, dataHome, root);
    };
    return permissions;
}

StartupEntries startupEntriesUnder(std::string configHome, std::string root) {
    return [configHome = std::move(configHome), root = std::move(root)](StartupScope scope) {
        switch (scope) {
            case StartupScope::person: return platform::user_startup_entries(configHome);
            case StartupScope::allUsers: return platform::all_users_startup_entries(root);
            // Leaves the switch for the return below it, so every path through the closure returns
            // a value.
            case StartupScope::system: break;
        }
        return platform::system_startup_entries(root);
    };
}

AppLocator bundleAppLocator(std::string home, std::string root) {
    return [home = std::move(home), root = std::move(root)](const std::string& bundleID) -> std::optional<std::string> {
        // Folders are scanned one at a time in the order appFolders gives, so a bundle in an
        // earlier folder wins over a duplicate identifier later, and the remaining folders are not
        // scanned. Each look-up repeats the scan.
        for (const std::string& folder : app_leftovers::appFolders(home, root))
            for (const InstalledApp& app : app_leftovers::installedApps({folder}))
                if (app.bundleID == bundleID) return app.path;
        return std::nullopt;
    };
}

SecurityEnvironment liveEnvironment(const LiveOptions& options) {
    SecurityEnvironment env;
    // Must be set before the folders below, whose defaults are built from it: with HOME=/home/ann
    // and no XDG_CONFIG_HOME, the configuration folder is /home/ann/.config.
    env.home = environmentOr("HOME", "/");
    env.configHome = environmentOr("XDG_CONFIG_HOME", env.home + "/.config");
    // Needed before env.system() on the next line, which puts this prefix in front of the path.
    env.root = options.root;
    env.distribution = platform::distribution_name(env.system("/etc/os-release"));
    env.facts = linuxSystemFacts(options);
    env.network = linuxNetworkFacts(options);
    env.permissions = linuxPermissionFacts(options, environmentOr("XDG_DATA_HOME", env.home + "/.local/share"));
    // Verdicts kept in the person's cache folder: a fresh process judges the
    // programs it has seen before without reading every package's records.
    const std::string verdicts = environmentOr("XDG_CACHE_HOME", env.home + "/.cache") + "/Kelvo/package-verdicts";
    env.signatures =
        std::make_shared<CodeSignature>(std::make_shared<ProvenanceSigningBackend>(options.dpkgAdmindir, verdicts));
    env.apps = bundleAppLocator(env.home, env.root);
    // Both process look-ups pass on the pid alone, so the root does not affect them.
    env.processes.executable = [](std::int32_t pid) { return platform::process_executable(pid); };
    env.processes.realUid = [](std::int32_t pid) -> std::optional<std::uint32_t> {
        return platform::process_real_uid(pid);
    };
    env.clock = [] { return std::chrono::system_clock::now(); };
    env.portOpen = [](std::uint16_t port) { return Shell::localPortOpen(port); };
    env.startupEntries = startupEntriesUnder(env.configHome, env.root);
    return env;
}

}  // namespace kelvo::security

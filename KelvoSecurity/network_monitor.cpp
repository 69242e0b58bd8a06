/*
 * Joins sockets and traffic by pid, then groups the processes into one entry per app bundle or
 * executable, largest total traffic first. snapshot does the joining and grouping and leaves
 * signatures alone; withSignatures takes its entries and fills those in as a separate step.
 */
#include "KelvoSecurity/network_monitor.h"

#include <algorithm>
#include <future>
#include <unordered_map>

namespace kelvo::security {

std::optional<std::string> NetworkMonitor::executablePath(const SecurityEnvironment& env, std::int32_t pid) {
    return env.processes.executable(pid);
}

bool NetworkMonitor::isSystemProcess(const std::optional<std::string>& executable, std::optional<std::uint32_t> uid) {
    // A process whose executable can't be told counts as a system one.
    if (!executable) return true;
    for (std::string_view prefix : {"/usr/sbin/", "/sbin/", "/usr/lib/systemd/", "/lib/systemd/"})
        if (executable->starts_with(prefix)) return true;
    // Uid 0 is not in these ranges, so a root process is judged by its path alone, as is one whose
    // uid is unknown.
    return uid && ((*uid >= 1 && *uid <= 999) || *uid == 65534);
}

std::vector<AppNetwork> NetworkMonitor::snapshot(const SecurityEnvironment& env) {
    // The sockets and the traffic each come from a walk over every
    // process's descriptors: side by side.
    std::future<std::vector<ProcessTraffic>> asking =
        std::async(std::launch::async, [&env] { return env.network.traffic(); });
    std::unordered_map<std::int32_t, ProcessSockets> sockets;
    // A pid reported twice keeps its first record here, while the traffic map below keeps the
    // last.
    for (ProcessSockets& process : env.network.sockets()) sockets.try_emplace(process.pid, std::move(process));
    std::unordered_map<std::int32_t, std::pair<std::uint64_t, std::uint64_t>> traffic;
    // Waits for the other walk, which runs alongside sockets(), so the two calls must be able to
    // overlap. The task holds env by reference; a future from std::async waits in its destructor,
    // so the task ends before snapshot returns even if sockets() throws.
    for (const ProcessTraffic& t : asking.get()) traffic[t.pid] = {t.bytesIn, t.bytesOut};

    std::vector<std::int32_t> pids;
    for (const auto& [pid, proc] : sockets) pids.push_back(pid);
    for (const auto& [pid, bytes] : traffic)
        if (!sockets.contains(pid)) pids.push_back(pid);

    std::vector<AppNetwork> entries;
    std::unordered_map<std::string, std::size_t> byKey;
    for (std::int32_t pid : pids) {
        auto proc = sockets.find(pid);
        auto bytes = traffic.find(pid);
        std::uint64_t in = bytes == traffic.end() ? 0 : bytes->second.first;
        std::uint64_t out = bytes == traffic.end() ? 0 : bytes->second.second;
        // Without sockets and without bytes there is nothing to show; a process with a socket
        // stays even at zero bytes.
        if (proc == sockets.end() && in + out == 0) continue;

        std::optional<std::string> executable = executablePath(env, pid);
        // The first ".app/" wins, so a helper bundle inside Foo.app is counted under Foo.
        std::optional<std::string> appPath;
        if (executable)
            if (std::size_t at = executable->find(".app/"); at != std::string::npos) appPath = executable->substr(0, at) + ".app";

        std::string name, key;
        if (appPath) {
            name = appPath->substr(appPath->rfind('/') + 1);
            for (std::size_t at; (at = name.find(".app")) != std::string::npos;) name.erase(at, 4);
            key = *appPath;
        } else {
            // The executable's name first: the process name is cut to 15
            // characters and may be anything the program set.
            if (executable) name = executable->substr(executable->rfind('/') + 1);
            else if (proc != sockets.end()) name = proc->second.command;
            else name = "Process " + std::to_string(pid);
            // Processes without a known executable are keyed by pid, so they are not merged with
            // each other.
            key = executable ? *executable : "pid:" + std::to_string(pid);
        }

        // The map stores an index and not a pointer, because entries may move as the vector grows.
        // The size before the push is the index the new entry gets.
        auto [slot, made] = byKey.try_emplace(key, entries.size());
        if (made) {
            AppNetwork entry;
            entry.name = name;
            entry.appPath = appPath;
            entry.executable = executable;
            entry.isSystem = isSystemProcess(executable, env.processes.realUid(pid));
            entries.push_back(std::move(entry));
        }
        AppNetwork& entry = entries[slot->second];
        entry.pids.push_back(pid);
        if (proc != sockets.end())
            entry.connections.insert(entry.connections.end(), proc->second.connections.begin(),
                                     proc->second.connections.end());
        entry.bytesIn += in;
        entry.bytesOut += out;
    }
    // Stable, so entries with equal totals keep the order in which they were made.
    std::ranges::stable_sort(entries, std::greater{}, [](const AppNetwork& e) { return e.bytesIn + e.bytesOut; });
    return entries;
}

std::vector<AppNetwork> NetworkMonitor::withSignatures(const SecurityEnvironment& env, std::vector<AppNetwork> entries) {
    // Told first, so a few programs cost one pass over the package records.
    std::vector<std::string> files;
    for (const AppNetwork& entry : entries) {
        const std::optional<std::string>& file = entry.file();
        if (file) files.push_back(*file);
    }
    env.signatures->willInspect(files);
    for (AppNetwork& entry : entries) {
        // An entry without a file keeps the signature value it came with.
        const std::optional<std::string>& file = entry.file();
        if (file) entry.signature = env.signatures->inspect(*file);
    }
    return entries;
}

}  // namespace kelvo::security

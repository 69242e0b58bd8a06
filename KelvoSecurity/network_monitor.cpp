#include "KelvoSecurity/network_monitor.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "KelvoSecurity/text_pieces.h"

namespace kelvo::security {

namespace {

template <typename Number>
std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

const std::vector<std::string>& NetworkMonitor::lsofArguments() {
    static const std::vector<std::string> args = {"-nP", "-iTCP", "-iUDP", "-F", "pcfPnT"};
    return args;
}

const std::vector<std::string>& NetworkMonitor::nettopArguments() {
    static const std::vector<std::string> args = {"-P", "-L", "1", "-n", "-x", "-J", "bytes_in,bytes_out"};
    return args;
}

std::unordered_map<std::int32_t, NetworkMonitor::ProcConns> NetworkMonitor::parseLsof(const std::string& output) {
    std::unordered_map<std::int32_t, ProcConns> table;
    std::int32_t pid = 0;
    std::string command, proto;
    std::optional<std::string> name, state;

    auto flush = [&] {
        if (!name || pid == 0) return;
        std::string_view text = *name;
        std::size_t arrow = text.find("->");
        std::optional<NetConnection> socket;
        if (arrow == std::string_view::npos) {
            if (state == "LISTEN") socket = NetConnection{proto, std::string(text), std::nullopt, state};
        } else {
            std::string_view rest = text.substr(arrow + 2);
            std::string_view remote = rest.substr(0, rest.find("->"));
            socket = NetConnection{proto, std::string(text.substr(0, arrow)), std::string(remote), state};
        }
        if (socket) {
            auto [it, made] = table.try_emplace(pid, ProcConns{command, {}});
            it->second.conns.push_back(std::move(*socket));
        }
        name.reset();
        state.reset();
    };

    for (std::string_view line : nonEmptyPieces(output, '\n')) {
        char tag = line.front();
        std::string_view value = line.substr(1);
        switch (tag) {
            case 'p':
                flush();
                pid = wholeNumber<std::int32_t>(value).value_or(0);
                break;
            case 'c': command = value; break;
            case 'f': flush(); break;
            case 'P': proto = value; break;
            case 'n': name = std::string(value); break;
            case 'T':
                if (value.starts_with("ST=")) state = std::string(value.substr(3));
                break;
            default: break;
        }
    }
    flush();

    for (auto& [id, proc] : table) {
        std::unordered_set<NetConnection> seen;
        std::vector<NetConnection> unique;
        for (NetConnection& c : proc.conns)
            if (seen.insert(c).second) unique.push_back(std::move(c));
        proc.conns = std::move(unique);
    }
    return table;
}

std::unordered_map<std::int32_t, std::pair<std::uint64_t, std::uint64_t>> NetworkMonitor::parseNettop(
    const std::string& output) {
    std::unordered_map<std::int32_t, std::pair<std::uint64_t, std::uint64_t>> table;
    std::vector<std::string_view> lines = nonEmptyPieces(output, '\n');
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string_view> fields;
        std::string_view line = lines[i];
        std::size_t start = 0;
        for (;;) {
            std::size_t comma = line.find(',', start);
            fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (fields.size() < 3) continue;
        std::size_t dot = fields[0].rfind('.');
        if (dot == std::string_view::npos) continue;
        auto pid = wholeNumber<std::int32_t>(fields[0].substr(dot + 1));
        if (!pid) continue;
        table[*pid] = {wholeNumber<std::uint64_t>(fields[1]).value_or(0), wholeNumber<std::uint64_t>(fields[2]).value_or(0)};
    }
    return table;
}

std::optional<std::string> NetworkMonitor::executablePath(const SecurityEnvironment& env, std::int32_t pid) {
    return env.processes.executable(pid);
}

bool NetworkMonitor::isSystemProcess(const std::optional<std::string>& executable, std::optional<std::uint32_t> uid) {
    if (!executable) return true;
    for (std::string_view prefix : {"/usr/sbin/", "/sbin/", "/usr/lib/systemd/", "/lib/systemd/"})
        if (executable->starts_with(prefix)) return true;
    return uid && ((*uid >= 1 && *uid <= 999) || *uid == 65534);
}

std::vector<AppNetwork> NetworkMonitor::snapshot(const SecurityEnvironment& env) {
    auto lsof = env.tools("/usr/sbin/lsof", lsofArguments(), 10);
    auto sockets = parseLsof(lsof ? lsof->output : std::string());
    auto nettop = env.tools("/usr/bin/nettop", nettopArguments(), 10);
    auto traffic = parseNettop(nettop ? nettop->output : std::string());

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
        if (proc == sockets.end() && in + out == 0) continue;

        std::optional<std::string> executable = executablePath(env, pid);
        std::optional<std::string> appPath;
        if (executable)
            if (std::size_t at = executable->find(".app/"); at != std::string::npos) appPath = executable->substr(0, at) + ".app";

        std::string name, key;
        if (appPath) {
            name = appPath->substr(appPath->rfind('/') + 1);
            for (std::size_t at; (at = name.find(".app")) != std::string::npos;) name.erase(at, 4);
            key = *appPath;
        } else {
            if (proc != sockets.end()) name = proc->second.command;
            else if (executable) name = executable->substr(executable->rfind('/') + 1);
            else name = "Process " + std::to_string(pid);
            key = executable ? *executable : "pid:" + std::to_string(pid);
        }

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
            entry.connections.insert(entry.connections.end(), proc->second.conns.begin(), proc->second.conns.end());
        entry.bytesIn += in;
        entry.bytesOut += out;
    }
    std::ranges::stable_sort(entries, std::greater{}, [](const AppNetwork& e) { return e.bytesIn + e.bytesOut; });
    return entries;
}

std::vector<AppNetwork> NetworkMonitor::withSignatures(const SecurityEnvironment& env, std::vector<AppNetwork> entries) {
    for (AppNetwork& entry : entries) {
        const std::optional<std::string>& file = entry.appPath ? entry.appPath : entry.executable;
        if (file) entry.signature = env.signatures->inspect(*file);
    }
    return entries;
}

}  // namespace kelvo::security

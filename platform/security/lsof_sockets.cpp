/*
 * Turns lsof's field output, one field a line with its kind as the first character, into sockets
 * grouped by process. The loop gathers the fields of one descriptor, and flush() makes a socket of
 * them when the next descriptor or process begins. Process and command carry over from one
 * descriptor to the next, while name and state are cleared after each socket.
 */
#include "platform/security/lsof_sockets.h"

#include <charconv>
#include <unordered_map>

namespace kelvo::platform {

namespace {

// Gives 0 for text that is not wholly a number, and flush() adds nothing while the process id is
// 0.
std::int32_t process_id(std::string_view text) {
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

const std::vector<std::string>& lsof_arguments() {
    static const std::vector<std::string> args = {"-nP", "-iTCP", "-iUDP", "-F", "pcfPnT"};
    return args;
}

std::vector<ProcessSockets> sockets_from_lsof(std::string_view output) {
    std::vector<ProcessSockets> processes;
    std::unordered_map<std::int32_t, std::size_t> slot;
    std::int32_t pid = 0;
    std::string command, proto;
    std::optional<std::string> name, state;

    auto flush = [&] {
        if (!name || pid == 0) return;
        std::string_view text = *name;
        std::size_t arrow = text.find("->");
        std::optional<SocketRecord> socket;
        if (arrow == std::string_view::npos) {
            if (state == "LISTEN") socket = SocketRecord{proto, std::string(text), std::nullopt, state};
        } else {
            std::string_view rest = text.substr(arrow + 2);
            std::string_view remote = rest.substr(0, rest.find("->"));
            socket = SocketRecord{proto, std::string(text.substr(0, arrow)), std::string(remote), state};
        }
        if (socket) {
            // `slot` maps a process id to its place in `processes`, so a process listed again adds
            // to its first entry and the order of first appearance holds.
            auto [it, made] = slot.try_emplace(pid, processes.size());
            if (made) processes.push_back(ProcessSockets{pid, command, {}});
            processes[it->second].sockets.push_back(std::move(*socket));
        }
        name.reset();
        state.reset();
    };

    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        std::string_view line = output.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        std::string_view value = line.substr(1);
        switch (line.front()) {
            case 'p':
                // Must come before the id changes, or the previous process's last socket would go
                // to the new one.
                flush();
                pid = process_id(value);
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
    // No further field follows the last descriptor to trigger this.
    flush();

    for (ProcessSockets& process : processes) keep_first_of_each(process.sockets);
    return processes;
}

}  // namespace kelvo::platform

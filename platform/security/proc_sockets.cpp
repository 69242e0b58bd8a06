/*
 * Joins the kernel's socket tables to the processes holding the sockets, with the inode number as
 * the key. open_sockets() parses the four TCP and UDP tables into records by inode, then goes
 * through the processes from held_sockets() and gives each the records of its inodes, written in
 * lsof's notation. traffic_by_process() makes the same join with byte counters in place of the
 * tables. The tables and the descriptors are read one after the other, so a socket opened or
 * closed in between may be missing from the result.
 */
#include "platform/security/proc_sockets.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/base/utf8.h"
#include "platform/security/held_sockets.h"

namespace kelvo::platform {

namespace {

struct Endpoint {
    // In network order, as inet_ntop() expects; an IPv4 address fills only the first four bytes.
    std::array<unsigned char, 16> address{};
    std::size_t length = 0;  // 4 or 16
    std::uint16_t port = 0;
};

template <typename Number>
std::optional<Number> number(std::string_view text, int base) {
    Number value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "0100007F:0050": the address as 32-bit words in this machine's byte order
// (one word for IPv4, four for IPv6), then the port.
std::optional<Endpoint> endpoint(std::string_view text) {
    std::size_t colon = text.find(':');
    // Eight hex digits are an IPv4 address and 32 an IPv6 one, so half the colon's position is the
    // length in bytes: 4 or 16.
    if (colon != 8 && colon != 32) return std::nullopt;
    Endpoint e;
    e.length = colon / 2;
    for (std::size_t word = 0; word < colon / 8; ++word) {
        auto value = number<std::uint32_t>(text.substr(word * 8, 8), 16);
        if (!value) return std::nullopt;
        // Copying the number's own bytes undoes the kernel's printing. On a little-endian machine
        // "0100007F" is the number 0x0100007F, stored as 7F 00 00 01, which is 127.0.0.1.
        std::memcpy(e.address.data() + word * 4, &*value, 4);
    }
    auto port = number<std::uint16_t>(text.substr(colon + 1), 16);
    if (!port) return std::nullopt;
    e.port = *port;
    return e;
}

bool unspecified(const Endpoint& e) {
    return std::all_of(e.address.begin(), e.address.begin() + e.length, [](unsigned char b) { return b == 0; });
}

// As lsof -nP writes it: "*" for the any-address, an IPv4-mapped IPv6
// address as its IPv4 one, other IPv6 ones in brackets.
std::string written(Endpoint e) {
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (e.length == 16 && std::memcmp(e.address.data(), kMapped, 12) == 0) {
        std::memmove(e.address.data(), e.address.data() + 12, 4);
        e.length = 4;
    }
    std::string host;
    if (unspecified(e)) {
        host = "*";
    } else {
        char text[INET6_ADDRSTRLEN] = {};
        ::inet_ntop(e.length == 4 ? AF_INET : AF_INET6, e.address.data(), text, sizeof text);
        host = e.length == 4 ? std::string(text) : "[" + std::string(text) + "]";
    }
    return host + ":" + std::to_string(e.port);
}

// lsof's words for the kernel's TCP states.
std::string tcp_state(unsigned state) {
    static constexpr const char* kWords[] = {"ESTABLISHED", "SYN_SENT",   "SYN_RECV", "FIN_WAIT1",
                                             "FIN_WAIT2",   "TIME_WAIT",  "CLOSE",    "CLOSE_WAIT",
                                             "LAST_ACK",    "LISTEN",     "CLOSING"};
    // The kernel counts states from 1: 0x0A is 10 and picks kWords[9], "LISTEN".
    if (state >= 1 && state <= std::size(kWords)) return kWords[state - 1];
    return "UNKNOWN_TCP_STATE_" + std::to_string(state);
}

constexpr unsigned kTcpListen = 0x0A;

// The command name as lsof prints it: control characters as \b, \f, \n, \r,
// \t or a caret and a letter, DEL and bytes outside UTF-8 as \xNN.
std::string lsof_command(std::string_view comm) {
    std::string text;
    for (std::size_t i = 0; i < comm.size();) {
        auto byte = static_cast<unsigned char>(comm[i]);
        std::size_t length = byte >= 0x80 ? utf8::sequence_length(comm, i) : 1;
        // A multibyte UTF-8 sequence is copied whole. A byte of 0x80 or above that begins none has
        // length 1 and falls through to the escapes.
        if (length > 1 || (byte >= 0x20 && byte < 0x7f)) {
            text.append(comm.substr(i, length));
            i += length;
            continue;
        }
        switch (byte) {
            case '\b': text += "\\b"; break;
            case '\f': text += "\\f"; break;
            case '\n': text += "\\n"; break;
            case '\r': text += "\\r"; break;
            case '\t': text += "\\t"; break;
            default:
                if (byte < 0x20) {
                    text += '^';
                    // Adding '@' (0x40) gives the caret letter: 0x01 becomes "^A" and 0x1b becomes
                    // "^[".
                    text += static_cast<char>(byte + '@');
                } else {
                    static constexpr char kHex[] = "0123456789abcdef";
                    text += "\\x";
                    text += kHex[byte >> 4];
                    text += kHex[byte & 0xf];
                }
        }
        ++i;
    }
    return text;
}

std::optional<std::string> read_text(int dir, const std::string& path) {
    int fd = ::openat(dir, path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    // The loop ends on both end of file and error; after an error the part already read is dropped
    // rather than passed off as the whole.
    if (n < 0) return std::nullopt;
    return text;
}

}  // namespace

std::vector<TableSocket> sockets_from_net_table(std::string_view table, std::string_view proto) {
    std::vector<TableSocket> sockets;
    std::size_t start = 0;
    while (start < table.size()) {
        std::size_t end = table.find('\n', start);
        if (end == std::string_view::npos) end = table.size();
        std::string_view line = table.substr(start, end - start);
        start = end + 1;

        // "sl local remote st tx:rx tr:when retrnsmt uid timeout inode ...";
        // the heading line fails the reading of its fields.
        std::string_view fields[10];
        std::size_t count = 0, at = 0;
        // Splits on runs of spaces, since the columns are padded. The inode is the tenth field, so
        // later ones are not needed and a shorter line is skipped.
        while (count < std::size(fields)) {
            at = line.find_first_not_of(' ', at);
            if (at == std::string_view::npos) break;
            std::size_t stop = std::min(line.find(' ', at), line.size());
            fields[count++] = line.substr(at, stop - at);
            at = stop;
        }
        if (count < std::size(fields)) continue;
        auto local = endpoint(fields[1]);
        auto remote = endpoint(fields[2]);
        auto state = number<unsigned>(fields[3], 16);
        auto inode = number<std::uint64_t>(fields[9], 10);
        // Inode 0 marks a row no descriptor refers to, such as a connection in TIME_WAIT, so no
        // process could be matched to it.
        if (!local || !remote || !state || !inode || *inode == 0) continue;

        // A remote end of all zeros with port 0 means not connected.
        bool peer = !(unspecified(*remote) && remote->port == 0);
        TableSocket socket{*inode, {std::string(proto), written(*local), std::nullopt, std::nullopt}};
        if (peer) socket.socket.remote = written(*remote);
        if (proto == "TCP") {
            // A TCP socket that neither listens nor has a peer, for example one only bound to a
            // port, is left out. So is a UDP socket without a peer below, and UDP records carry no
            // state.
            if (!peer && *state != kTcpListen) continue;
            socket.socket.state = tcp_state(*state);
        } else if (!peer) {
            continue;
        }
        sockets.push_back(std::move(socket));
    }
    return sockets;
}

std::vector<ProcessSockets> open_sockets(const std::string& proc) {
    int procDir = ::open(proc.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procDir < 0) return {};
    std::unordered_map<std::uint64_t, SocketRecord> byInode;
    for (auto [table, proto] : {std::pair{"net/tcp", "TCP"}, {"net/tcp6", "TCP"}, {"net/udp", "UDP"},
                                {"net/udp6", "UDP"}})
        if (auto text = read_text(procDir, table))
            for (TableSocket& s : sockets_from_net_table(*text, proto)) byInode.emplace(s.inode, std::move(s.socket));

    std::vector<ProcessSockets> processes;
    // With no sockets in the tables nothing could match, so the costly walk over all processes is
    // spared.
    const auto holders = byInode.empty() ? std::make_shared<const std::vector<HeldSockets>>() : held_sockets(proc);
    for (const HeldSockets& holder : *holders) {
        ProcessSockets process{holder.pid, {}, {}};
        // The record is copied, not moved, because several processes can hold the same socket, as
        // after a fork. Inodes missing from the tables, such as those of Unix sockets, are passed
        // over.
        for (const auto& [descriptor, inode] : holder.sockets)
            if (auto held = byInode.find(inode); held != byInode.end()) process.sockets.push_back(held->second);
        if (process.sockets.empty()) continue;
        auto comm = read_text(procDir, holder.folder + "/comm");
        if (!comm) continue;  // ended meanwhile
        // The kernel ends the name with a newline, which lsof_command() would otherwise write out
        // as "\n".
        if (comm->ends_with('\n')) comm->pop_back();
        process.command = lsof_command(*comm);
        // Descriptors duplicated within a process share an inode and so bring equal records here.
        keep_first_of_each(process.sockets);
        processes.push_back(std::move(process));
    }
    ::close(procDir);
    return processes;
}

std::vector<ProcessTraffic> traffic_by_process(const TcpCountersByInode& counters, const std::string& proc) {
    if (counters.empty()) return {};
    std::vector<ProcessTraffic> traffic;
    // Shared by all processes, so that each socket's bytes are added once. As holders come by
    // increasing id, a socket held by processes 100 and 200 counts for 100 alone.
    std::unordered_set<std::uint64_t> counted;
    const auto holders = held_sockets(proc);
    for (const HeldSockets& holder : *holders) {
        ProcessTraffic process{.pid = holder.pid};
        bool counts = false;
        for (const auto& [descriptor, inode] : holder.sockets) {
            const auto bytes = counters.find(inode);
            // The counters are looked up first, so only inodes that have some enter `counted`.
            if (bytes == counters.end() || !counted.insert(inode).second) continue;
            process.received += bytes->second.received;
            process.sent += bytes->second.sent;
            // Set even when both counters are zero, so a process with an idle connection is still
            // listed.
            counts = true;
        }
        if (counts) traffic.push_back(process);
    }
    return traffic;
}

}  // namespace kelvo::platform

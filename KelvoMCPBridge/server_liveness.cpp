/*
 * Decides whether a discovery record may be used, by checking its process first and then who owns
 * the listener on its port. The owner comes from a netlink dump; if that dump doesn't finish, the
 * text of /proc/net/tcp is parsed instead. Both ways look only at IPv4 listeners on loopback or
 * any address and take the first match.
 */
#include "KelvoMCPBridge/server_liveness.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>

namespace kelvo::bridge {
namespace {

constexpr std::string_view kListenState = "0A";
// Local addresses in /proc/net/tcp are the IPv4 address in host byte order.
constexpr std::string_view kLoopback = "0100007F";
constexpr std::string_view kAnyAddress = "00000000";
constexpr int kTcpListen = 10;

bool isLoopbackOrAny(std::uint32_t networkOrderAddress) {
    return networkOrderAddress == htonl(INADDR_LOOPBACK) || networkOrderAddress == htonl(INADDR_ANY);
}

struct DiagAnswer {
    // True only once the dump has run to its end. With no owner set, that means nobody listens on
    // the port, which differs from a failed query.
    bool answered = false;
    std::optional<uid_t> owner;
};

// Asks the kernel's socket diagnostics for the IPv4 TCP listeners only. Reading
// /proc/net/tcp walks every socket slot of the machine, about a millisecond
// here, and the bridge asks before every message it relays.
DiagAnswer listenerOwnerFromKernel(std::uint16_t port) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return {};
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_INET;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    // A bit mask of states: 1 << 10 selects listeners alone.
    ask.request.idiag_states = 1u << kTcpListen;
    DiagAnswer answer;
    if (::send(fd, &ask, sizeof ask, 0) == static_cast<ssize_t>(sizeof ask)) {
        alignas(nlmsghdr) std::array<char, 16'384> buffer;
        bool done = false;
        // A dump can span several datagrams, so reading goes on until an end or error message
        // arrives.
        while (!done) {
            ssize_t length = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (length <= 0) break;
            for (auto* message = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(message, length);
                 message = NLMSG_NEXT(message, length)) {
                if (message->nlmsg_type == NLMSG_ERROR) {
                    done = true;
                    break;
                }
                if (message->nlmsg_type == NLMSG_DONE) {
                    answer.answered = true;
                    done = true;
                    break;
                }
                const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
                // The kernel reports port and address in network byte order; an IPv4 address sits
                // in the first word.
                if (!answer.owner && ntohs(socket->id.idiag_sport) == port &&
                    isLoopbackOrAny(socket->id.idiag_src[0]))
                    answer.owner = socket->idiag_uid;
            }
        }
    }
    ::close(fd);
    // An owner seen before the dump broke off is dropped, so the caller falls back to the file.
    if (!answer.answered) return {};
    return answer;
}

std::optional<uid_t> listenerOwnerFromProcFile(std::uint16_t port) {
    std::ifstream file("/proc/net/tcp");
    std::ostringstream text;
    text << file.rdbuf();
    return listenerOwner(text.str(), port);
}

}  // namespace

std::optional<uid_t> listenerOwner(std::string_view procNetTcp, std::uint16_t port) {
    std::istringstream lines{std::string(procNetTcp)};
    std::string line;
    std::getline(lines, line);  // the column titles
    while (std::getline(lines, line)) {
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        uid_t uid = 0;
        // For example, "0: 0100007F:B8D8 00000000:0000 0A 00000000:00000000 00:00000000 00000000
        // 1000" gives state 0A and uid 1000. Lines with too few fields are skipped.
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid)) continue;
        const auto colon = local.find(':');
        if (colon == std::string::npos || state != kListenState) continue;
        const std::string_view address = std::string_view(local).substr(0, colon);
        if (address != kLoopback && address != kAnyAddress) continue;
        // The port is in hexadecimal: B8D8 is 47320.
        if (std::stoul(local.substr(colon + 1), nullptr, 16) != port) continue;
        return uid;
    }
    return std::nullopt;
}

std::optional<uid_t> listeningPortOwner(std::uint16_t port) {
    if (const DiagAnswer asked = listenerOwnerFromKernel(port); asked.answered) return asked.owner;
    return listenerOwnerFromProcFile(port);
}

// Signal 0 only tests for the process. One that this user may not signal also gives false, since
// kill then returns -1.
bool isProcessAlive(std::int32_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

bool isServerLive(const mcp::MCPDiscovery& record) {
    if (record.failure || !isProcessAlive(record.pid)) return false;
    const auto owner = listeningPortOwner(record.port);
    // No listener at all, or one of another user, makes the record not live.
    return owner && *owner == ::getuid();
}

}  // namespace kelvo::bridge

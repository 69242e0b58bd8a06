/*
 * Asks the kernel's socket diagnostics for TCP sockets, one address family at a time, and gathers
 * their byte counts by inode. One netlink socket serves both requests, which works because the
 * first reply is read up to its end marker before the second request is sent. A refused or broken
 * IPv4 dump discards the result, while the IPv6 dump can fail without changing the outcome.
 */
#include "platform/security/tcp_counters.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace kelvo::platform {

namespace {

// The kernel's TCP states (include/net/tcp_states.h), as bits of a request.
constexpr std::uint32_t kSynRecv = 3, kTimeWait = 6, kClose = 7, kListen = 10;
// ss's default: every state but listening, closed, TIME_WAIT and SYN_RECV.
constexpr std::uint32_t kStates = ~((1u << kListen) | (1u << kClose) | (1u << kTimeWait) | (1u << kSynRecv));

// Owns the descriptor and closes it on every return path. Copying is deleted because two owners
// would close the same number twice.
class NetlinkSocket {
public:
    NetlinkSocket() : fd_(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {}
    ~NetlinkSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

void add_counters(const inet_diag_msg& message, std::size_t attributes_length, TcpCountersByInode& counters) {
    // Sockets that no descriptor refers to report inode 0; they would all collide on one key and
    // match no process.
    if (message.idiag_inode == 0) return;
    auto* attribute = reinterpret_cast<const rtattr*>(&message + 1);
    for (auto length = static_cast<unsigned int>(attributes_length); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type != INET_DIAG_INFO) continue;
        // An older kernel gives a shorter record; what it leaves out reads 0.
        tcp_info info{};
        // The smaller size wins: a newer kernel's longer record must not run past the end of info.
        std::memcpy(&info, RTA_DATA(attribute), std::min<std::size_t>(RTA_PAYLOAD(attribute), sizeof info));
        counters[message.idiag_inode] = {.received = info.tcpi_bytes_received,
                                         .sent = info.tcpi_bytes_sent ? info.tcpi_bytes_sent : info.tcpi_bytes_acked};
    }
}

// One dump of `family`'s TCP sockets into `counters`; false when the kernel
// refuses or the answer breaks off.
bool dump(int fd, std::uint8_t family, TcpCountersByInode& counters) {
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = family;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    ask.request.idiag_states = kStates;
    // Extension n is asked for by bit n - 1: INET_DIAG_INFO is 2, so the mask is 2. Without it the
    // records carry no tcp_info and add_counters stores nothing.
    ask.request.idiag_ext = 1u << (INET_DIAG_INFO - 1);
    sockaddr_nl kernel{.nl_family = AF_NETLINK, .nl_pad = 0, .nl_pid = 0, .nl_groups = 0};
    if (::sendto(fd, &ask, sizeof ask, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) < 0) return false;

    std::vector<char> buffer(1 << 16);
    // A dump may span many datagrams, each with several messages. Running out of messages in one
    // buffer only means another recv; NLMSG_DONE is what ends the dump successfully.
    for (;;) {
        const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        auto length = static_cast<unsigned int>(got);
        for (auto* header = reinterpret_cast<const nlmsghdr*>(buffer.data()); NLMSG_OK(header, length);
             header = NLMSG_NEXT(header, length)) {
            if (header->nlmsg_type == NLMSG_DONE) return true;
            if (header->nlmsg_type == NLMSG_ERROR) return false;
            // A message too short for the fixed part is skipped; otherwise the unsigned
            // subtraction below would wrap to a huge attribute length.
            if (header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) continue;
            const auto& message = *static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            add_counters(message, header->nlmsg_len - NLMSG_LENGTH(sizeof message), counters);
        }
    }
}

}  // namespace

std::optional<TcpCountersByInode> kernel_tcp_counters() {
    const NetlinkSocket socket;
    if (socket.fd() < 0) return std::nullopt;
    TcpCountersByInode counters;
    if (!dump(socket.fd(), AF_INET, counters)) return std::nullopt;
    // A kernel without IPv6 refuses the second question: IPv4's answer stands.
    (void)dump(socket.fd(), AF_INET6, counters);
    return counters;
}

}  // namespace kelvo::platform

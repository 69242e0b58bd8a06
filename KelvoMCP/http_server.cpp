/*
 * Runs a loopback HTTP server on one thread around epoll. start opens the listener and the wake
 * descriptor, then waits for the loop thread to report itself ready. The loop accepts connections,
 * passes readiness events to them, writes responses collected in the mailbox and sweeps out stale
 * connections. Events carry ids that are looked up in connections_, so one meant for a connection
 * already closed finds nothing. stop wakes and joins the loop before closing the descriptors it
 * uses.
 */
#include "KelvoMCP/http_server.h"

#include "KelvoMCP/endpoint.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace kelvo::mcp {
namespace {

// These two share the epoll id space with connections, so no connection may be given either value.
constexpr std::uint64_t kListenerId = 0;
constexpr std::uint64_t kWakeId = UINT64_MAX;
// After EMFILE and the like the listener rests this long instead of being
// reported ready again at once.
constexpr std::chrono::milliseconds kAcceptPause{100};
// Connections accepted per turn of the loop, so the requests of those
// already in are read before a flood of new ones can push them out.
constexpr int kAcceptsPerTurn = 8;

std::string system_error_text(int error) {
    return std::strerror(error);
}

}  // namespace

HTTPServer::HTTPServer(std::uint16_t port, std::int64_t maxBodyBytes, HTTPServerOptions options)
    : port_(port), maxBodyBytes_(maxBodyBytes), options_(std::move(options)) {}

HTTPServer::~HTTPServer() {
    stop();
}

std::expected<void, MCPServerError> HTTPServer::start() {
    const std::string portText = std::to_string(port_);
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return std::unexpected(MCPServerError::listenFailed(system_error_text(errno)));
    const int on = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = loopbackAddress(port_);
    if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, SOMAXCONN) != 0) {
        // errno is saved first, as the calls made by stop may change it.
        const int error = errno;
        stop();
        return std::unexpected(MCPServerError::listenFailed(system_error_text(error) + " (port " + portText + ")"));
    }
    socklen_t length = sizeof address;
    // Reads back the port in use, which differs from port_ when that is 0 and the system picks
    // one.
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    boundPort_ = ntohs(address.sin_port);

    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epollFd_ < 0 || wakeFd_ < 0) {
        const int error = errno;
        stop();
        return std::unexpected(MCPServerError::listenFailed(system_error_text(error)));
    }
    // Made before the loop thread starts, since accepted connections are handed this mailbox.
    mailbox_ = std::make_shared<ResponseMailbox>(wakeFd_);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kListenerId;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event);
    event.data.u64 = kWakeId;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &event);

    // The loop stamps the moment it is ready; judging that stamp rather than
    // when this thread wakes keeps the time-out exact on a busy machine.
    struct Readiness {
        std::mutex mutex;
        std::condition_variable signal;
        std::optional<std::chrono::steady_clock::time_point> at;
    };
    // Shared with the thread, which may still be notifying when start returns and its locals go
    // away.
    auto ready = std::make_shared<Readiness>();
    const auto deadline = std::chrono::steady_clock::now() + options_.startTimeout;
    loop_ = std::thread([this, ready] {
        if (options_.beforeReady) options_.beforeReady();
        {
            std::lock_guard lock(ready->mutex);
            ready->at = std::chrono::steady_clock::now();
        }
        ready->signal.notify_one();
        run();
    });
    bool inTime;
    {
        std::unique_lock lock(ready->mutex);
        // The predicate covers both a spurious wake-up and a loop that was ready before the wait
        // began.
        ready->signal.wait_until(lock, deadline, [&] { return ready->at.has_value(); });
        inTime = ready->at && *ready->at <= deadline;
    }
    // stop joins the thread, so a slow beforeReady still has to return before the time-out is
    // reported.
    if (!inTime) {
        stop();
        return std::unexpected(MCPServerError::listenFailed("timed out binding 127.0.0.1:" + portText));
    }
    return {};
}

// Can be called again, or after a start that failed halfway: each part is checked before it is
// touched. It must not run on the loop thread, for instance from beforeReady or listenerFailed,
// because a thread can't join itself.
void HTTPServer::stop() {
    if (loop_.joinable()) {
        stopping_ = true;
        // Ends an epoll_wait in progress; the flag alone would go unseen until the wait timed out.
        eventfd_write(wakeFd_, 1);
        loop_.join();
    }
    if (mailbox_) mailbox_->close();
    for (int* fd : {&listenFd_, &epollFd_, &wakeFd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void HTTPServer::run() {
    using Clock = std::chrono::steady_clock;
    // A quarter of the shortest time-out, at most a second, so a connection overstays by only a
    // fraction of its limit. With time-outs of 2, 20 and 60 seconds the sweep runs every 500 ms.
    const auto sweepEvery = std::min({std::chrono::milliseconds(1'000), options_.incompleteTimeout / 4,
                                      options_.idleTimeout / 4, options_.headTimeout / 4});
    auto nextSweep = Clock::now() + sweepEvery;
    std::vector<epoll_event> events(64);
    while (!stopping_) {
        // The wait is at least 1 ms, so a very short time-out doesn't turn the loop into a busy
        // one.
        const int count = epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()),
                                     static_cast<int>(std::max<long>(1, sweepEvery.count())));
        for (int i = 0; i < count && !stopping_; ++i) {
            const std::uint64_t id = events[i].data.u64;
            if (id == kListenerId) {
                if (events[i].events & EPOLLERR) {
                    if (listenerFailed) listenerFailed("the listener failed");
                } else {
                    accept();
                }
                continue;
            }
            if (id == kWakeId) {
                eventfd_t ignored;
                // Reading resets the counter; otherwise epoll would report the descriptor ready
                // again at once.
                eventfd_read(wakeFd_, &ignored);
                deliverResponses();
                continue;
            }
            const auto found = connections_.find(id);
            // An earlier event in this batch may have closed the connection.
            if (found == connections_.end()) continue;
            // A copy, not a reference: onClose erases the map entry, and the connection must
            // outlive the call it is in.
            const std::shared_ptr<HTTPConnection> connection = found->second;
            if (events[i].events & (EPOLLERR | EPOLLHUP)) {
                connection->finish();  // reset or failed: nothing more can be read or sent
                continue;
            }
            if (events[i].events & EPOLLOUT) connection->onWritable(connection);
            if (events[i].events & EPOLLIN) connection->onReadable(connection);
        }
        const auto now = Clock::now();
        if (acceptPausedUntil_ != Clock::time_point{} && now >= acceptPausedUntil_) {
            acceptPausedUntil_ = {};
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u64 = kListenerId;
            // Listens again after the pause that accept set when descriptors or memory ran out.
            epoll_ctl(epollFd_, EPOLL_CTL_MOD, listenFd_, &event);
        }
        if (now >= nextSweep) {
            closeStale();
            nextSweep = now + sweepEvery;
        }
    }
    closeAll();
}

void HTTPServer::accept() {
    for (int accepted = 0; accepted < kAcceptsPerTurn; ++accepted) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // The interrupted call or the client that left concerns one connection only, so the
            // next is tried; such turns count towards the limit too.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                epoll_event event{};
                event.data.u64 = kListenerId;
                // With no events set the listener stays registered but isn't reported readable,
                // while waiting clients remain in the backlog.
                epoll_ctl(epollFd_, EPOLL_CTL_MOD, listenFd_, &event);
                acceptPausedUntil_ = std::chrono::steady_clock::now() + kAcceptPause;
            }
            return;
        }
        // The address is tested first, so a peer from elsewhere can't cause admitOneMore to push
        // out a local client.
        if (!Endpoint::fromSockaddr(peer).isLoopback() || !admitOneMore()) {
            ::close(fd);
            continue;
        }
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto connection = std::make_shared<HTTPConnection>(nextId_++, fd, epollFd_, maxBodyBytes_, mailbox_);
        connection->onRequest = [this](HTTPRequest request, const std::shared_ptr<HTTPConnection>& from) {
            if (requestHandler) {
                requestHandler(std::move(request), from);
            } else {
                from->respond(HTTPResponse::error(503, "Server stopping"));
            }
        };
        // Erasing comes before the callback, so the size it reports no longer includes this
        // connection.
        connection->onClose = [this](HTTPConnection& closed) {
            connections_.erase(closed.id());
            if (connectionClosed) connectionClosed(closed, connections_.size());
        };
        connection->checkHead = headCheck;
        // Registered, with its callbacks set, before it starts or reads, because either may
        // already close it and onClose has to find the entry.
        connections_.emplace(connection->id(), connection);
        if (connectionOpened) connectionOpened(connections_.size());
        connection->start(connection);
        // A client usually sends its request with the connection: reading it
        // now gets its head judged before later arrivals can push it out.
        connection->onReadable(connection);
    }
}

// Makes room for a new connection, if need be by closing an unverified one. Verified connections
// are never closed for this, though they count towards maxConnections.
bool HTTPServer::admitOneMore() {
    while (true) {
        std::size_t unverified = 0;
        std::shared_ptr<HTTPConnection> first;  // silent ones first, then the oldest
        for (const auto& [id, connection] : connections_) {
            if (connection->isVerified()) continue;
            ++unverified;
            // Pairs compare by first member, and false sorts before true, so a silent connection
            // beats one that has sent something; among equals the earlier unverifiedSince wins.
            if (!first || std::pair(!connection->isSilent(), connection->unverifiedSince()) <
                              std::pair(!first->isSilent(), first->unverifiedSince())) {
                first = connection;
            }
        }
        if (unverified < options_.maxUnverifiedConnections || !first) {
            return connections_.size() < options_.maxConnections;
        }
        if (first->isSilent()) {
            // Its request may have come since it was last looked at: read it
            // rather than push out a client on its way in.
            first->onReadable(first);
            // That read may have closed or verified connections, so the count and the choice are
            // made afresh.
            if (first->isClosed() || !first->isSilent()) continue;
        }
        first->finish();
        return true;
    }
}

// Runs on the loop thread after a wake-up. A response whose connection has closed in the meantime
// is dropped.
void HTTPServer::deliverResponses() {
    for (auto& [id, response] : mailbox_->take()) {
        const auto found = connections_.find(id);
        if (found == connections_.end()) continue;
        const std::shared_ptr<HTTPConnection> connection = found->second;
        connection->write(connection, response);
    }
}

void HTTPServer::closeStale() {
    const auto now = std::chrono::steady_clock::now();
    // Works on a copy because closing a connection erases it from connections_, which would upset
    // a loop over the map itself.
    std::vector<std::shared_ptr<HTTPConnection>> open;
    for (const auto& [id, connection] : connections_) open.push_back(connection);
    for (const auto& connection : open) {
        connection->closeIfStale(now, {.incomplete = options_.incompleteTimeout,
                                       .idle = options_.idleTimeout,
                                       .head = options_.headTimeout});
    }
}

void HTTPServer::closeAll() {
    mailbox_->close();
    std::map<std::uint64_t, std::shared_ptr<HTTPConnection>> taken;
    // Once swapped out, the connections are closed from a map that nothing else changes.
    taken.swap(connections_);
    for (auto& [id, connection] : taken) {
        // Without its callback a connection closed here neither touches connections_ nor is
        // reported through connectionClosed.
        connection->onClose = nullptr;
        connection->finish();
    }
}

}  // namespace kelvo::mcp

#pragma once
// The loopback HTTP/1.1 server under the MCP server: listens on 127.0.0.1 at
// one port, accepts loopback peers only, hands each complete request to one
// handler and writes its response. One event-loop thread (epoll) runs the
// listener, every connection and the handler calls; only
// HTTPConnection::respond is called from other threads.

#include "KelvoMCP/http_connection.h"
#include "KelvoMCP/mcp_server_error.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace kelvo::mcp {

struct HTTPServerOptions {
    std::chrono::milliseconds startTimeout{3'000};
    // A request that stays incomplete this long, or a connection idle this
    // long, is closed, so slow clients cannot hold memory.
    std::chrono::milliseconds incompleteTimeout{30'000};
    std::chrono::milliseconds idleTimeout{120'000};
    // A connection whose head hasn't passed the head check this long after
    // it was accepted is closed.
    std::chrono::milliseconds headTimeout{5'000};
    // More connections than this are closed as they are accepted.
    std::size_t maxConnections = 128;
    // At most this many of them may be unverified (no head passed yet): a
    // new one beyond it closes the oldest unverified one, silent ones first,
    // so connections without a token can never take every place.
    std::size_t maxUnverifiedConnections = 16;
    // Test seam: runs on the loop thread before it reports ready.
    std::function<void()> beforeReady;
};

class HTTPServer {
public:
    // Port 0 binds a port the system picks (see boundPort).
    HTTPServer(std::uint16_t port, std::int64_t maxBodyBytes, HTTPServerOptions options = {});
    ~HTTPServer();
    HTTPServer(const HTTPServer&) = delete;
    HTTPServer& operator=(const HTTPServer&) = delete;

    // Binds and starts listening; returns once the loop is ready. Blocks for
    // at most startTimeout. Called once per object.
    std::expected<void, MCPServerError> start();
    // Closes the listener and every connection without responses; returns
    // when done. Never call it from a handler.
    void stop();

    std::uint16_t boundPort() const { return boundPort_; }

    // Set before start; called on the loop thread. headCheck judges each
    // request by its head, before any of its body is read: a response
    // refuses it (sent, then the connection closes); nothing lets it go on
    // to requestHandler and counts the connection as verified. Without a
    // headCheck every head passes.
    HTTPConnection::HeadCheck headCheck;
    HTTPConnection::RequestCallback requestHandler;
    std::function<void(const HTTPConnection&, std::size_t)> connectionClosed;
    std::function<void(std::size_t)> connectionOpened;
    std::function<void(const std::string&)> listenerFailed;

private:
    void run();
    void accept();
    void deliverResponses();
    void closeStale();
    // Makes room for one more connection; false when there is none.
    bool admitOneMore();
    void closeAll();

    std::uint16_t port_;
    std::uint16_t boundPort_ = 0;
    std::int64_t maxBodyBytes_;
    HTTPServerOptions options_;
    int listenFd_ = -1;
    int epollFd_ = -1;
    int wakeFd_ = -1;
    std::shared_ptr<ResponseMailbox> mailbox_;
    std::map<std::uint64_t, std::shared_ptr<HTTPConnection>> connections_;
    std::uint64_t nextId_ = 1;
    std::atomic<bool> stopping_ = false;
    std::chrono::steady_clock::time_point acceptPausedUntil_{};
    std::thread loop_;
};

}  // namespace kelvo::mcp

#pragma once
// One accepted TCP connection of the loopback HTTP server. Everything but
// `respond` runs on the server's event-loop thread. One request is in hand at
// a time: while it is, nothing more is read, so a connection never holds more
// than one request head, one body limit and a little framing.

#include "KelvoMCP/http_parser.h"
#include "KelvoMCP/http_response.h"
#include "KelvoMCP/response_mailbox.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kelvo::mcp {

class HTTPConnection {
public:
    using Clock = std::chrono::steady_clock;
    using RequestCallback = std::function<void(HTTPRequest, const std::shared_ptr<HTTPConnection>&)>;
    using CloseCallback = std::function<void(HTTPConnection&)>;

    // Takes ownership of the non-blocking socket `fd`.
    HTTPConnection(std::uint64_t id, int fd, int epollFd, std::int64_t maxBodyBytes,
                   std::shared_ptr<ResponseMailbox> mailbox);
    ~HTTPConnection();
    HTTPConnection(const HTTPConnection&) = delete;
    HTTPConnection& operator=(const HTTPConnection&) = delete;

    std::uint64_t id() const { return id_; }
    bool isClosed() const { return isClosed_; }

    // The answer to the request in hand; any thread, once per request.
    void respond(HTTPResponse response);

    // Event-loop side.
    void start(const std::shared_ptr<HTTPConnection>& self);
    void onReadable(const std::shared_ptr<HTTPConnection>& self);
    void onWritable(const std::shared_ptr<HTTPConnection>& self);
    void write(const std::shared_ptr<HTTPConnection>& self, const HTTPResponse& response);
    // Closes a connection whose request stays incomplete, whose response
    // isn't taken, or that idles too long. True when it closed.
    bool closeIfStale(Clock::time_point now, Clock::duration incomplete, Clock::duration idle);
    void finish();

    RequestCallback onRequest;
    CloseCallback onClose;

private:
    void process(const std::shared_ptr<HTTPConnection>& self);
    void flush(const std::shared_ptr<HTTPConnection>& self);
    void sent(const std::shared_ptr<HTTPConnection>& self);
    void updateInterest();
    std::size_t bufferLimit() const;

    std::uint64_t id_;
    int fd_;
    int epollFd_;
    HTTPParser parser_;
    std::shared_ptr<ResponseMailbox> mailbox_;
    std::string buffer_;
    std::string outbox_;
    std::size_t outboxSent_ = 0;
    bool busy_ = false;
    bool closeAfterResponse_ = false;
    bool keepAliveAfterSend_ = false;
    bool isClosed_ = false;
    Clock::time_point lastActivity_ = Clock::now();
    Clock::time_point pendingSince_ = Clock::now();
};

}  // namespace kelvo::mcp

#pragma once
// One accepted TCP connection of the loopback HTTP server. Everything but
// `respond` runs on the server's event-loop thread. One request is in hand at
// a time: while it is, nothing more is read, so a connection never holds more
// than one request head, one body limit and a little framing. Each head is
// checked before its body is read; a refused request is answered, its body
// is read and dropped for a moment so the answer arrives, and the
// connection closes.

#include "KelvoMCP/http_request_reader.h"
#include "KelvoMCP/http_response.h"
#include "KelvoMCP/response_mailbox.h"

#include <sys/epoll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kelvo::mcp {

class HTTPConnection {
public:
    using Clock = std::chrono::steady_clock;
    using RequestCallback = std::function<void(HTTPRequest, const std::shared_ptr<HTTPConnection>&)>;
    using CloseCallback = std::function<void(HTTPConnection&)>;
    // The refusal of a request judged by its head alone, or nothing to go on.
    using HeadCheck = std::function<std::optional<HTTPResponse>(const HTTPRequest&)>;

    struct Timeouts {
        Clock::duration incomplete;  // a request begun and not finished
        Clock::duration idle;        // nothing in hand after a response
        Clock::duration head;        // from accepting until a head passes the check
    };

    // Takes ownership of the non-blocking socket `fd`.
    HTTPConnection(std::uint64_t id, int fd, int epollFd, std::int64_t maxBodyBytes,
                   std::shared_ptr<ResponseMailbox> mailbox);
    ~HTTPConnection();
    HTTPConnection(const HTTPConnection&) = delete;
    HTTPConnection& operator=(const HTTPConnection&) = delete;

    std::uint64_t id() const { return id_; }
    bool isClosed() const { return isClosed_; }
    // A head of this connection has passed the check (or there is none).
    bool isVerified() const { return isVerified_; }
    // Nothing has been received yet.
    bool isSilent() const { return isSilent_; }
    // When it was accepted, or refused after it had been verified.
    Clock::time_point unverifiedSince() const { return unverifiedSince_; }

    // The answer to the request in hand; any thread, once per request.
    void respond(HTTPResponse response);

    // Event-loop side.
    void start(const std::shared_ptr<HTTPConnection>& self);
    void onReadable(const std::shared_ptr<HTTPConnection>& self);
    void onWritable(const std::shared_ptr<HTTPConnection>& self);
    // Sends the answer to the request in hand. A request callback may call it
    // to answer at once, on the loop thread, without the hop through respond.
    void write(const std::shared_ptr<HTTPConnection>& self, const HTTPResponse& response);
    // Closes a connection whose request stays incomplete, whose response
    // isn't taken, that idles too long, or that is not verified in time.
    // True when it closed.
    bool closeIfStale(Clock::time_point now, const Timeouts& timeouts);
    void finish();

    RequestCallback onRequest;
    CloseCallback onClose;
    HeadCheck checkHead;

private:
    void process(const std::shared_ptr<HTTPConnection>& self);
    void refuse(const std::shared_ptr<HTTPConnection>& self, const HTTPResponse& response);
    void flush(const std::shared_ptr<HTTPConnection>& self);
    void sent(const std::shared_ptr<HTTPConnection>& self);
    void updateInterest();

    std::uint64_t id_;
    int fd_;
    int epollFd_;
    HTTPRequestReader reader_;
    std::shared_ptr<ResponseMailbox> mailbox_;
    std::string outbox_;
    std::size_t outboxSent_ = 0;
    bool busy_ = false;
    bool processing_ = false;
    // The epoll events registered for fd_.
    std::uint32_t interest_ = EPOLLIN;
    bool closeAfterResponse_ = false;
    bool keepAliveAfterSend_ = false;
    bool refused_ = false;
    bool draining_ = false;
    std::size_t drained_ = 0;
    bool isClosed_ = false;
    bool isVerified_ = false;
    bool isSilent_ = true;
    Clock::time_point unverifiedSince_ = Clock::now();
    Clock::time_point lastActivity_ = unverifiedSince_;
    Clock::time_point pendingSince_ = unverifiedSince_;
};

}  // namespace kelvo::mcp

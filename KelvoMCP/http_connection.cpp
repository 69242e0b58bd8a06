#include "KelvoMCP/http_connection.h"

#include <malloc.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace kelvo::mcp {
namespace {

constexpr std::size_t kReadBytes = 262'144;
// A connection that held this much gives the memory back to the system when
// it closes; the allocator would keep it for later otherwise.
constexpr std::size_t kTrimAfterBytes = 1'048'576;

}  // namespace

HTTPConnection::HTTPConnection(std::uint64_t id, int fd, int epollFd, std::int64_t maxBodyBytes,
                               std::shared_ptr<ResponseMailbox> mailbox)
    : id_(id), fd_(fd), epollFd_(epollFd), reader_(maxBodyBytes), mailbox_(std::move(mailbox)) {}

HTTPConnection::~HTTPConnection() {
    if (fd_ >= 0) ::close(fd_);
}

void HTTPConnection::respond(HTTPResponse response) {
    mailbox_->post(id_, std::move(response));
}

void HTTPConnection::start(const std::shared_ptr<HTTPConnection>&) {
    epoll_event event{};
    event.events = interest_;
    event.data.u64 = id_;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd_, &event);
}

void HTTPConnection::updateInterest() {
    if (isClosed_) return;
    epoll_event event{};
    if (!outbox_.empty()) event.events |= EPOLLOUT;
    if (!busy_) event.events |= EPOLLIN;
    // A request answered at once leaves the interest as it was: no system call.
    if (event.events == interest_) return;
    interest_ = event.events;
    event.data.u64 = id_;
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd_, &event);
}

void HTTPConnection::onReadable(const std::shared_ptr<HTTPConnection>& self) {
    if (isClosed_ || busy_) return;
    // One scratch area per loop thread; the reader keeps only what it needs.
    thread_local std::vector<char> scratch(kReadBytes);
    const ssize_t got = ::recv(fd_, scratch.data(), kReadBytes, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got <= 0) {  // the peer ended its side, or the connection failed
        finish();
        return;
    }
    isSilent_ = false;
    lastActivity_ = Clock::now();
    if (draining_) {
        // The body of a refused request: dropped, up to what one request may be.
        drained_ += static_cast<std::size_t>(got);
        if (drained_ > HTTPParser::kMaxHeadBytes + static_cast<std::size_t>(reader_.maxBodyBytes()) +
                           HTTPRequestReader::kFramingAllowance) {
            finish();
        }
        return;
    }
    if (reader_.isEmpty()) pendingSince_ = lastActivity_;
    reader_.append(std::string_view(scratch.data(), static_cast<std::size_t>(got)));
    process(self);
}

void HTTPConnection::process(const std::shared_ptr<HTTPConnection>& self) {
    // A response written during the loop (a handler that answers at once)
    // lets the loop go on to the next request instead of starting another.
    if (processing_) return;
    processing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{processing_};
    while (!busy_ && !isClosed_ && !draining_) {
        HTTPReadStep step = reader_.next();
        if (std::holds_alternative<HTTPHeadRead>(step)) {
            if (checkHead) {
                if (auto refusal = checkHead(reader_.head())) {
                    refuse(self, *refusal);
                    return;
                }
            }
            isVerified_ = true;
        } else if (auto* parsed = std::get_if<HTTPParsed>(&step)) {
            pendingSince_ = Clock::now();
            busy_ = true;
            if (parsed->request.wantsClose()) closeAfterResponse_ = true;
            if (onRequest) onRequest(std::move(parsed->request), self);
            // Answered at once: the loop reads on; else nothing is read until
            // the response comes.
            continue;
        } else if (auto* failure = std::get_if<HTTPParseFailure>(&step)) {
            busy_ = true;
            closeAfterResponse_ = true;
            write(self, HTTPResponse::error(failure->status, failure->message));
            return;
        } else {
            break;
        }
    }
    updateInterest();
}

void HTTPConnection::refuse(const std::shared_ptr<HTTPConnection>& self, const HTTPResponse& response) {
    reader_.release();
    busy_ = true;
    closeAfterResponse_ = true;
    refused_ = true;
    // Until it closes it is one of the unverified ones again, with their deadline.
    isVerified_ = false;
    unverifiedSince_ = Clock::now();
    write(self, response);
}

void HTTPConnection::write(const std::shared_ptr<HTTPConnection>& self, const HTTPResponse& response) {
    if (isClosed_ || !busy_ || !outbox_.empty()) return;  // one response per request
    keepAliveAfterSend_ = !closeAfterResponse_;
    outbox_ = response.serialized(keepAliveAfterSend_);
    outboxSent_ = 0;
    flush(self);
}

void HTTPConnection::onWritable(const std::shared_ptr<HTTPConnection>& self) {
    flush(self);
}

void HTTPConnection::flush(const std::shared_ptr<HTTPConnection>& self) {
    while (outboxSent_ < outbox_.size()) {
        const ssize_t n = ::send(fd_, outbox_.data() + outboxSent_, outbox_.size() - outboxSent_, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            updateInterest();
            return;
        }
        if (n < 0) break;  // send errors count as sent; the next read finds the failure
        outboxSent_ += static_cast<std::size_t>(n);
        lastActivity_ = Clock::now();
    }
    sent(self);
}

void HTTPConnection::sent(const std::shared_ptr<HTTPConnection>& self) {
    std::string().swap(outbox_);
    outboxSent_ = 0;
    busy_ = false;
    lastActivity_ = Clock::now();
    if (refused_) {
        // Closing with the body still unread would reset the connection and
        // could lose the answer on its way; so the peer hears the end, and
        // what it still sends is dropped until it closes or time runs out.
        draining_ = true;
        ::shutdown(fd_, SHUT_WR);
        updateInterest();
    } else if (keepAliveAfterSend_) {
        if (!reader_.isEmpty()) pendingSince_ = lastActivity_;
        process(self);
    } else {
        finish();
    }
}

bool HTTPConnection::closeIfStale(Clock::time_point now, const Timeouts& timeouts) {
    if (isClosed_) return false;
    bool stale = false;
    if (!isVerified_) {
        stale = now - unverifiedSince_ >= timeouts.head;  // refused ones too: they only drain meanwhile
    } else if (!outbox_.empty()) {
        stale = now - lastActivity_ >= timeouts.incomplete;  // a peer that doesn't take its response
    } else if (!busy_) {
        stale = reader_.isEmpty() ? now - lastActivity_ >= timeouts.idle : now - pendingSince_ >= timeouts.incomplete;
    }
    if (stale) finish();
    return stale;
}

void HTTPConnection::finish() {
    if (isClosed_) return;
    isClosed_ = true;
    const bool held = reader_.heldBytes() + outbox_.capacity() >= kTrimAfterBytes;
    reader_.release();
    std::string().swap(outbox_);
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd_, nullptr);
    ::close(fd_);
    fd_ = -1;
    CloseCallback closed = std::move(onClose);
    onClose = nullptr;
    onRequest = nullptr;
    checkHead = nullptr;
    if (closed) closed(*this);
    if (held) malloc_trim(0);
}

}  // namespace kelvo::mcp

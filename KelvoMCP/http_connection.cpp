#include "KelvoMCP/http_connection.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace kelvo::mcp {
namespace {

constexpr std::size_t kReadBytes = 262'144;
constexpr std::size_t kFramingAllowance = 65'536;

}  // namespace

HTTPConnection::HTTPConnection(std::uint64_t id, int fd, int epollFd, std::int64_t maxBodyBytes,
                               std::shared_ptr<ResponseMailbox> mailbox)
    : id_(id), fd_(fd), epollFd_(epollFd), parser_(maxBodyBytes), mailbox_(std::move(mailbox)) {}

HTTPConnection::~HTTPConnection() {
    if (fd_ >= 0) ::close(fd_);
}

void HTTPConnection::respond(HTTPResponse response) {
    mailbox_->post(id_, std::move(response));
}

std::size_t HTTPConnection::bufferLimit() const {
    return HTTPParser::kMaxHeadBytes + static_cast<std::size_t>(parser_.maxBodyBytes()) + kFramingAllowance;
}

void HTTPConnection::start(const std::shared_ptr<HTTPConnection>&) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = id_;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd_, &event);
}

void HTTPConnection::updateInterest() {
    if (isClosed_) return;
    epoll_event event{};
    if (!outbox_.empty()) event.events |= EPOLLOUT;
    if (!busy_) event.events |= EPOLLIN;
    event.data.u64 = id_;
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd_, &event);
}

void HTTPConnection::onReadable(const std::shared_ptr<HTTPConnection>& self) {
    if (isClosed_ || busy_) return;
    // One scratch area per loop thread; the buffer grows only by what came.
    thread_local std::vector<char> scratch(kReadBytes);
    const std::size_t room = std::min(kReadBytes, bufferLimit() - buffer_.size());
    const std::size_t before = buffer_.size();
    const ssize_t got = ::recv(fd_, scratch.data(), room, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got > 0) buffer_.append(scratch.data(), static_cast<std::size_t>(got));
    if (got <= 0) {  // the peer ended its side, or the connection failed
        finish();
        return;
    }
    lastActivity_ = Clock::now();
    if (before == 0) pendingSince_ = lastActivity_;
    process(self);
}

void HTTPConnection::process(const std::shared_ptr<HTTPConnection>& self) {
    if (busy_ || isClosed_ || buffer_.empty()) {
        updateInterest();
        return;
    }
    HTTPParseResult result = parser_.parse(buffer_);
    if (std::holds_alternative<HTTPNeedMore>(result) && buffer_.size() >= bufferLimit()) {
        // Only chunk framing can fill the buffer this far without a verdict.
        result = HTTPParseFailure{413, "Request body exceeds " +
                                           std::to_string(parser_.maxBodyBytes() / 1'048'576) + " MB"};
    }
    if (auto* parsed = std::get_if<HTTPParsed>(&result)) {
        buffer_.erase(0, parsed->consumed);
        pendingSince_ = Clock::now();
        busy_ = true;
        if (parsed->request.wantsClose()) closeAfterResponse_ = true;
        updateInterest();
        if (onRequest) onRequest(std::move(parsed->request), self);
    } else if (auto* failure = std::get_if<HTTPParseFailure>(&result)) {
        buffer_.clear();
        busy_ = true;
        closeAfterResponse_ = true;
        write(self, HTTPResponse::error(failure->status, failure->message));
    } else {
        updateInterest();
    }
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
    outbox_.clear();
    outboxSent_ = 0;
    busy_ = false;
    lastActivity_ = Clock::now();
    if (keepAliveAfterSend_) {
        if (!buffer_.empty()) pendingSince_ = lastActivity_;
        process(self);
    } else {
        finish();
    }
}

bool HTTPConnection::closeIfStale(Clock::time_point now, Clock::duration incomplete, Clock::duration idle) {
    if (isClosed_) return false;
    bool stale = false;
    if (!outbox_.empty()) {
        stale = now - lastActivity_ >= incomplete;  // a peer that doesn't take its response
    } else if (!busy_) {
        stale = buffer_.empty() ? now - lastActivity_ >= idle : now - pendingSince_ >= incomplete;
    }
    if (stale) finish();
    return stale;
}

void HTTPConnection::finish() {
    if (isClosed_) return;
    isClosed_ = true;
    buffer_.clear();
    outbox_.clear();
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd_, nullptr);
    ::close(fd_);
    fd_ = -1;
    CloseCallback closed = std::move(onClose);
    onClose = nullptr;
    onRequest = nullptr;
    if (closed) closed(*this);
}

}  // namespace kelvo::mcp

/*
 * Sends raw bytes over one loopback TCP connection and cuts what comes back into responses. read()
 * and closedByServer() both pull bytes through fill(), which waits with poll, appends to buffer_
 * and sets ended_ once the peer closes or recv fails. Bytes beyond one response stay in buffer_,
 * so replies that arrive together come out one read() at a time.
 */
#include "KelvoMCP/endpoint.h"
#include "raw_http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace kelvo::mcp::testing {

bool RawResponse::hasHeader(std::string_view line) const {
    // The CRLF on both sides makes this match a whole header line, in exact case; the status line
    // has none before it.
    return head.find("\r\n" + std::string(line) + "\r\n") != std::string::npos;
}

RawHTTPClient::RawHTTPClient(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopbackAddress(port);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawHTTPClient::~RawHTTPClient() {
    if (fd_ >= 0) ::close(fd_);
}

void RawHTTPClient::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise SIGPIPE
        // and end the test process.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void RawHTTPClient::shutdownSending() {
    ::shutdown(fd_, SHUT_WR);
}

bool RawHTTPClient::fill(std::chrono::milliseconds wait) {
    if (ended_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
    char chunk[65'536];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

std::optional<RawResponse> RawHTTPClient::read(std::chrono::milliseconds wait) {
    std::size_t headEnd;
    // `wait` bounds each fill(), not the whole read. On a timeout buffer_ keeps the partial
    // response, so a later read() can go on from there.
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(wait)) return std::nullopt;
    }
    RawResponse response;
    // The + 2 keeps the CRLF after the last header, which hasHeader() needs to match that line.
    response.head = buffer_.substr(0, headEnd + 2);
    // "HTTP/1.1 " is 9 characters long, so the status digits start at offset 9.
    response.status = std::atoi(response.head.c_str() + 9);
    std::size_t length = 0;
    if (const auto at = response.head.find("\r\nContent-Length: "); at != std::string::npos) {
        length = std::strtoul(response.head.c_str() + at + 18, nullptr, 10);
    }
    while (buffer_.size() < headEnd + 4 + length) {
        if (!fill(wait)) return std::nullopt;
    }
    response.body = buffer_.substr(headEnd + 4, length);
    buffer_.erase(0, headEnd + 4 + length);
    return response;
}

bool RawHTTPClient::closedByServer(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!ended_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A remainder under one millisecond truncates to 0 and counts as timed out.
        if (left.count() <= 0) return false;
        fill(left);
    }
    return true;
}

std::string post(std::string_view target, std::string_view body, std::string_view headers) {
    return "POST " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(headers) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

}  // namespace kelvo::mcp::testing

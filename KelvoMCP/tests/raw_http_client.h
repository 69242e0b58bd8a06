#pragma once
// A plain blocking TCP client for tests: sends raw bytes to 127.0.0.1 and
// reads responses back, so tests see exactly what went over the wire.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::mcp::testing {

struct RawResponse {
    int status = 0;
    std::string head;  // status line and headers
    std::string body;
    bool hasHeader(std::string_view line) const;
};

class RawHTTPClient {
public:
    explicit RawHTTPClient(std::uint16_t port);
    ~RawHTTPClient();
    RawHTTPClient(const RawHTTPClient&) = delete;
    RawHTTPClient& operator=(const RawHTTPClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    void send(std::string_view bytes);
    void shutdownSending();
    // The next response (Content-Length bodies), or nothing when the
    // connection closed or nothing came within `wait`.
    std::optional<RawResponse> read(std::chrono::milliseconds wait = std::chrono::seconds(10));
    // True when the server closed the connection within `wait` (reading and
    // dropping anything still sent).
    bool closedByServer(std::chrono::milliseconds wait = std::chrono::seconds(10));

private:
    bool fill(std::chrono::milliseconds wait);

    int fd_ = -1;
    std::string buffer_;
    bool ended_ = false;
};

// A POST of `body` to `target` with the given extra header lines.
std::string post(std::string_view target, std::string_view body, std::string_view headers = {});

}  // namespace kelvo::mcp::testing

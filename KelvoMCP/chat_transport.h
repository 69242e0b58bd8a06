#pragma once
// How the chat-completions client reaches a model server: one HTTP exchange
// at a time. The real one is libcurl (CurlTransport); tests may put another.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::mcp {

// The most of one response body a chat exchange reads: 16 MB.
inline constexpr std::size_t kChatBodyLimit = 16'000'000;

struct ChatHTTPRequest {
    std::string method;  // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::seconds timeout;
    // Once set, the exchange is given up as soon as the transport notices
    // (within about a second) and its connection closed.
    const std::atomic<bool>* cancel = nullptr;
    // A response body longer than this is given up (`tooLarge`): a server
    // that never ends its answer must not grow one string without end.
    std::size_t bodyLimit = kChatBodyLimit;
};

struct ChatTransportError {
    std::string message;  // the transport's own description
    int code = 0;         // libcurl's CURLcode for CurlTransport; 0 otherwise
    bool cancelled = false;
    bool tooLarge = false;  // the body passed the request's `bodyLimit`
};

struct ChatHTTPResponse {
    int status = 0;  // 0 when the answer was not HTTP
    std::string body;
};

class ChatTransport {
public:
    virtual ~ChatTransport() = default;
    // The whole response, or why there is none (no connection, time-out,
    // cancelled, ...).
    virtual std::expected<ChatHTTPResponse, ChatTransportError> send(const ChatHTTPRequest& request) const = 0;
};

}  // namespace kelvo::mcp

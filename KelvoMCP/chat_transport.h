#pragma once
// How the chat-completions client reaches a model server: one HTTP exchange
// at a time. The real one is libcurl (CurlTransport); tests may put another.

#include <chrono>
#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::mcp {

struct ChatHTTPRequest {
    std::string method;  // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::seconds timeout;
};

struct ChatHTTPResponse {
    int status = 0;  // 0 when the answer was not HTTP
    std::string body;
};

class ChatTransport {
public:
    virtual ~ChatTransport() = default;
    // The whole response, or the transport's own description of why there
    // is none (no connection, time-out, ...).
    virtual std::expected<ChatHTTPResponse, std::string> send(const ChatHTTPRequest& request) const = 0;
};

}  // namespace kelvo::mcp

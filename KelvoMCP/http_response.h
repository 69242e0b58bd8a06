#pragma once
// One response of the loopback HTTP server.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::mcp {

struct HTTPResponse {
    int status = 200;
    // Written in this order, each name spelled as set.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // 202, no headers, empty body: the reply to a request that has no answer.
    static HTTPResponse accepted();
    // "Content-Type: application/json" followed by `extraHeaders`.
    static HTTPResponse json(std::string body, int status = 200,
                             std::vector<std::pair<std::string, std::string>> extraHeaders = {});
    // A JSON object with the one member "error" holding `message`.
    static HTTPResponse error(int status, std::string_view message);
    static std::string_view reason(int status);

    // The bytes as sent: status line, headers, Content-Length unless set,
    // Cache-Control: no-store, the Connection header, blank line, body.
    std::string serialized(bool keepAlive) const;
};

}  // namespace kelvo::mcp

#pragma once
// A scripted chat-completions server on loopback: answers each request with
// the next scripted response (the last one repeats) and records what came.

#include "KelvoMCP/http_server.h"

#include <mutex>
#include <string>
#include <vector>

namespace kelvo::mcp::testing {

class ChatFakeServer {
public:
    explicit ChatFakeServer(std::vector<HTTPResponse> script);
    ~ChatFakeServer();

    std::string baseURL() const;
    std::vector<HTTPRequest> requests() const;

private:
    HTTPServer server_;
    mutable std::mutex mutex_;
    std::vector<HTTPResponse> script_;
    std::vector<HTTPRequest> requests_;
};

}  // namespace kelvo::mcp::testing

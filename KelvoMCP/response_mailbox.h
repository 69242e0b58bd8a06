#pragma once
// Responses handed over from any thread to the server's event loop. It
// outlives the loop, so a tool call that ends after `stop` posts into a
// closed box instead of a dead server.

#include "KelvoMCP/http_response.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace kelvo::mcp {

class ResponseMailbox {
public:
    explicit ResponseMailbox(int wakeFd) : wakeFd_(wakeFd) {}

    // Queues the response and wakes the loop; ignored once closed.
    void post(std::uint64_t connectionId, HTTPResponse response);
    std::vector<std::pair<std::uint64_t, HTTPResponse>> take();
    void close();

private:
    std::mutex mutex_;
    int wakeFd_;
    bool open_ = true;
    std::deque<std::pair<std::uint64_t, HTTPResponse>> pending_;
};

}  // namespace kelvo::mcp

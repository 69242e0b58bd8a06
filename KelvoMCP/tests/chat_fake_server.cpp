/*
 * Replays scripted responses over a real HTTP server on a system-chosen port. The mutex lets a
 * test read requests while the server is still answering.
 */
#include "chat_fake_server.h"

namespace kelvo::mcp::testing {

ChatFakeServer::ChatFakeServer(std::vector<HTTPResponse> script) : server_(0, 4'194'304), script_(std::move(script)) {
    server_.requestHandler = [this](HTTPRequest request, const std::shared_ptr<HTTPConnection>& connection) {
        std::lock_guard lock(mutex_);
        // With two responses, requests 0, 1 and 2 get entries 0, 1 and 1. The script must not be
        // empty.
        const std::size_t index = std::min(requests_.size(), script_.size() - 1);
        requests_.push_back(std::move(request));
        connection->respond(script_[index]);
    };
    (void)server_.start();
}

ChatFakeServer::~ChatFakeServer() {
    server_.stop();
}

std::string ChatFakeServer::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(server_.boundPort()) + "/v1";
}

std::vector<HTTPRequest> ChatFakeServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace kelvo::mcp::testing

#pragma once
// ChatTransport on libcurl: one easy handle per exchange, no shared state.

#include "KelvoMCP/chat_transport.h"

namespace kelvo::mcp {

class CurlTransport final : public ChatTransport {
public:
    CurlTransport();
    std::expected<ChatHTTPResponse, ChatTransportError> send(const ChatHTTPRequest& request) const override;
};

}  // namespace kelvo::mcp

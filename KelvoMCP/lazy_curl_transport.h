#pragma once
// ChatTransport on libcurl, loaded with the first exchange of the process
// from its module (curl_transport_module.h). Without the module every
// exchange fails with the loader's message.

#include "KelvoMCP/chat_transport.h"

namespace kelvo::mcp {

class LazyCurlTransport final : public ChatTransport {
public:
    std::expected<ChatHTTPResponse, ChatTransportError> send(const ChatHTTPRequest& request) const override;
};

}  // namespace kelvo::mcp

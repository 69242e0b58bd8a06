// The entry point of kelvo-curl-transport.so (curl_transport_module.h): the
// one symbol the module exports. Nothing thrown inside leaves it.

#include "KelvoMCP/curl_transport_module.h"

#include "KelvoMCP/curl_transport.h"

namespace kelvo::mcp {

namespace {

std::expected<ChatHTTPResponse, ChatTransportError> send(const ChatHTTPRequest& request) noexcept {
    try {
        static const CurlTransport transport;
        return transport.send(request);
    } catch (const std::exception& error) {
        return std::unexpected(ChatTransportError{.message = error.what()});
    }
}

}  // namespace

}  // namespace kelvo::mcp

extern "C" __attribute__((visibility("default"))) const kelvo::mcp::CurlTransportModule* kelvo_curl_transport() {
    static const kelvo::mcp::CurlTransportModule module{.send = kelvo::mcp::send};
    return &module;
}

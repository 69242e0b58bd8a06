/*
 * Sends chat requests through a transport in a separate loadable module, which is looked up on the
 * first send.
 */
#include "KelvoMCP/lazy_curl_transport.h"

#include <string>

#include "KelvoMCP/curl_transport_module.h"
#include "platform/loadable_module.h"

namespace kelvo::mcp {

namespace {

std::expected<const CurlTransportModule*, std::string> loadModule() {
    auto entry = platform::module_entry(kCurlTransportModule, kCurlTransportEntry);
    if (!entry) return std::unexpected(std::move(entry.error()));
    using Entry = const CurlTransportModule* (*)();
    return reinterpret_cast<Entry>(*entry)();
}

}  // namespace

std::expected<ChatHTTPResponse, ChatTransportError> LazyCurlTransport::send(const ChatHTTPRequest& request) const {
    // Initialised once, even when several threads send first. A failure is kept as well, so later
    // sends return the same error without another try.
    static const std::expected<const CurlTransportModule*, std::string> module = loadModule();
    if (!module) return std::unexpected(ChatTransportError{.message = "Couldn't start a network request: " + module.error()});
    return (*module)->send(request);
}

}  // namespace kelvo::mcp

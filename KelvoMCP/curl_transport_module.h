#pragma once
// libcurl lives in its own module, kelvo-curl-transport.so in the app
// folder's Contents/Frameworks: with its TLS, Kerberos, LDAP and SSH
// libraries it is some thirty shared libraries that a program would
// otherwise load at its start, for the few that ever ask a model server.

#include <expected>

#include "KelvoMCP/chat_transport.h"

namespace kelvo::mcp {

// What the module offers.
struct CurlTransportModule {
    // CurlTransport::send. Never throws.
    std::expected<ChatHTTPResponse, ChatTransportError> (*send)(const ChatHTTPRequest& request) noexcept;
};

inline constexpr const char* kCurlTransportModule = "kelvo-curl-transport.so";
// extern "C" const CurlTransportModule* kelvo_curl_transport() in the module.
inline constexpr const char* kCurlTransportEntry = "kelvo_curl_transport";

}  // namespace kelvo::mcp

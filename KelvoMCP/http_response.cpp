/*
 * Builds responses and turns them into the bytes to send. error wraps its message in JSON and
 * passes it to json, which sets the content type; serialized then writes the head and body into
 * one string, adding the length when no header gives it.
 */
#include "KelvoMCP/http_response.h"

#include "KelvoMCP/json.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kelvo::mcp {

HTTPResponse HTTPResponse::accepted() {
    return HTTPResponse{202, {}, {}};
}

HTTPResponse HTTPResponse::json(std::string body, int status,
                                std::vector<std::pair<std::string, std::string>> extraHeaders) {
    HTTPResponse response{status, {{"Content-Type", "application/json"}}, std::move(body)};
    // Extra headers are appended, not merged, so a second Content-Type would be sent as well.
    for (auto& header : extraHeaders) response.headers.push_back(std::move(header));
    return response;
}

HTTPResponse HTTPResponse::error(int status, std::string_view message) {
    return json(JSON::pairs({{"error", JSON(message)}}).data(), status);
}

std::string_view HTTPResponse::reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    // An unlisted status still gets a phrase, so the status line keeps its three parts.
    default: return "Status";
    }
}

std::string HTTPResponse::serialized(bool keepAlive) const {
    constexpr std::string_view kLength = "Content-Length";
    // Header names are case-insensitive: "content-length" set by a caller must suppress the
    // automatic one, or two would be sent.
    const auto isLength = [kLength](std::string_view name) {
        return name.size() == kLength.size() &&
               std::ranges::equal(name, kLength, [](unsigned char a, unsigned char b) {
                   return std::tolower(a) == std::tolower(b);
               });
    };
    std::size_t headerBytes = 0;
    bool hasLength = false;
    for (const auto& [name, value] : headers) {
        // The 4 is for the ": " and CR LF around each pair.
        headerBytes += name.size() + value.size() + 4;
        hasLength = hasLength || isLength(name);
    }
    // Room for any 64-bit number, which has at most 20 digits. The buffer is used again for the
    // body length, so statusText must be written out before that.
    char digits[24];
    const auto statusEnd = std::to_chars(digits, digits + sizeof digits, status).ptr;
    const std::string_view statusText(digits, static_cast<std::size_t>(statusEnd - digits));
    const std::string_view why = reason(status);
    const std::string_view connection = keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    // One allocation: the head's few lines are small beside most bodies.
    std::string out;
    // 96 is an allowance for the fixed lines; if it falls short the string just grows.
    out.reserve(96 + headerBytes + body.size());
    out.append("HTTP/1.1 ").append(statusText).append(" ").append(why).append("\r\n");
    for (const auto& [name, value] : headers) out.append(name).append(": ").append(value).append("\r\n");
    if (!hasLength) {
        const auto lengthEnd = std::to_chars(digits, digits + sizeof digits, body.size()).ptr;
        out.append("Content-Length: ").append(digits, lengthEnd).append("\r\n");
    }
    out.append("Cache-Control: no-store\r\n").append(connection).append("\r\n").append(body);
    return out;
}

}  // namespace kelvo::mcp

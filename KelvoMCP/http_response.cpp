#include "KelvoMCP/http_response.h"

#include "KelvoMCP/json.h"

#include <algorithm>
#include <cctype>

namespace kelvo::mcp {

HTTPResponse HTTPResponse::accepted() {
    return HTTPResponse{202, {}, {}};
}

HTTPResponse HTTPResponse::json(std::string body, int status,
                                std::vector<std::pair<std::string, std::string>> extraHeaders) {
    HTTPResponse response{status, {{"Content-Type", "application/json"}}, std::move(body)};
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
    default: return "Status";
    }
}

std::string HTTPResponse::serialized(bool keepAlive) const {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " ";
    out += reason(status);
    out += "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : headers) {
        out += name + ": " + value + "\r\n";
        std::string lower = name;
        std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
        hasLength = hasLength || lower == "content-length";
    }
    if (!hasLength) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    out += body;
    return out;
}

}  // namespace kelvo::mcp

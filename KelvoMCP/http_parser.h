#pragma once
// Turns the bytes received on one connection into HTTP/1.1 requests, one at a
// time. `parse` looks at a whole buffer; connections use HTTPRequestReader,
// which reads the same way but takes bytes as they come.

#include "KelvoMCP/http_request.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kelvo::mcp {

struct HTTPParsed {
    HTTPRequest request;
    std::size_t consumed;  // bytes of the buffer that belong to the request
};

struct HTTPParseFailure {
    int status;
    std::string message;  // one line for the client
};

struct HTTPNeedMore {};

using HTTPParseResult = std::variant<HTTPParsed, HTTPParseFailure, HTTPNeedMore>;

class HTTPParser {
public:
    static constexpr std::size_t kMaxHeadBytes = 65'536;
    // A chunk size line or the trailer section longer than these is refused,
    // so framing can't make a connection hold bytes without limit.
    static constexpr std::size_t kMaxChunkLineBytes = 4'096;
    static constexpr std::size_t kMaxTrailerBytes = 65'536;
    static constexpr std::string_view crlfcrlf = "\r\n\r\n";

    explicit HTTPParser(std::int64_t maxBodyBytes) : maxBodyBytes_(maxBodyBytes) {}

    HTTPParseResult parse(std::string_view buffer) const;

    std::int64_t maxBodyBytes() const { return maxBodyBytes_; }

    // The request line and headers of `head` (the bytes before CR LF CR LF),
    // with an empty body; or why they are refused.
    static std::variant<HTTPRequest, HTTPParseFailure> parseHead(std::string_view head);
    // The body length a head declares without chunked framing, or why it is
    // refused (an invalid length, or one above the limit).
    std::variant<std::int64_t, HTTPParseFailure> declaredLength(const HTTPRequest& head) const;
    static bool isChunked(const HTTPRequest& head);
    HTTPParseFailure tooLarge() const;
    // The size of a chunk size line (without its CR LF); nothing when the
    // line is too long, not ASCII, or its size text is empty, longer than 15
    // characters or not hexadecimal.
    static std::optional<std::size_t> chunkSize(std::string_view line);

    // The first position at or after `from` where `needle` occurs in `haystack`.
    static std::optional<std::size_t> find(std::string_view needle, std::string_view haystack,
                                           std::size_t from);

private:
    std::int64_t maxBodyBytes_;
};

}  // namespace kelvo::mcp

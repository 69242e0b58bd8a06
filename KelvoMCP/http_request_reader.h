#pragma once
// Reads HTTP/1.1 requests from the bytes of one connection as they arrive,
// with the limits and answers of HTTPParser. It remembers where it stopped,
// so each byte is looked at once however the bytes are cut: a body dripped
// one byte at a time costs no more than one sent at once. It reports a
// complete head before reading any body, so its owner can refuse a request
// without taking the body in; body bytes go straight into the request, and
// chunk framing is dropped as it is read.

#include "KelvoMCP/http_parser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace kelvo::mcp {

// The head of the next request is complete (see HTTPRequestReader::head).
struct HTTPHeadRead {};

using HTTPReadStep = std::variant<HTTPParsed, HTTPParseFailure, HTTPNeedMore, HTTPHeadRead>;

class HTTPRequestReader {
public:
    // Chunk framing (size lines, extensions, trailers) may add this much to
    // a request beyond its head and body limits.
    static constexpr std::size_t kFramingAllowance = 65'536;

    explicit HTTPRequestReader(std::int64_t maxBodyBytes) : parser_(maxBodyBytes) {}
    // Reads `whole`, which the caller keeps alive and unchanged, without
    // copying it; `append` must not be called then.
    HTTPRequestReader(std::int64_t maxBodyBytes, std::string_view whole) : parser_(maxBodyBytes), bytes_(whole) {}
    // It views its own buffer, so it stays where it was made.
    HTTPRequestReader(const HTTPRequestReader&) = delete;
    HTTPRequestReader& operator=(const HTTPRequestReader&) = delete;

    void append(std::string_view bytes);
    // The next step: HTTPHeadRead once per request, then the request (its
    // `consumed` counts head, framing and body) or a failure; HTTPNeedMore
    // when the bytes so far decide nothing. After a failure it keeps giving
    // that failure.
    HTTPReadStep next();
    // The request line and headers after HTTPHeadRead, until the request is
    // handed over.
    const HTTPRequest& head() const { return request_; }
    // Nothing of a next request has been received.
    bool isEmpty() const { return stage_ == Stage::head && start_ == bytes_.size(); }
    // Bytes of memory held for the request in progress and what follows it.
    std::size_t heldBytes() const { return buffer_.capacity() + request_.body.capacity(); }
    // Gives back all memory; the reader then holds nothing.
    void release();
    std::int64_t maxBodyBytes() const { return parser_.maxBodyBytes(); }

private:
    enum class Stage { head, headRead, length, chunkLine, chunkData, chunkEnd, trailers, failed };

    HTTPReadStep readHead();
    HTTPReadStep startBody();
    HTTPReadStep readBody();
    HTTPReadStep fail(HTTPParseFailure failure);
    HTTPReadStep done();
    std::size_t available() const { return bytes_.size() - start_; }
    // Moves up to `remaining_` received bytes into the body.
    void takeBody();
    // Marks `count` bytes from start_ as read for this request.
    void consume(std::size_t count);

    HTTPParser parser_;
    std::string buffer_;       // received and not yet read, from start_
    std::string_view bytes_;   // buffer_, or the whole text being read
    std::size_t start_ = 0;    // first unread byte of bytes_
    std::size_t scanned_ = 0;  // bytes_ before this hold no line end being looked for
    Stage stage_ = Stage::head;
    HTTPRequest request_;
    std::uint64_t remaining_ = 0;    // body or chunk bytes still to come
    std::size_t requestBytes_ = 0;   // bytes read for this request so far
    std::size_t trailerBytes_ = 0;   // trailer section read so far
    HTTPParseFailure failure_{};
};

}  // namespace kelvo::mcp

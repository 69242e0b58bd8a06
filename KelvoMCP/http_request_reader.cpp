/*
 * Reads requests from a stream of bytes as a state machine. append adds bytes and next advances as
 * far as they allow: first the head, then a body of known length or a cycle of chunk line, data
 * and line end that finishes with the trailers. start_ marks what has been read and scanned_ what
 * has been searched, so a step that runs out of bytes resumes without searching them again. done
 * hands the request over and returns to the head stage, while fail is final.
 */
#include "KelvoMCP/http_request_reader.h"

#include <algorithm>

namespace kelvo::mcp {
namespace {

constexpr std::string_view kCRLF = "\r\n";

}  // namespace

void HTTPRequestReader::append(std::string_view bytes) {
    if (stage_ == Stage::failed) return;
    if (start_ > 0) {  // drop what was read; the rest is at most a head or a framing line
        buffer_.erase(0, start_);
        // scanned_ is an offset into the same buffer and moves with it: with 40 bytes dropped, 52
        // becomes 12. The min keeps it from wrapping below zero.
        scanned_ -= std::min(scanned_, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
    // Appending may have moved the buffer's memory, so the view must be taken anew.
    bytes_ = buffer_;
}

void HTTPRequestReader::release() {
    // Swapping with an empty string frees the memory, which clear() need not do.
    std::string().swap(buffer_);
    bytes_ = {};
    request_ = {};
    start_ = scanned_ = 0;
    remaining_ = requestBytes_ = trailerBytes_ = 0;
    // A failure outlasts release, so next keeps returning it.
    if (stage_ != Stage::failed) stage_ = Stage::head;
}

void HTTPRequestReader::consume(std::size_t count) {
    start_ += count;
    requestBytes_ += count;
    // Keeps scanned_ from falling behind start_ when body bytes are taken without a search.
    scanned_ = std::max(scanned_, start_);
}

HTTPReadStep HTTPRequestReader::fail(HTTPParseFailure failure) {
    stage_ = Stage::failed;
    failure_ = std::move(failure);
    std::string().swap(buffer_);
    bytes_ = {};
    start_ = scanned_ = 0;
    request_ = {};
    return failure_;
}

HTTPReadStep HTTPRequestReader::next() {
    switch (stage_) {
    case Stage::failed: return failure_;
    case Stage::head: return readHead();
    case Stage::headRead: return startBody();
    default: return readBody();
    }
}

HTTPReadStep HTTPRequestReader::readHead() {
    const std::string_view pending = bytes_.substr(start_);
    // Only the last three bytes already looked at can begin the blank line.
    const std::size_t from = std::max(scanned_, start_ + 3) - 3;
    // With start_ 0 and scanned_ 10 the search begins at 7, so a blank line whose first three
    // bytes came earlier is still found. Taking the max before subtracting 3 avoids unsigned
    // wrap-around.
    const auto end = HTTPParser::find(HTTPParser::crlfcrlf, pending, std::max(from, start_) - start_);
    if (!end) {
        scanned_ = bytes_.size();
        if (pending.size() <= HTTPParser::kMaxHeadBytes) return HTTPNeedMore{};
        return fail({431, "Request headers too large"});
    }
    // The limit also holds when an oversized head and its blank line arrive together.
    if (*end > HTTPParser::kMaxHeadBytes) return fail({431, "Request headers too large"});
    auto head = HTTPParser::parseHead(pending.substr(0, *end));
    if (auto* failure = std::get_if<HTTPParseFailure>(&head)) return fail(std::move(*failure));
    request_ = std::move(std::get<HTTPRequest>(head));
    // Counting begins with the head, so `consumed` covers the entire request.
    requestBytes_ = 0;
    consume(*end + HTTPParser::crlfcrlf.size());
    stage_ = Stage::headRead;
    return HTTPHeadRead{};
}

HTTPReadStep HTTPRequestReader::startBody() {
    // Chunked framing is tested first, so a Content-Length sent along with it isn't looked at.
    if (HTTPParser::isChunked(request_)) {
        stage_ = Stage::chunkLine;
        trailerBytes_ = 0;
        return readBody();
    }
    auto length = parser_.declaredLength(request_);
    if (auto* failure = std::get_if<HTTPParseFailure>(&length)) return fail(std::move(*failure));
    remaining_ = static_cast<std::uint64_t>(std::get<std::int64_t>(length));
    // Its size is known and within the limit: one allocation, not doubling.
    request_.body.reserve(static_cast<std::size_t>(remaining_));
    stage_ = Stage::length;
    return readBody();
}

void HTTPRequestReader::takeBody() {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, available()));
    request_.body.append(bytes_.substr(start_, count));
    consume(count);
    remaining_ -= count;
}

HTTPReadStep HTTPRequestReader::readBody() {
    // The largest head with its blank line, the largest body, and the allowance for chunk framing.
    const std::size_t framingLimit = HTTPParser::kMaxHeadBytes + HTTPParser::crlfcrlf.size() +
                                     static_cast<std::size_t>(parser_.maxBodyBytes()) + kFramingAllowance;
    // Each `continue` enters the next stage at once with the bytes at hand; the loop ends by
    // needing more, failing or finishing.
    while (true) {
        // Only chunk framing can make a request this long without a verdict.
        if (requestBytes_ > framingLimit) return fail(parser_.tooLarge());
        switch (stage_) {
        case Stage::length:
            takeBody();
            if (remaining_ > 0) return HTTPNeedMore{};
            return done();
        case Stage::chunkLine: {
            const std::string_view pending = bytes_.substr(start_);
            // Steps back one byte, as a CR seen last time may be completed by an LF that has just
            // come.
            const std::size_t from = std::max(scanned_, start_ + 1) - 1;
            const auto end = HTTPParser::find(kCRLF, pending, std::max(from, start_) - start_);
            if (!end) {
                scanned_ = bytes_.size();
                if (pending.size() > HTTPParser::kMaxChunkLineBytes) return fail({400, "Bad chunk size"});
                return HTTPNeedMore{};
            }
            const auto size = HTTPParser::chunkSize(pending.substr(0, *end));
            if (!size) return fail({400, "Bad chunk size"});
            consume(*end + kCRLF.size());
            if (*size == 0) {
                stage_ = Stage::trailers;
                continue;
            }
            // Compares with the room left instead of adding, so a huge size can't wrap. With a
            // limit of 100 and 60 bytes held, a chunk of 40 passes and one of 41 is refused.
            // Because each chunk is checked, the body stays within the limit and the subtraction
            // doesn't wrap.
            if (*size > static_cast<std::uint64_t>(parser_.maxBodyBytes()) - request_.body.size()) {
                return fail(parser_.tooLarge());
            }
            remaining_ = *size;
            stage_ = Stage::chunkData;
            continue;
        }
        case Stage::chunkData:
            takeBody();
            if (remaining_ > 0) return HTTPNeedMore{};
            stage_ = Stage::chunkEnd;
            continue;
        case Stage::chunkEnd:
            // A lone CR isn't judged until the byte after it has come.
            if (available() < kCRLF.size()) return HTTPNeedMore{};
            if (bytes_.substr(start_, kCRLF.size()) != kCRLF) return fail({400, "Malformed chunk"});
            consume(kCRLF.size());
            stage_ = Stage::chunkLine;
            continue;
        case Stage::trailers: {
            // Trailer lines are skipped up to the empty one.
            const std::string_view pending = bytes_.substr(start_);
            const std::size_t from = std::max(scanned_, start_ + 1) - 1;
            const auto end = HTTPParser::find(kCRLF, pending, std::max(from, start_) - start_);
            if (!end) {
                scanned_ = bytes_.size();
                if (trailerBytes_ + pending.size() > HTTPParser::kMaxTrailerBytes) {
                    return fail({431, "Request headers too large"});
                }
                return HTTPNeedMore{};
            }
            // trailerBytes_ holds the lines already skipped, so the limit covers the section as a
            // whole and not each line.
            if (trailerBytes_ + *end > HTTPParser::kMaxTrailerBytes) return fail({431, "Request headers too large"});
            consume(*end + kCRLF.size());
            if (*end == 0) return done();
            trailerBytes_ += *end + kCRLF.size();
            continue;
        }
        default: return HTTPNeedMore{};
        }
    }
}

HTTPReadStep HTTPRequestReader::done() {
    // The count is copied into the result before it is reset for the next request.
    HTTPParsed parsed{std::move(request_), requestBytes_};
    request_ = {};
    requestBytes_ = 0;
    remaining_ = 0;
    stage_ = Stage::head;
    return parsed;
}

}  // namespace kelvo::mcp

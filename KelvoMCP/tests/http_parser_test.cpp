/*
 * Checks HTTPParser on whole buffers held in memory. A parse gives one of three results: a failure
 * with status and message, a request with the number of bytes it consumed, or a call for more
 * data. The helpers unwrap those results, and tables cover refusals, chunked bodies, paths and
 * connection handling. The parser keeps no position between calls, so the tests pass the buffer
 * from the start of a request each time and drop the consumed bytes themselves.
 */
#include "KelvoMCP/http_parser.h"

#include <gtest/gtest.h>

namespace kelvo::mcp {
namespace {

// The limit is on the body, 4 * 1024 * 1024 bytes; 4194305 in the refusal table is one past it.
const HTTPParser kParser(4'194'304);

// Any result other than a request fails the test but still returns an empty HTTPParsed, so the
// caller's later checks run instead of dereferencing null.
HTTPParsed parsed(const HTTPParseResult& result) {
    const HTTPParsed kNone{};
    if (const auto* failure = std::get_if<HTTPParseFailure>(&result)) {
        ADD_FAILURE() << "failure " << failure->status << " " << failure->message;
    }
    const auto* request = std::get_if<HTTPParsed>(&result);
    EXPECT_NE(request, nullptr);
    return request ? *request : kNone;
}

bool needs_more(const HTTPParseResult& result) {
    return std::holds_alternative<HTTPNeedMore>(result);
}

// Puts a chunked request head before `chunks`, which therefore starts at the first chunk-size
// line.
std::string chunked(std::string_view chunks) {
    return "POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(chunks);
}

TEST(HTTPParserTest, RefusesWithTheFirstFailingRule) {
    // Several rows sit just past a limit. The second has its blank line, but its head is 19 +
    // 65,536 bytes. Two Content-Length lines are refused even when equal. Sixteen size digits are
    // refused although they spell 5, and 4,097 bytes without a line end are refused rather than
    // waited on. Hex 400001 is 4,194,305, refused from the size line before any data arrives.
    // Trailers that run past the header limit get 431 as well.
    const struct {
        std::string buffer;
        int status;
        std::string message;
    } cases[] = {
        {std::string(65'537, 'a'), 431, "Request headers too large"},
        {"GET / HTTP/1.1\r\nX: " + std::string(65'536, 'a') + "\r\n\r\n", 431, "Request headers too large"},
        {"GET / HTTP/1.1\r\nX: \xff\r\n\r\n", 400, "Headers are not valid UTF-8"},
        {"\r\n\r\nGET / HTTP/1.1\r\n\r\n", 400, "Missing request line"},
        {"GET / HTTP/2\r\n\r\n", 400, "Malformed request line"},
        {"GET /\r\n\r\n", 400, "Malformed request line"},
        {"GET / x HTTP/1.1\r\n\r\n", 400, "Malformed request line"},
        {"GET\t/ HTTP/1.1\r\n\r\n", 400, "Malformed request line"},
        {"GET / HTTP/1.1\r\nNoColon\r\n\r\n", 400, "Malformed header line"},
        {"GET / HTTP/1.1\r\nBad Name: x\r\n\r\n", 400, "Malformed header name"},
        {"GET / HTTP/1.1\r\n: x\r\n\r\n", 400, "Malformed header name"},
        {"POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", 400, "Invalid Content-Length"},
        {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400, "Invalid Content-Length"},
        {"POST / HTTP/1.1\r\nContent-Length: \r\n\r\n", 400, "Invalid Content-Length"},
        {"POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", 400, "Invalid Content-Length"},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", 400, "Invalid Content-Length"},
        {"POST / HTTP/1.1\r\nContent-Length: 4194305\r\n\r\n", 413, "Request body exceeds 4 MB"},
        {chunked("g\r\n"), 400, "Bad chunk size"},
        {chunked("\r\n"), 400, "Bad chunk size"},
        {chunked("0000000000000005\r\nhello\r\n0\r\n\r\n"), 400, "Bad chunk size"},
        {chunked("5\xc3\xa9\r\n"), 400, "Bad chunk size"},
        {chunked(std::string(4'097, ' ')), 400, "Bad chunk size"},
        {chunked("5\r\nhelloXY"), 400, "Malformed chunk"},
        {chunked("400001\r\n"), 413, "Request body exceeds 4 MB"},
        {chunked("0\r\n" + std::string(65'537, 'x')), 431, "Request headers too large"},
    };
    for (const auto& c : cases) {
        const HTTPParseResult result = kParser.parse(c.buffer);
        const auto* failure = std::get_if<HTTPParseFailure>(&result);
        // ASSERT rather than EXPECT, because the next lines dereference the pointer. The buffer is
        // cut to 80 characters to keep the 64 KiB rows out of the log.
        ASSERT_NE(failure, nullptr) << c.message << " for " << c.buffer.substr(0, 80);
        EXPECT_EQ(failure->status, c.status) << c.buffer.substr(0, 80);
        EXPECT_EQ(failure->message, c.message) << c.buffer.substr(0, 80);
    }
}

TEST(HTTPParserTest, HeadLimitIsExactly64KiB) {
    // Exactly at the limit without a blank line is still waiting; one byte more is the 431 in the
    // refusal table.
    EXPECT_TRUE(needs_more(kParser.parse(std::string(65'536, 'a'))));
    std::string head = "GET / HTTP/1.1\r\nX: ";
    head += std::string(65'536 - head.size(), 'a');
    ASSERT_EQ(head.size(), 65'536u);
    // The limit leaves out the four bytes that end the head, so 65,536 + 4 are consumed.
    EXPECT_EQ(parsed(kParser.parse(head + "\r\n\r\n")).consumed, 65'540u);
}

TEST(HTTPParserTest, WaitsForTheWholeBodyAndLeavesTheRest) {
    const std::string head = "post /mcp HTTP/1.1\r\nContent-Length: 10\r\n\r\n";
    EXPECT_TRUE(needs_more(kParser.parse(head + "1234")));
    // The three bytes after the ten of the body belong to the next request and must not be counted
    // as consumed. The lowercase "post" comes back in capitals.
    const HTTPParsed request = parsed(kParser.parse(head + "1234567890GET"));
    EXPECT_EQ(request.consumed, head.size() + 10);
    EXPECT_EQ(request.request.body, "1234567890");
    EXPECT_EQ(request.request.method, "POST");
    EXPECT_EQ(request.request.target, "/mcp");
    EXPECT_EQ(request.request.version, "HTTP/1.1");
}

TEST(HTTPParserTest, TwoRequestsInOneBufferComeOneAtATime) {
    std::string buffer = "GET /a HTTP/1.1\r\n\r\nPOST /b HTTP/1.1\r\nContent-Length: 2\r\n\r\nok";
    const HTTPParsed first = parsed(kParser.parse(buffer));
    EXPECT_EQ(first.request.target, "/a");
    // Removing the consumed bytes is the caller's part. Here that is 19, since a GET without
    // Content-Length ends at its blank line.
    buffer.erase(0, first.consumed);
    const HTTPParsed second = parsed(kParser.parse(buffer));
    EXPECT_EQ(second.request.target, "/b");
    EXPECT_EQ(second.consumed, buffer.size());
}

TEST(HTTPParserTest, ReadsRequestLinesAndHeadersLeniently) {
    // One empty line before the request is skipped, whereas two are refused in the table above.
    // Runs of spaces, a lowercase method and "+3" as a length pass. Repeated headers are joined
    // with ", " under one name regardless of case, and trimming covers tabs and the no-break space
    // (\xc2\xa0).
    const HTTPParsed request = parsed(kParser.parse(
        "\r\n  get   /x   HTTP/1.0  \r\nContent-Type: a\r\ncontent-type:b\r\nX-Pad: \t spaced\xc2\xa0 \r\n"
        "Content-Length: +3\r\n\r\nabc"));
    EXPECT_EQ(request.request.method, "GET");
    EXPECT_EQ(request.request.version, "HTTP/1.0");
    EXPECT_EQ(*request.request.header("content-type"), "a, b");
    EXPECT_EQ(*request.request.header("x-pad"), "spaced");
    EXPECT_EQ(request.request.body, "abc");
}

TEST(HTTPParserTest, DecodesChunkedBodies) {
    // Sizes are hexadecimal, so "A" announces ten bytes. Text after a semicolon is ignored, and a
    // leading semicolon is skipped, so ";5" still means 5. Trailers are consumed but do not reach
    // the body.
    const struct {
        std::string chunks;
        std::string body;
    } cases[] = {
        {"5\r\nhello\r\n0\r\n\r\n", "hello"},
        {"5;name=value\r\nhello\r\n0\r\n\r\n", "hello"},
        {";5\r\nhello\r\n0\r\n\r\n", "hello"},
        {"A\r\n0123456789\r\n1\r\n!\r\n0\r\n\r\n", "0123456789!"},
        {"3\r\nabc\r\n0\r\nX-Trailer: 1\r\nY: 2\r\n\r\n", "abc"},
    };
    for (const auto& c : cases) {
        // "NEXT" stands for a following request; consumed must stop right before its four bytes.
        const std::string buffer = chunked(c.chunks) + "NEXT";
        const HTTPParsed request = parsed(kParser.parse(buffer));
        EXPECT_EQ(request.request.body, c.body) << c.chunks;
        EXPECT_EQ(request.consumed, buffer.size() - 4) << c.chunks;
    }
    // Content-Length is ignored for a chunked body.
    EXPECT_EQ(parsed(kParser.parse("POST / HTTP/1.1\r\nTransfer-Encoding: Chunked\r\nContent-Length: 99\r\n\r\n"
                                   "1\r\nx\r\n0\r\n\r\n"))
                  .request.body,
              "x");
}

TEST(HTTPParserTest, ChunkedBodiesWaitForEveryPart) {
    // Each partial stops at a later point: in the size line, in the data, before the data's line
    // end, before the last chunk, and before the blank line that closes the trailers. The last
    // chunk alone does not finish a request.
    for (const char* partial : {"5", "5\r\nhel", "5\r\nhello", "5\r\nhello\r\n", "5\r\nhello\r\n0\r\n",
                                "5\r\nhello\r\n0\r\nTrailer: 1\r\n"}) {
        EXPECT_TRUE(needs_more(kParser.parse(chunked(partial)))) << partial;
    }
}

TEST(HTTPParserTest, ChunkedBodyMayReachTheLimitButNotPassIt) {
    const HTTPParser small(10);
    EXPECT_EQ(parsed(small.parse(chunked("6\r\n123456\r\n4\r\n7890\r\n0\r\n\r\n"))).request.body.size(), 10u);
    // 6 + 5 is 11, past the limit of 10, so the size line is enough to refuse the request with no
    // byte of the second chunk present.
    const HTTPParseResult over = small.parse(chunked("6\r\n123456\r\n5\r\n"));
    ASSERT_TRUE(std::holds_alternative<HTTPParseFailure>(over));
    EXPECT_EQ(std::get<HTTPParseFailure>(over).status, 413);
    // The message gives the limit in whole megabytes, which for 10 bytes is 0.
    EXPECT_EQ(std::get<HTTPParseFailure>(over).message, "Request body exceeds 0 MB");
}

TEST(HTTPParserTest, PathDropsTheQueryAndOneTrailingSlash) {
    // The slash is kept when it is the whole path. With nothing before the question mark, the text
    // after it becomes the path, and a lone "?" stays as it is.
    const struct {
        const char* target;
        const char* path;
    } cases[] = {{"/mcp?x=1", "/mcp"}, {"/mcp/", "/mcp"}, {"/", "/"}, {"?only", "only"}, {"/mcp", "/mcp"}, {"?", "?"}};
    for (const auto& c : cases) {
        HTTPRequest request;
        request.target = c.target;
        EXPECT_EQ(request.path(), c.path) << c.target;
    }
}

TEST(HTTPParserTest, WantsCloseFollowsConnectionHeaderAndVersion) {
    // HTTP/1.1 keeps the connection unless "close" is listed, and HTTP/1.0 closes it unless
    // "keep-alive" is. The value is read as a comma-separated list without regard to case, and
    // other words such as "upgrade" leave the version's default.
    const struct {
        const char* version;
        const char* connection;  // nullptr: no header
        bool wantsClose;
    } cases[] = {
        {"HTTP/1.1", "keep-alive, Close", true}, {"HTTP/1.0", nullptr, true},
        {"HTTP/1.0", "Keep-Alive", false},        {"HTTP/1.1", nullptr, false},
        {"HTTP/1.1", "upgrade", false},
    };
    for (const auto& c : cases) {
        HTTPRequest request;
        request.version = c.version;
        // Rows with a null value leave the header out altogether, which is a different case from
        // an empty one.
        if (c.connection) request.headers["connection"] = c.connection;
        EXPECT_EQ(request.wantsClose(), c.wantsClose) << c.version << " " << (c.connection ? c.connection : "-");
    }
}

TEST(HTTPParserTest, FindScansForward) {
    EXPECT_EQ(HTTPParser::find("ab", "xxabab", 0), 2u);
    // The search starts at 3, past the match at 2, and the result counts from the start of the
    // text: 4, not 1. An empty needle finds nothing.
    EXPECT_EQ(HTTPParser::find("ab", "xxabab", 3), 4u);
    EXPECT_FALSE(HTTPParser::find("ab", "xxa", 0));
    EXPECT_FALSE(HTTPParser::find("", "xx", 0));
}

}  // namespace
}  // namespace kelvo::mcp

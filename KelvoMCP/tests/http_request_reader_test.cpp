/*
 * Feeds bytes to HTTPRequestReader in slices and checks what it reports, with no socket involved.
 * A caller appends bytes, then calls next() until it answers HTTPNeedMore; a head is reported
 * first, then the whole request, then perhaps the next pipelined one. The tests hold the reader to
 * three rules: results do not depend on where the bytes were cut, a large body is not held twice,
 * and a chunked body is not read again from its start on each call.
 */
#include "KelvoMCP/http_request_reader.h"

#include <gtest/gtest.h>

namespace kelvo::mcp {
namespace {

// Everything the reader gives for `bytes` handed over in slices of `slice`
// bytes, written out so two ways of cutting can be compared.
std::string steps(std::string_view bytes, std::size_t slice, std::int64_t maxBody = 4'194'304) {
    // One reader lives through all slices, since the state it keeps between calls is what is under
    // test. The slice size must be above zero, or the loop below would never move on.
    HTTPRequestReader reader(maxBody);
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += slice) {
        reader.append(bytes.substr(at, slice));
        while (true) {
            const HTTPReadStep step = reader.next();
            // One slice can complete several steps, such as a body's end and the next head, so
            // next() is drained before more bytes go in.
            if (std::holds_alternative<HTTPNeedMore>(step)) break;
            if (std::holds_alternative<HTTPHeadRead>(step)) {
                out += "head " + reader.head().method + " " + reader.head().target + "|";
            } else if (const auto* parsed = std::get_if<HTTPParsed>(&step)) {
                out += "request " + parsed->request.body + " " + std::to_string(parsed->consumed) + "|";
            } else {
                const auto& failure = std::get<HTTPParseFailure>(step);
                out += "failure " + std::to_string(failure.status) + " " + failure.message + "|";
                // A failure ends the reading: whatever follows in the bytes is not offered to the
                // reader.
                return out;
            }
        }
    }
    return out;
}

// The number after a body is the count of bytes the request took up. For /a that is 18 for the
// request line, 19 for the length header, 2 for the blank line and 3 for "abc", so 42. For /c,
// framing and trailer count too: a 48-byte head and 37 bytes of chunks make 85, though the body is
// 6 bytes.
TEST(HTTPRequestReaderTest, BytesCutAnyWayReadTheSame) {
    const std::string chunked = "POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcGET /b HTTP/1.1\r\n\r\n",
         "head POST /a|request abc 42|head GET /b|request  19|"},
        {chunked + "5;x=y\r\nhello\r\n1\r\n!\r\n0\r\nTrailer: 1\r\n\r\n",
         "head POST /c|request hello! 85|"},
        {chunked + "5\r\nhelloXY", "head POST /c|failure 400 Malformed chunk|"},
        {chunked + "zz\r\n", "head POST /c|failure 400 Bad chunk size|"},
        {chunked + "6\r\n", "head POST /c|failure 413 Request body exceeds 0 MB|"},
        {"POST /d HTTP/1.1\r\nContent-Length: 6\r\n\r\n", "head POST /d|failure 413 Request body exceeds 0 MB|"},
        {"GET / HTTP/1.1\r\nNoColon\r\n\r\n", "failure 400 Malformed header line|"},
    };
    for (const auto& c : cases) {
        // The 413 cases run with a limit of 5 bytes, so a declared size of 6 is refused before any
        // body byte arrives. In whole megabytes that limit reads as 0.
        const std::int64_t maxBody = c.expected.find("413") == std::string::npos ? 4'194'304 : 5;
        for (std::size_t slice : {c.bytes.size(), std::size_t{7}, std::size_t{2}, std::size_t{1}}) {
            EXPECT_EQ(steps(c.bytes, slice, maxBody), c.expected) << c.bytes << " in slices of " << slice;
        }
    }
}

TEST(HTTPRequestReaderTest, TheHeadComesBeforeAnyBodyByteAndTheBodyIsNotKeptTwice) {
    HTTPRequestReader reader(4'194'304);
    reader.append("POST /mcp HTTP/1.1\r\nContent-Length: 4194304\r\n\r\n");
    EXPECT_TRUE(std::holds_alternative<HTTPHeadRead>(reader.next()));
    EXPECT_EQ(*reader.head().header("content-length"), "4194304");
    EXPECT_TRUE(std::holds_alternative<HTTPNeedMore>(reader.next()));
    // Slices as a connection reads them.
    const std::string slice(262'144, 'x');
    // The body is 16 slices of 262,144 bytes, so after 15 it is still incomplete and the reader
    // must ask for more.
    for (int i = 0; i < 15; ++i) {
        reader.append(slice);
        EXPECT_TRUE(std::holds_alternative<HTTPNeedMore>(reader.next()));
    }
    EXPECT_LE(reader.heldBytes(), 4'194'304u + 2 * slice.size());  // the body, and not its bytes again
    reader.append(slice);
    const HTTPReadStep done = reader.next();
    ASSERT_TRUE(std::holds_alternative<HTTPParsed>(done));
    EXPECT_EQ(std::get<HTTPParsed>(done).request.body.size(), 4'194'304u);
    EXPECT_TRUE(reader.isEmpty());
    reader.release();
    EXPECT_LT(reader.heldBytes(), 64u);
}

TEST(HTTPRequestReaderTest, AChunkedBodyDrippedOneByteAtATimeIsReadInOnePass) {
    // 1 MiB of one-byte chunks, one byte per call: reading from the start on
    // each call would take hours.
    std::string bytes = "POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    // 1,048,576 / 6 gives 174,762 chunks, each 6 bytes on the wire for one body byte.
    for (int i = 0; i < 1'048'576 / 6; ++i) bytes += "1\r\nx\r\n";
    bytes += "0\r\n\r\n";
    HTTPRequestReader reader(4'194'304);
    std::size_t requests = 0;
    for (char byte : bytes) {
        reader.append(std::string_view(&byte, 1));
        for (HTTPReadStep step = reader.next(); !std::holds_alternative<HTTPNeedMore>(step); step = reader.next()) {
            ASSERT_FALSE(std::holds_alternative<HTTPParseFailure>(step));
            if (const auto* parsed = std::get_if<HTTPParsed>(&step)) {
                ++requests;
                EXPECT_EQ(parsed->request.body.size(), 1'048'576u / 6);
                EXPECT_EQ(parsed->consumed, bytes.size());
            }
        }
    }
    EXPECT_EQ(requests, 1u);
}

}  // namespace
}  // namespace kelvo::mcp

/*
 * Checks the MCP server in two ways: by handing JSON text straight to its handlers, and by sending
 * raw HTTP to it on a loopback socket. The direct tests mostly compare replies as text, so member
 * order and escaping count as part of the result. For the socket tests a derived fixture starts
 * the server, takes the port from start and the token from the discovery file, and builds requests
 * from both. These tests cover refusals, held and slow connections, memory use and the life of the
 * discovery file. Tools with known results come from a shared fixture list.
 */
#include "KelvoMCP/endpoint.h"
#include "KelvoMCP/mcp_discovery.h"
#include "KelvoMCP/mcp_server.h"
#include "mcp_fixture_tools.h"
#include "raw_http_client.h"
#include "test-support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

namespace kelvo::mcp {
namespace {

using namespace std::chrono_literals;
using testing::RawHTTPClient;

// Port 0 as both ends of the range leaves the choice to the system, so these tests don't compete
// for a fixed port.
MCPServerOptions anyPort() {
    MCPServerOptions options;
    options.firstPort = options.lastPort = 0;
    return options;
}

// The server is built here but not started: handlers can be called without a socket or a discovery
// file. gtest makes a new fixture object for each test, so no server state passes from one to the
// next.
class MCPServerTest : public ::testing::Test {
protected:
    // The four strings come back in the initialize reply as name, title, version and instructions.
    MCPServer server_{"kelvo-test", "Kelvo test", "1.2", "Be kind.", testing::fixtureTools(), anyPort()};

    // An empty reply becomes the JSON string "no reply", so a comparison fails with readable text.
    // The message must be valid JSON, because the parse result is dereferenced at once.
    JSON call(std::string_view message, const std::string& client = "An agent") {
        const auto reply = server_.handleOne(*JSON::parse(message), client);
        return reply ? *reply : JSON("no reply");
    }
};

// A supported version is echoed, whichever it is. An unknown date, a number in place of the
// string, or params that are an array fall back to 2025-06-18 without an error: 1999-01-01 is
// answered with 2025-06-18.
TEST_F(MCPServerTest, InitializeAnswersSupportedVersionsAsAsked) {
    const struct {
        const char* params;
        const char* version;
    } cases[] = {
        {R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
        {R"({"protocolVersion":"2026-07-28"})", "2026-07-28"},
        {R"({"protocolVersion":"2024-11-05"})", "2024-11-05"},
        {R"({"protocolVersion":"1999-01-01"})", "2025-06-18"},
        {R"({"protocolVersion":20250326})", "2025-06-18"},
        {R"([1])", "2025-06-18"},
    };
    for (const auto& c : cases) {
        const JSON reply = call(std::string(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":)") + c.params + "}");
        EXPECT_EQ(*reply.find({"result", "protocolVersion"})->string(), c.version) << c.params;
    }
    // Without params the fallback version applies too. The whole text is compared, which pins the
    // sorted members and a string id that stays a string.
    const JSON initialize = call(R"({"jsonrpc":"2.0","id":"a","method":"initialize"})");
    EXPECT_EQ(initialize.data(),
              R"({"id":"a","jsonrpc":"2.0","result":{"capabilities":{"tools":{"listChanged":false}},)"
              R"("instructions":"Be kind.","protocolVersion":"2025-06-18",)"
              R"("serverInfo":{"name":"kelvo-test","title":"Kelvo test","version":"1.2"}}})");
    // Both methods must give an equal reply for an equal id. This message also has no jsonrpc
    // member, so leaving it out is no error.
    EXPECT_EQ(call(R"({"id":"a","method":"server/discover"})"), initialize);
}

// Two shapes get no reply: a method without an id, which is a notification even when it names
// tools/call, and a result or error without a method, which is itself a reply.
TEST_F(MCPServerTest, MessagesThatWantNoReplyGetNone) {
    for (const char* message : {R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
                                R"({"method":"tools/call","params":{"name":"echo"}})", R"({"id":1,"result":{}})",
                                R"({"id":1,"error":{"code":1,"message":"no"}})", R"({"result":2})"}) {
        EXPECT_FALSE(server_.handleOne(*JSON::parse(message), "a")) << message;
    }
}

// A message with neither a string method nor a result or error is answered with -32600. Its id is
// returned if it has one, else null: {"id":3,"method":7} gets id 3 and {"method":7} gets null. A
// method of the wrong type therefore doesn't pass as a notification, even without an id.
TEST_F(MCPServerTest, MessagesThatAreNoRequestAreInvalidWithTheirId) {
    const struct {
        const char* message;
        const char* id;
    } cases[] = {
        {R"({"jsonrpc":"2.0","id":2})", "2"},
        {R"({"id":3,"method":7})", "3"},
        {R"({"id":"x","method":null})", R"("x")"},
        {R"({"id":null,"method":["ping"]})", "null"},
        {R"({"method":7})", "null"},
        {"{}", "null"},
        {"42", "null"},
        {R"("text")", "null"},
        {"[1]", "null"},
    };
    for (const auto& c : cases) {
        const auto reply = server_.handleOne(*JSON::parse(c.message), "a");
        ASSERT_TRUE(reply) << c.message;
        // The id is spliced in as JSON text, which is why the string case carries its own quotes.
        EXPECT_EQ(reply->data(), std::string(R"({"error":{"code":-32600,"message":"Invalid Request"},"id":)") + c.id +
                                     R"(,"jsonrpc":"2.0"})")
            << c.message;
    }
}

// An id of null counts as present, so that ping is answered, while a message with no id at all
// would be a notification. A tool name that is absent, not a string, or looked for in params that
// are an array reads as empty, hence "Unknown tool: " with nothing after it.
TEST_F(MCPServerTest, AnswersMethodsAndErrors) {
    const struct {
        const char* message;
        const char* reply;
    } cases[] = {
        {R"({"id":null,"method":"ping"})", R"({"id":null,"jsonrpc":"2.0","result":{}})"},
        {R"({"id":[1],"method":"ping"})", R"({"id":[1],"jsonrpc":"2.0","result":{}})"},
        {R"({"id":2,"method":"resources/list"})",
         R"({"error":{"code":-32601,"message":"Method not found: resources/list"},"id":2,"jsonrpc":"2.0"})"},
        {R"({"id":3,"method":"tools/call","params":{"name":"nope"}})",
         R"({"error":{"code":-32602,"message":"Unknown tool: nope"},"id":3,"jsonrpc":"2.0"})"},
        {R"({"id":3,"method":"tools/call","params":{"name":5}})",
         R"({"error":{"code":-32602,"message":"Unknown tool: "},"id":3,"jsonrpc":"2.0"})"},
        {R"({"id":3,"method":"tools/call"})",
         R"({"error":{"code":-32602,"message":"Unknown tool: "},"id":3,"jsonrpc":"2.0"})"},
        {R"({"id":3,"method":"tools/call","params":["echo"]})",
         R"({"error":{"code":-32602,"message":"Unknown tool: "},"id":3,"jsonrpc":"2.0"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.message).data(), c.reply) << c.message;
}

// The text part is the tool's value printed with an indent of two spaces; structuredContent
// repeats the value if it is an object, so "raw" and [1,2] come as text alone. Absent arguments
// reach echo as {}. The refuse and crash tools give a normal result with isError true, not a
// JSON-RPC error, which is kept for faults such as an unknown tool.
TEST_F(MCPServerTest, ToolResultsCarryTextAndStructuredContent) {
    const struct {
        const char* message;
        const char* result;
    } cases[] = {
        {R"({"id":1,"method":"tools/call","params":{"name":"echo","arguments":{"text":"a/b"}}})",
         R"({"content":[{"text":"{\n  \"text\": \"a/b\"\n}","type":"text"}],"isError":false,)"
         R"("structuredContent":{"text":"a/b"}})"},
        {R"({"id":1,"method":"tools/call","params":{"name":"echo"}})",
         R"({"content":[{"text":"{}","type":"text"}],"isError":false,"structuredContent":{}})"},
        {R"({"id":1,"method":"tools/call","params":{"name":"echo","arguments":"raw"}})",
         R"({"content":[{"text":"\"raw\"","type":"text"}],"isError":false})"},
        {R"({"id":1,"method":"tools/call","params":{"name":"list"}})",
         R"({"content":[{"text":"[\n  1,\n  2\n]","type":"text"}],"isError":false})"},
        {R"({"id":1,"method":"tools/call","params":{"name":"refuse"}})",
         R"({"content":[{"text":"{\n  \"error\": \"No, not that.\"\n}","type":"text"}],"isError":true,)"
         R"("structuredContent":{"error":"No, not that."}})"},
        {R"({"id":1,"method":"tools/call","params":{"name":"crash"}})",
         R"({"content":[{"text":"{\n  \"error\": \"disk on fire\"\n}","type":"text"}],"isError":true,)"
         R"("structuredContent":{"error":"disk on fire"}})"},
        // One NaN costs its member, not the whole reply.
        {R"({"id":1,"method":"tools/call","params":{"name":"nan"}})",
         R"({"content":[{"text":"{\n  \"ok\": true,\n  \"value\": null\n}","type":"text"}],"isError":false,)"
         R"("structuredContent":{"ok":true,"value":null}})"},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.message)["result"]->data(), c.result) << c.message;
    // The client name given to handleOne has to arrive at the tool's handler; the client tool
    // returns it for comparison.
    EXPECT_EQ(*call(R"({"id":1,"method":"tools/call","params":{"name":"client"}})", "Claude")
                   .find({"result", "structuredContent", "client"})
                   ->string(),
              "Claude");
}

// The cursor in the params has no effect: the full list comes back at once, in the order of the
// fixture list and not sorted by name.
TEST_F(MCPServerTest, ListsToolsInTheOrderGiven) {
    const JSON reply = call(R"({"id":1,"method":"tools/list","params":{"cursor":"x"}})");
    const JSON::Array& tools = *reply.find({"result", "tools"})->array();
    std::vector<std::string> names;
    for (const JSON& t : tools) names.push_back(*t["name"]->string());
    EXPECT_EQ(names, (std::vector<std::string>{"echo", "client", "refuse", "crash", "list", "nan", "wait"}));
    // The schema passes through as given, x-own-member included, and the title appears twice: at
    // the top level and among the annotations.
    EXPECT_EQ(tools[0].data(),
              R"({"annotations":{"destructiveHint":false,"idempotentHint":true,"openWorldHint":false,)"
              R"("readOnlyHint":true,"title":"Title of echo"},"description":"Does echo",)"
              R"("inputSchema":{"type":"object","x-own-member":7},"name":"echo","title":"Title of echo"})");
    // Index 2 is the refuse tool. Its hint is true where echo has false, so the annotations follow
    // the tool and aren't a constant.
    EXPECT_EQ(*tools[2].find({"annotations", "destructiveHint"})->boolean(), true);
}

// handle takes the text of a body where handleOne takes one parsed message. An empty array is
// answered with a single error object, not with an empty array. In a batch, members that want no
// reply leave no gap: ping, notification, unknown method gives an array of two. If no member wants
// one, the result is nullopt, not "[]".
TEST_F(MCPServerTest, HandlesBodiesAndBatches) {
    const std::string invalid = R"({"error":{"code":-32600,"message":"Invalid Request"},"id":null,"jsonrpc":"2.0"})";
    const struct {
        std::string body;
        std::optional<std::string> reply;
    } cases[] = {
        {"not json", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
        {"42", invalid},
        {"[]", invalid},
        {"[1,2]", "[" + invalid + "," + invalid + "]"},
        {R"([{"id":1},{"result":2}])",
         R"([{"error":{"code":-32600,"message":"Invalid Request"},"id":1,"jsonrpc":"2.0"}])"},
        {R"([{"method":"notifications/x"},{"id":1,"result":2}])", std::nullopt},
        {R"({"method":"notifications/initialized"})", std::nullopt},
        {R"([{"id":1,"method":"ping"},{"method":"notifications/x"},{"id":2,"method":"nope"}])",
         R"([{"id":1,"jsonrpc":"2.0","result":{}},)"
         R"({"error":{"code":-32601,"message":"Method not found: nope"},"id":2,"jsonrpc":"2.0"}])"},
        {R"({"id":9007199254740993,"method":"ping"})", R"({"id":9007199254740993,"jsonrpc":"2.0","result":{}})"},
        {R"({"id":-123456789012345678901234567890,"method":"ping"})",
         R"({"id":-123456789012345678901234567890,"jsonrpc":"2.0","result":{}})"},
    };
    // The two long ids must survive digit for digit. 9007199254740993 is 2^53 + 1, which a double
    // would round to ...992, and the one of 30 digits doesn't fit in 64 bits.
    for (const auto& c : cases) EXPECT_EQ(server_.handle(c.body, "a"), c.reply) << c.body;
}

// "ping" and "tools/list" replies are spliced from text written once; they
// must be the very bytes the built reply writes, whatever the id.
TEST_F(MCPServerTest, FixedRepliesAreTheBytesOfTheBuiltReply) {
    // These ids are the ones most easily spoiled by splicing: an escaped quote, a nested object, a
    // fraction, an integer past 2^53. handleOne returns a JSON value whose text serves as the
    // reference for what handle returns.
    for (const char* id : {"1", "-7", "2.5", R"("a\"b")", "null", "[1,{\"x\":2}]", "9007199254740993", "{}"}) {
        for (const char* method : {"ping", "tools/list"}) {
            const std::string message = std::string(R"({"jsonrpc":"2.0","method":")") + method + R"(","id":)" + id + "}";
            EXPECT_EQ(server_.handle(message, "a"), server_.handleOne(*JSON::parse(message), "a")->data()) << message;
        }
    }
    // Two fixed replies stand beside an error for an unknown method, so the commas and brackets
    // that join both sorts are compared as well.
    const std::string batch = R"([{"id":1,"method":"tools/list"},{"id":"p","method":"ping"},{"id":2,"method":"x"}])";
    const JSON messages = *JSON::parse(batch);
    JSON::Array replies;
    for (const JSON& message : *messages.array()) replies.push_back(*server_.handleOne(message, "a"));
    EXPECT_EQ(server_.handle(batch, "a"), JSON(std::move(replies)).data());
}

// The cap is inclusive: a batch of exactly kMaxBatchLength is answered in full. One member more
// and the whole batch is refused with a single error of id null, not cut down to the allowed
// length.
TEST_F(MCPServerTest, BatchesAreCappedSoTheReplyStaysSmall) {
    const auto batch = [](std::size_t length) {
        std::string body = "[";
        // The comma goes in front of each member but the first, so the array stays valid JSON for
        // lengths 0 and 1 too.
        for (std::size_t i = 0; i < length; ++i) body += std::string(i ? "," : "") + R"({"id":1,"method":"tools/list"})";
        return body + "]";
    };
    const auto atCap = server_.handle(batch(MCPServer::kMaxBatchLength), "a");
    ASSERT_TRUE(atCap);
    EXPECT_EQ(JSON::parse(*atCap)->array()->size(), MCPServer::kMaxBatchLength);
    // The shape that made a reply of 198 MB: a 4 MiB body of tools/list calls.
    const std::string invalid = R"({"error":{"code":-32600,"message":"Invalid Request"},"id":null,"jsonrpc":"2.0"})";
    EXPECT_EQ(server_.handle(batch(MCPServer::kMaxBatchLength + 1), "a"), invalid);
    // One member is 30 characters and a comma, so 135,300 of them make 135,300 * 31 + 1 =
    // 4,194,301 bytes, three short of 4 MiB.
    EXPECT_EQ(server_.handle(batch(135'300), "a"), invalid);
}

// 64 hex digits stand for 32 bytes. The digits must be lower case, and two calls in a row must not
// give the same token.
TEST(MCPServerTokenTest, TokensAreFreshHex) {
    const auto a = MCPServer::randomToken();
    const auto b = MCPServer::randomToken();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 64u);
    EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(*a, *b);
}

// The server on a real socket with its discovery file in a scratch folder.
class RunningMCPServerTest : public MCPServerTest {
protected:
    // start has to come first: it returns the port and has written the file by then. A failed
    // ASSERT here makes gtest skip the test body, so no test runs with port_ still 0.
    void SetUp() override {
        const auto port = server_.start(discovery_);
        ASSERT_TRUE(port) << port.error().description();
        port_ = *port;
        // The token is learnt as a client learns it, from the discovery file; start returns the
        // port alone.
        token_ = MCPDiscovery::read(discovery_)->token;
    }

    // Uses a fresh connection per request, so one refusal that closes its connection can't disturb
    // the next case. If no response can be read, a default RawResponse comes back and the caller's
    // comparisons report it.
    testing::RawResponse exchange(std::string_view request) {
        RawHTTPClient client(port_);
        client.send(request);
        auto response = client.read();
        return response ? *response : testing::RawResponse{};
    }
    // The closing CRLF is part of the value, so header lines can be joined by plain concatenation.
    std::string auth() const { return "Authorization: Bearer " + token_ + "\r\n"; }

    // Must be declared before discovery_, whose initialiser uses it: members are initialised in
    // the order of declaration.
    kelvo::testing::ScratchDir scratch_;
    std::filesystem::path discovery_ = scratch_ / "data/Kelvo/mcp.json";
    std::uint16_t port_ = 0;
    std::string token_;
};

// Requests with several faults show that the path is looked at first: /other is answered with 404
// even with a foreign origin, a foreign host or no token.
TEST_F(RunningMCPServerTest, RefusesInTheFixedOrder) {
    const std::string ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
    // Origin must be absent, empty or null; even the server's own loopback address is refused. The
    // scheme word is case-sensitive, so "bearer" gets 401. The wrong token drops its first digit
    // and gains an x, which keeps the length at 64. A trailing slash and a query still reach /mcp.
    // JSON-RPC errors travel with status 200, and a notification gets 202 with an empty body.
    const struct {
        std::string request;
        int status;
        const char* body;
    } cases[] = {
        {testing::post("/other", ping), 404, R"({"error":"Not found"})"},
        {testing::post("/other", ping, "Origin: https://evil.example\r\n" + auth()), 404, R"({"error":"Not found"})"},
        {testing::post("/mcp", ping, "Origin: https://evil.example\r\n" + auth()), 403,
         R"({"error":"Origin not allowed"})"},
        {testing::post("/mcp", ping, "Origin: http://127.0.0.1:" + std::to_string(port_) + "\r\n" + auth()), 403,
         R"({"error":"Origin not allowed"})"},
        {testing::post("/mcp", ping), 401, R"({"error":"Missing or wrong token"})"},
        {testing::post("/mcp", ping, "Authorization: bearer " + token_ + "\r\n"), 401,
         R"({"error":"Missing or wrong token"})"},
        {testing::post("/mcp", ping, "Authorization: Bearer " + token_.substr(1) + "x\r\n"), 401,
         R"({"error":"Missing or wrong token"})"},
        {"GET /mcp HTTP/1.1\r\n" + auth() + "\r\n", 405, ""},
        {testing::post("/mcp", ping, "Origin: null\r\n" + auth()), 200, R"({"id":1,"jsonrpc":"2.0","result":{}})"},
        {testing::post("/mcp/?q=1", ping, "Origin: \r\n" + auth()), 200, R"({"id":1,"jsonrpc":"2.0","result":{}})"},
        {testing::post("/mcp", R"({"method":"notifications/initialized"})", auth()), 202, ""},
        {testing::post("/mcp", "[]", auth()), 200,
         R"({"error":{"code":-32600,"message":"Invalid Request"},"id":null,"jsonrpc":"2.0"})"},
        {testing::post("/mcp", R"({"jsonrpc":"2.0","id":2})", auth()), 200,
         R"({"error":{"code":-32600,"message":"Invalid Request"},"id":2,"jsonrpc":"2.0"})"},
    };
    // The Host line is passed in whole with its CRLF, so an empty string makes a request that has
    // no Host header.
    const auto withHost = [&](std::string_view host, std::string_view target = "/mcp") {
        return "POST " + std::string(target) + " HTTP/1.1\r\n" + std::string(host) + auth() +
               "Content-Length: " + std::to_string(ping.size()) + "\r\n\r\n" + ping;
    };
    const std::string port = std::to_string(port_);
    // The host name must match as a whole: 127.0.0.1.evil.example begins like a loopback address
    // and is still refused, as is a port that isn't a number. Upper case, [::1] and a request
    // without Host are accepted.
    const struct {
        std::string request;
        int status;
        const char* body;
    } hosts[] = {
        {withHost("Host: evil.example:" + port + "\r\n", "/other"), 404, R"({"error":"Not found"})"},
        {withHost("Host: evil.example:" + port + "\r\n"), 403, R"({"error":"Host not allowed"})"},
        {withHost("Host: 127.0.0.1.evil.example\r\n"), 403, R"({"error":"Host not allowed"})"},
        {withHost("Host: localhost:x\r\n"), 403, R"({"error":"Host not allowed"})"},
        {withHost("Host: LocalHost:" + port + "\r\n"), 200, R"({"id":1,"jsonrpc":"2.0","result":{}})"},
        {withHost("Host: [::1]:" + port + "\r\n"), 200, R"({"id":1,"jsonrpc":"2.0","result":{}})"},
        {withHost(""), 200, R"({"id":1,"jsonrpc":"2.0","result":{}})"},
    };
    for (const auto& c : hosts) {
        const auto response = exchange(c.request);
        EXPECT_EQ(response.status, c.status) << c.request;
        EXPECT_EQ(response.body, c.body) << c.request;
    }
    for (const auto& c : cases) {
        const auto response = exchange(c.request);
        EXPECT_EQ(response.status, c.status) << c.request;
        EXPECT_EQ(response.body, c.body) << c.request;
        EXPECT_TRUE(response.hasHeader("Cache-Control: no-store"));
        // HTTP asks a 405 reply to name the methods the resource does take.
        if (c.status == 405) {
            EXPECT_TRUE(response.hasHeader("Allow: POST"));
        }
    }
}

// Gives the physical memory this process holds now, as Linux reports it in kB. The substr skips
// the six characters of "VmRSS:", and stoul passes over the blanks and stops before the unit:
// "VmRSS:  2048 kB" gives 2048 * 1024 = 2,097,152. Without such a line the result is 0.
std::size_t resident_bytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6)) * 1'024;
    }
    return 0;
}

// The heads announce a body of 4 MiB or a chunked one, and none follows. A server that waited for
// the body before deciding would let the five seconds of the read run out.
TEST_F(RunningMCPServerTest, RequestsAreRefusedByTheirHeadBeforeAnyBodyIsRead) {
    const std::string declared = "Content-Length: 4194304\r\n\r\n";
    const struct {
        std::string head;
        int status;
    } cases[] = {
        {"POST /mcp HTTP/1.1\r\n" + declared, 401},
        {"POST /mcp HTTP/1.1\r\nAuthorization: Bearer " + std::string(64, '0') + "\r\n" + declared, 401},
        {"POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 401},
        {"POST /mcp HTTP/1.1\r\nOrigin: https://evil.example\r\n" + auth() + declared, 403},
        {"POST /mcp HTTP/1.1\r\nHost: evil.example\r\n" + auth() + declared, 403},
        {"POST /elsewhere HTTP/1.1\r\n" + declared, 404},
    };
    for (const auto& c : cases) {
        RawHTTPClient client(port_);
        client.send(c.head);  // and not a byte of the body
        const auto response = client.read(5s);
        ASSERT_TRUE(response) << c.head;
        EXPECT_EQ(response->status, c.status) << c.head;
        // The connection can't be used again: bytes of the announced body could still arrive and
        // would be taken for the next request.
        EXPECT_TRUE(response->hasHeader("Connection: close")) << c.head;
        EXPECT_TRUE(client.closedByServer()) << c.head;
    }
    // A client that sends its body anyway still reads the refusal.
    RawHTTPClient eager(port_);
    // If a socket is closed with bytes still unread, TCP may send a reset that discards the reply
    // on its way. The 401 must arrive although a whole MiB was sent before the client reads.
    eager.send(testing::post("/mcp", std::string(1'048'576, ' ')));
    const auto refused = eager.read(5s);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
}

TEST_F(RunningMCPServerTest, BodiesWithoutTheTokenDoNotFillMemory) {
    const std::string body = testing::post("/mcp", std::string(4'194'304, ' '));
    // Taken after the body is built, so its 4 MiB belong to the baseline. Clients and server share
    // this process, and the bound below allows 1 MiB of growth for each of the 64 connections, a
    // quarter of what each one sends.
    const std::size_t before = resident_bytes();
    std::vector<std::unique_ptr<RawHTTPClient>> clients;
    std::vector<std::thread> senders;
    for (int i = 0; i < 64; ++i) {
        clients.push_back(std::make_unique<RawHTTPClient>(port_));
        // The reference is to the heap object and not to the vector's slot, so it stays valid when
        // later push_backs move the vector's storage.
        senders.emplace_back([&client = *clients.back(), &body] { client.send(body); });
    }
    for (std::thread& sender : senders) sender.join();
    // A finished send means that the kernel took the bytes, not that the server has read them; the
    // pause lets it catch up before memory is measured.
    std::this_thread::sleep_for(200ms);
    // 256 MiB were sent while every connection stayed open; none of it is kept.
    EXPECT_LT(resident_bytes(), before + 64 * 1'048'576);
    EXPECT_EQ(exchange(testing::post("/mcp", R"({"id":1,"method":"ping"})", auth())).status, 200);
}

TEST_F(RunningMCPServerTest, APingWithTheTokenGetsThroughWhile128ConnectionsWithoutOneAreHeld) {
    const sockaddr_in address = loopbackAddress(port_);
    const auto open = [&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        return fd;
    };
    std::vector<int> held;
    for (int i = 0; i < 128; ++i) held.push_back(open());
    // Each one the server closes is opened again at once.
    std::atomic<bool> done = false;
    // recv returning 0 means that the server closed the connection. With MSG_DONTWAIT a connection
    // that is open but quiet gives -1 at once and is left alone.
    std::thread reopener([&] {
        while (!done) {
            // By reference, so a reopened descriptor replaces the closed one in held and is closed
            // with the rest at the end.
            for (int& fd : held) {
                char byte;
                if (::recv(fd, &byte, 1, MSG_DONTWAIT) == 0) {
                    ::close(fd);
                    fd = open();
                }
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    int answered = 0;
    for (int i = 0; i < 20; ++i) {
        answered += exchange(testing::post("/mcp", R"({"id":1,"method":"ping"})", auth())).status == 200;
    }
    done = true;
    // Must come before the descriptors are closed, because the thread still reads and replaces the
    // entries of held.
    reopener.join();
    for (int fd : held) ::close(fd);
    EXPECT_EQ(answered, 20);
}

// How fast a ping is answered meanwhile is a figure of the benchmarks
// (bench/mcp/drip_ping_bench.cpp); here the pings must get through at all.
TEST_F(RunningMCPServerTest, PingsGetThroughWhileBodiesDripInOneByteAtATime) {
    // Bodies of one-byte chunks near the framing limit, then one more byte
    // every millisecond: reading them again from the start on each arrival
    // kept the loop busy for seconds.
    std::string bulk = "POST /mcp HTTP/1.1\r\n" + auth() + "Transfer-Encoding: chunked\r\n\r\n";
    // Six bytes on the wire carry one byte of body: 650,000 chunks are 3,900,000 bytes of request
    // for 650,000 of content. No chunk of size zero follows, so the body stays unfinished.
    for (int i = 0; i < 650'000; ++i) bulk += "1\r\nx\r\n";
    std::atomic<bool> done = false;
    std::atomic<int> ready = 0;
    std::vector<std::thread> drippers;
    for (int i = 0; i < 16; ++i) {
        drippers.emplace_back([&] {
            RawHTTPClient client(port_);
            client.send(bulk);
            // Counted after the bulk has been sent, so the pings start when all 16 connections are
            // deep in their bodies.
            ++ready;
            const std::string_view chunk = "1\r\nx\r\n";
            for (std::size_t at = 0; !done; ++at) {
                // Walks through the six bytes of a chunk and starts over, so the framing stays
                // valid: at = 0 sends the digit 1, at = 3 the x, at = 6 the digit again.
                client.send(chunk.substr(at % chunk.size(), 1));
                std::this_thread::sleep_for(1ms);
            }
        });
    }
    while (ready < 16) std::this_thread::sleep_for(10ms);
    int answered = 0;
    for (int i = 0; i < 10; ++i) {
        RawHTTPClient client(port_);
        client.send(testing::post("/mcp", R"({"id":1,"method":"ping"})", auth()));
        const auto response = client.read(120s);  // a generous deadline for a loaded machine
        answered += response && response->status == 200;
    }
    done = true;
    for (std::thread& dripper : drippers) dripper.join();
    EXPECT_EQ(answered, 10);
}

TEST_F(RunningMCPServerTest, ClientNameComesFromTheHeaderCutTo60Characters) {
    const std::string call = R"({"id":1,"method":"tools/call","params":{"name":"client"}})";
    std::string flags;
    // Each flag is 8 bytes, two scalars of four, yet counts as one character. The cut therefore
    // leaves 60 flags or 480 bytes; counting scalars would leave 30 flags, and counting bytes
    // could split one. An empty header is treated like none and gives "An agent".
    for (int i = 0; i < 70; ++i) flags += "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";  // one flag, two scalars
    const struct {
        std::string header;
        std::string client;
    } cases[] = {
        {"X-MCP-Client: " + std::string(100, 'c') + "\r\n", std::string(60, 'c')},
        {"X-MCP-Client: " + flags + "\r\n", flags.substr(0, 60 * 8)},
        {"X-MCP-Client: \r\n", "An agent"},
        {"", "An agent"},
    };
    for (const auto& c : cases) {
        const auto reply = JSON::parse(exchange(testing::post("/mcp", call, auth() + c.header)).body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(*reply->find({"result", "structuredContent", "client"})->string(), c.client);
    }
}

TEST_F(RunningMCPServerTest, ALongToolCallDoesNotHoldUpOtherConnections) {
    // The call holds its handler until the ping has been answered: were calls
    // served one at a time, the ping would wait for a release that never comes.
    auto slow = std::async(std::launch::async, [this] {
        return exchange(testing::post("/mcp", R"({"id":1,"method":"tools/call","params":{"name":"wait","arguments":{}}})", auth()));
    });
    // Without this wait the ping could be answered before the tool call had even begun, and the
    // test would prove nothing.
    ASSERT_TRUE(testing::waitingToolEntered(120s));
    EXPECT_EQ(exchange(testing::post("/mcp", R"({"id":2,"method":"ping"})", auth())).status, 200);
    // Has to come before slow.get(), which waits for the reply that the held tool is keeping back.
    testing::releaseWaitingTool();
    EXPECT_EQ(slow.get().status, 200);
}

TEST_F(RunningMCPServerTest, DiscoveryFileNamesThisRunAndGoesWithIt) {
    const auto record = MCPDiscovery::read(discovery_);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->port, port_);
    EXPECT_EQ(record->pid, getpid());
    EXPECT_EQ(record->version, "1.2");
    struct stat info{};
    ASSERT_EQ(stat(discovery_.c_str(), &info), 0);
    // The mask drops the file type bits. Mode 0600 lets the owner alone read the file, which holds
    // the token.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A restart makes a new token; the old one is refused.
    const std::string oldToken = token_;
    // start on a running server acts as a restart. The system picks the port again, so port_ and
    // token_ are both read anew.
    ASSERT_TRUE(server_.start(discovery_));
    port_ = *server_.port();
    token_ = MCPDiscovery::read(discovery_)->token;
    EXPECT_NE(token_, oldToken);
    EXPECT_EQ(exchange(testing::post("/mcp", "{}", "Authorization: Bearer " + oldToken + "\r\n")).status, 401);

    server_.stop();
    EXPECT_FALSE(std::filesystem::exists(discovery_));
    EXPECT_FALSE(server_.port());
    // port_ still holds the last number, so this tries the very port the server was listening on.
    EXPECT_FALSE(RawHTTPClient(port_).connected());
}

TEST_F(RunningMCPServerTest, StopLeavesAnotherRunsFile) {
    MCPDiscovery other = *MCPDiscovery::read(discovery_);
    // Port, pid and version stay those of this run, so the token alone tells stop that the file is
    // no longer its own.
    other.token = std::string(64, 'f');
    ASSERT_TRUE(other.write(discovery_));
    server_.stop();
    EXPECT_EQ(MCPDiscovery::read(discovery_), other);
}

TEST(MCPServerStartTest, ReplacesAnOlderFileWithMode0600) {
    kelvo::testing::ScratchDir scratch;
    const auto url = scratch / "mcp.json";
    kelvo::testing::write_file(url, "old");
    // Writing into an existing file keeps its mode, so a start that reused the old file would
    // leave 0644 here.
    chmod(url.c_str(), 0644);
    MCPServer server("n", "t", "v", "", {}, anyPort());
    ASSERT_TRUE(server.start(url));
    struct stat info{};
    ASSERT_EQ(stat(url.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The file carries the port, so the server must be listening before it can be written. A failed
// write then has to undo the listening, which the empty port() shows.
TEST(MCPServerStartTest, FailedDiscoveryWriteFailsTheStartAndClosesTheListener) {
    kelvo::testing::ScratchDir scratch;
    kelvo::testing::write_file(scratch / "file", "");
    kelvo::testing::write_file(scratch / "folder/inside", "");
    const struct {
        std::filesystem::path url;
        const char* why;
    } cases[] = {
        {scratch / "file/mcp.json", "the discovery folder is a file"},
        {scratch / "folder", "the discovery file is a folder"},
    };
    for (const auto& c : cases) {
        MCPServer server("n", "t", "v", "", {}, anyPort());
        const auto result = server.start(c.url);
        ASSERT_FALSE(result) << c.why;
        EXPECT_EQ(result.error().kind, MCPServerError::Kind::fileFailed);
        EXPECT_TRUE(result.error().description().starts_with("Couldn't ")) << result.error().description();
        EXPECT_FALSE(server.port()) << c.why;
    }
    // The two entries are file and folder; the iterator doesn't descend, so folder/inside isn't
    // counted.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 2);  // no temporary left
}

}  // namespace
}  // namespace kelvo::mcp

/*
 * Runs a real HTTPServer on loopback and talks to it through raw client sockets, after two small
 * tests of Endpoint and HTTPResponse that need no server. Most tests use ServerFixture, whose
 * handler passes each request to a detached thread that answers later through the connection, so
 * timing and order can be observed from the client side. Others set their own handler, or none.
 * They cover pipelining, keep-alive, time limits, connection limits, stopping, and failures to
 * start. Options, delay and handler are set before start(), because the server's own thread uses
 * them afterwards.
 */
#include "KelvoMCP/endpoint.h"
#include "KelvoMCP/http_server.h"
#include "raw_http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include <atomic>
#include <mutex>
#include <thread>

namespace kelvo::mcp {
namespace {

using namespace std::chrono_literals;
using testing::RawHTTPClient;

// Makes an endpoint from a binary address, as opposed to the cases below that give Endpoint a host
// name as text.
Endpoint v4(const char* text) {
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return Endpoint{address};
}

Endpoint v6(const char* text) {
    in6_addr address{};
    inet_pton(AF_INET6, text, &address);
    return Endpoint{address};
}

TEST(EndpointTest, OnlyLoopbackPeersPass) {
    const struct {
        Endpoint endpoint;
        bool loopback;
    } cases[] = {
        {v4("127.0.0.1"), true},         {v4("127.255.3.9"), true},   {v6("::1"), true},
        {v6("::ffff:127.0.0.5"), true},  {Endpoint{"localhost"}, true}, {Endpoint{"127.0.0.1"}, true},
        {v4("192.168.1.10"), false},     {v4("10.0.0.1"), false},     {v6("::ffff:192.168.0.1"), false},
        {v6("fe80::1"), false},          {Endpoint{"example.org"}, false}, {Endpoint{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.endpoint.isLoopback(), c.loopback);
}

TEST(HTTPResponseTest, SerializesWithTheFixedHeaders) {
    EXPECT_EQ(HTTPResponse::accepted().serialized(true),
              "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\nCache-Control: no-store\r\n"
              "Connection: keep-alive\r\n\r\n");
    // A response's own length header is kept as spelled and not added a second time, so the match
    // must ignore case. A status without a known reason gets the word "Status".
    const HTTPResponse own{418, {{"content-length", "2"}, {"X-Odd", "v"}}, "hi"};
    EXPECT_EQ(own.serialized(false),
              "HTTP/1.1 418 Status\r\ncontent-length: 2\r\nX-Odd: v\r\nCache-Control: no-store\r\n"
              "Connection: close\r\n\r\nhi");
    EXPECT_EQ(HTTPResponse::reason(431), "Request Header Fields Too Large");
}

// A started server on a port the system picks; the handler echoes the
// target and the body, after `delay`.
class ServerFixture : public ::testing::Test {
protected:
    void startServer(HTTPServerOptions options = {}, std::int64_t maxBody = 4'194'304) {
        // Port 0 lets the system choose a free port, so test runs do not collide; the number is
        // known only after start().
        server_ = std::make_unique<HTTPServer>(0, maxBody, std::move(options));
        server_->requestHandler = [this](HTTPRequest request, const std::shared_ptr<HTTPConnection>& connection) {
            ++handled_;
            // Answering from another thread keeps the server's loop free during the delay. The
            // thread holds the connection by shared pointer, so the object outlives a close, but
            // it holds the fixture by plain pointer, which is why TearDown waits.
            std::thread([this, request = std::move(request), connection] {
                std::this_thread::sleep_for(delay_);
                connection->respond(HTTPResponse::json(request.target + ":" + request.body));
            }).detach();
        };
        server_->connectionClosed = [this](const HTTPConnection&, std::size_t) { ++closed_; };
        ASSERT_TRUE(server_->start());
        port_ = server_->boundPort();
    }
    void TearDown() override {
        if (server_) server_->stop();
        std::this_thread::sleep_for(delay_ + 20ms);  // let detached responders finish
    }

    std::unique_ptr<HTTPServer> server_;
    std::uint16_t port_ = 0;
    // Atomic, because the server's callbacks count while the test's thread reads.
    std::atomic<int> handled_ = 0;
    std::atomic<int> closed_ = 0;
    // Set it before startServer: responder threads read it without a lock.
    std::chrono::milliseconds delay_{0};
};

TEST_F(ServerFixture, PipelinedRequestsAreAnsweredInOrderOneAtATime) {
    delay_ = 400ms;
    startServer();
    RawHTTPClient client(port_);
    client.send(testing::post("/one", "1") + testing::post("/two", "2"));
    // Waits up to 2 s for the first request to arrive. The 100 ms that follow lie well inside its
    // 400 ms delay, so a second request started too early would show as a count of 2.
    for (int i = 0; i < 200 && handled_ == 0; ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(handled_, 1);  // the second waits for the first response
    const auto first = client.read();
    const auto second = client.read();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->body, "/one:1");
    EXPECT_EQ(second->body, "/two:2");
    EXPECT_TRUE(first->hasHeader("Connection: keep-alive"));
    EXPECT_TRUE(first->hasHeader("Cache-Control: no-store"));
    EXPECT_TRUE(first->hasHeader("Content-Type: application/json"));
}

// A handler may answer on the loop thread at once; each answer lets the
// connection read on, so a long pipeline is answered whole and in order
// without one request's answer starting the next inside it.
TEST(HTTPServerTest, AnswersGivenAtOnceKeepThePipelineInOrder) {
    HTTPServer server(0, 1'024);
    server.requestHandler = [](HTTPRequest request, const std::shared_ptr<HTTPConnection>& connection) {
        // Answers inside the callback itself, so the server gets a finished response before the
        // handler has returned.
        connection->write(connection, HTTPResponse::json(request.body));
    };
    ASSERT_TRUE(server.start());
    constexpr int kRequests = 2'000;
    std::string pipeline;
    for (int i = 0; i < kRequests; ++i) pipeline += testing::post("/mcp", std::to_string(i));
    // The last request asks for a close, which lets the test check that the connection ends after
    // the whole pipeline and not before.
    pipeline += "GET / HTTP/1.1\r\nConnection: close\r\n\r\n";
    RawHTTPClient client(server.boundPort());
    // Sending needs its own thread. If the client wrote all 2,000 requests before reading, unread
    // responses could fill the socket buffers and leave both sides waiting for each other.
    std::thread sender([&] { client.send(pipeline); });
    int inOrder = 0;
    for (int i = 0; i < kRequests; ++i) {
        const auto response = client.read(120s);  // a generous deadline for a loaded machine
        if (!response) break;
        // Adds 1 only when the body is this request's own number, so one lost or swapped answer
        // leaves the total short.
        inOrder += response->body == std::to_string(i);
    }
    sender.join();
    EXPECT_EQ(inOrder, kRequests);
    const auto last = client.read(120s);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->hasHeader("Connection: close"));
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(ServerFixture, ClosesAfterTheResponseWhenAsked) {
    startServer();
    const struct {
        std::string request;
        const char* why;
    } cases[] = {
        {"GET /old HTTP/1.0\r\n\r\n", "HTTP/1.0 without keep-alive"},
        {"GET /c HTTP/1.1\r\nConnection: close\r\n\r\n", "Connection: close"},
    };
    for (const auto& c : cases) {
        RawHTTPClient client(port_);
        client.send(c.request);
        const auto response = client.read();
        ASSERT_TRUE(response) << c.why;
        EXPECT_TRUE(response->head.starts_with("HTTP/1.1 200 OK")) << c.why;
        EXPECT_TRUE(response->hasHeader("Connection: close")) << c.why;
        EXPECT_TRUE(client.closedByServer()) << c.why;
    }
    // HTTP/1.0 closes by default, but a client that asks for keep-alive can send a second request
    // on the same socket. The header value is matched without regard to case.
    RawHTTPClient keepAlive(port_);
    keepAlive.send("GET /k HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n");
    ASSERT_TRUE(keepAlive.read());
    keepAlive.send("GET /again HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
    EXPECT_EQ(keepAlive.read()->body, "/again:");
}

TEST_F(ServerFixture, ParseFailureIsAnsweredAndCloses) {
    startServer();
    RawHTTPClient client(port_);
    // A valid request follows the malformed one. It must not reach the handler, because after a
    // bad head the reader cannot tell where the next request starts.
    client.send("GET / HTTP/1.1\r\nNoColon\r\n\r\nGET / HTTP/1.1\r\n\r\n");
    const auto response = client.read();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 400);
    EXPECT_EQ(response->body, R"({"error":"Malformed header line"})");
    EXPECT_TRUE(response->hasHeader("Connection: close"));
    EXPECT_TRUE(client.closedByServer());
    EXPECT_EQ(handled_, 0);
}

TEST_F(ServerFixture, PeerEndingItsSideStillGetsTheResponse) {
    delay_ = 50ms;
    startServer();
    RawHTTPClient client(port_);
    client.send(testing::post("/mcp", "{}"));
    // The server sees the end of input while the handler is still in its 50 ms delay. That end
    // means no more requests, not that the client has gone, so the answer is still sent before the
    // close.
    client.shutdownSending();
    const auto response = client.read();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body, "/mcp:{}");
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(ServerFixture, StopClosesConnectionsWithoutResponses) {
    delay_ = 200ms;
    startServer();
    RawHTTPClient busy(port_);
    RawHTTPClient idle(port_);
    busy.send(testing::post("/mcp", "x"));
    // Leaves time for the request to reach the handler, so stop() comes with about 150 ms of its
    // delay left.
    std::this_thread::sleep_for(50ms);
    server_->stop();
    EXPECT_TRUE(busy.closedByServer());
    EXPECT_TRUE(idle.closedByServer());
    // Closes caused by stop() are not reported to the connectionClosed observer.
    EXPECT_EQ(closed_, 0);
}

TEST_F(ServerFixture, SlowAndIdleClientsAreClosed) {
    // Limits far apart, so the order of the closes is what is checked, with
    // generous deadlines for each.
    HTTPServerOptions options;
    options.incompleteTimeout = 300ms;
    options.idleTimeout = 8s;
    startServer(options);
    RawHTTPClient slow(port_);
    // Declares 10 body bytes and sends 2, so the request stays incomplete and falls under the 300
    // ms limit.
    slow.send("POST /mcp HTTP/1.1\r\nContent-Length: 10\r\n\r\n12");
    RawHTTPClient idle(port_);
    idle.send(testing::post("/mcp", "x"));
    ASSERT_TRUE(idle.read());
    // The 7 s deadline is shorter than the 8 s idle limit, so a close by the idle limit could not
    // pass here.
    EXPECT_TRUE(slow.closedByServer(7s));  // the incomplete request, before the idle limit
    EXPECT_FALSE(idle.closedByServer(1ms)) << "the idle connection outlives the incomplete one";
    EXPECT_TRUE(idle.closedByServer(120s));
    for (int turn = 0; turn < 1000 && closed_ < 2; ++turn) std::this_thread::sleep_for(10ms);  // the observer runs just after the close
    EXPECT_EQ(closed_, 2);
}

TEST_F(ServerFixture, ConnectionsBeyondTheLimitAreClosed) {
    HTTPServerOptions options;
    options.maxConnections = 2;
    startServer(options);
    RawHTTPClient a(port_), b(port_);
    a.send(testing::post("/a", ""));
    b.send(testing::post("/b", ""));
    // Reading both answers proves that the server has accepted both connections, so the next one
    // is certain to be the third.
    ASSERT_TRUE(a.read() && b.read());
    RawHTTPClient c(port_);
    EXPECT_TRUE(c.closedByServer());
    a.send(testing::post("/a", "again"));
    EXPECT_EQ(a.read()->body, "/a:again");
}

TEST_F(ServerFixture, UnverifiedConnectionsHaveAShortDeadlineAndASmallShare) {
    HTTPServerOptions options;
    options.headTimeout = 6s;  // far from the push-out, which comes at once
    options.maxConnections = 8;
    options.maxUnverifiedConnections = 2;
    startServer(options);
    RawHTTPClient verified(port_);
    verified.send(testing::post("/v", ""));
    // One full request and answer takes this connection out of the unverified share, so it neither
    // counts against the 2 nor falls under the head deadline.
    ASSERT_TRUE(verified.read());
    RawHTTPClient talking(port_);
    talking.send("POST /t HTTP/1.1\r\n");  // a head begun, not finished
    // The pauses fix the order of arrival and let the server read the begun head before the silent
    // clients connect.
    std::this_thread::sleep_for(20ms);
    RawHTTPClient firstSilent(port_);
    std::this_thread::sleep_for(20ms);
    RawHTTPClient secondSilent(port_);
    // The third unverified one pushed out the oldest silent one, long before
    // the deadline; the one that talks stays until then.
    EXPECT_TRUE(firstSilent.closedByServer(5s));
    EXPECT_FALSE(talking.closedByServer(200ms));
    EXPECT_TRUE(talking.closedByServer(60s));
    EXPECT_TRUE(secondSilent.closedByServer(60s));
    EXPECT_FALSE(verified.closedByServer(200ms));
    verified.send(testing::post("/v", "again"));
    EXPECT_EQ(verified.read()->body, "/v:again");
}

TEST_F(ServerFixture, ChunkFramingCannotGrowTheBufferPastItsLimit) {
    startServer({}, 1'024);
    RawHTTPClient client(port_);
    client.send("POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
    // One body byte per 4 KiB of chunk extensions: within every parser limit
    // until the connection's buffer is full.
    const std::string chunk = "1;" + std::string(4'000, 'x') + "\r\nx\r\n";
    std::string frames;
    for (int i = 0; i < 200; ++i) frames += chunk;
    client.send(frames);
    const auto response = client.read();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 413);
    EXPECT_TRUE(client.closedByServer());
}

// User and system time of the whole process, so work on the server's thread is included.
double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(ServerFixture, RunningOutOfFileDescriptorsDoesNotSpinTheLoop) {
    startServer();
    // Client sockets made first: connecting needs no new descriptor.
    std::vector<int> clients;
    for (int i = 0; i < 3; ++i) clients.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The listing also counts the descriptor it reads through, which is closed again by the time
    // the limit is set. If the numbers in use have no gaps, one slot is left, and three clients
    // are enough to run out.
    const auto open = static_cast<rlim_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = open;  // the listener's accept now fails with EMFILE
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    const sockaddr_in address = loopbackAddress(port_);
    // The kernel completes these connections from the listen queue without accept. The listener
    // therefore stays readable, and a loop that simply retried would run without pause.
    for (int fd : clients) ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const double before = cpu_seconds();
    std::this_thread::sleep_for(500ms);
    const double spent = cpu_seconds() - before;
    // Restored before the check, because both the test and the server need new descriptors from
    // here on.
    setrlimit(RLIMIT_NOFILE, &saved);
    // A spinning loop would use about 0.5 s of processor time in the 500 ms pause, well over this
    // bound.
    EXPECT_LT(spent, 0.2);

    // Once descriptors are free again, the waiting connections are served.
    const std::string request = testing::post("/late", "");
    ::send(clients[0], request.data(), request.size(), MSG_NOSIGNAL);
    char reply[256] = {};
    timeval wait{5, 0};
    // Without a receive timeout, a server that never answered would hold the test for good.
    setsockopt(clients[0], SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // One byte is left unwritten in the zeroed buffer, so the text ends in a null and can be
    // viewed as a string.
    EXPECT_GT(::recv(clients[0], reply, sizeof reply - 1, 0), 0);
    EXPECT_TRUE(std::string_view(reply).starts_with("HTTP/1.1 200 OK"));
    for (int fd : clients) ::close(fd);
}

TEST(HTTPServerTest, NoHandlerAnswersServerStopping) {
    HTTPServer server(0, 1'024);
    ASSERT_TRUE(server.start());
    RawHTTPClient client(server.boundPort());
    // With no handler set, the server answers 503 itself instead of leaving the client to wait.
    client.send(testing::post("/mcp", ""));
    const auto response = client.read();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 503);
    EXPECT_EQ(response->body, R"({"error":"Server stopping"})");
}

TEST(HTTPServerTest, TakenPortFailsWithItsReason) {
    HTTPServer first(0, 1'024);
    ASSERT_TRUE(first.start());
    // The first server still listens on this port, so the second bind fails, and the system's
    // reason and the port must reach the message.
    HTTPServer second(first.boundPort(), 1'024);
    const auto result = second.start();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().description(), "Kelvo's MCP server couldn't listen on 127.0.0.1: Address already in use (port " +
                                                std::to_string(first.boundPort()) + ")");
}

TEST(HTTPServerTest, StartGivesUpWhenTheLoopIsNotReadyInTime) {
    HTTPServerOptions options;
    options.startTimeout = 50ms;
    // The hook holds the loop back for 300 ms, six times what start() may wait, so start() has to
    // return an error rather than block.
    options.beforeReady = [] { std::this_thread::sleep_for(300ms); };
    HTTPServer server(0, 1'024, options);
    const auto result = server.start();
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().description().starts_with(
        "Kelvo's MCP server couldn't listen on 127.0.0.1: timed out binding 127.0.0.1:"));
}

}  // namespace
}  // namespace kelvo::mcp

/*
 * Runs the chat client against small loopback servers and checks both what it sends and what it
 * makes of the answers. A conversation is a loop: an answer with tool calls makes the client run
 * the tools and send their results in the next request, until an answer without calls, a failure,
 * the step limit or a cancellation ends it. Many tests script a fake server, run one conversation
 * through ask and then read the recorded requests. Two hand-written socket servers, one silent and
 * one that keeps sending, serve the tests for cancelling and for the size limit.
 */
#include "KelvoMCP/curl_transport.h"
#include "KelvoMCP/open_ai_chat.h"
#include "KelvoMCP/tool_error.h"
#include "chat_fake_server.h"
#include "mcp_fixture_tools.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <regex>
#include <thread>

namespace kelvo::mcp {
namespace {

using testing::ChatFakeServer;
using namespace std::chrono_literals;

HTTPResponse answer(std::string_view json, int status = 200) {
    return HTTPResponse::json(std::string(json), status);
}

// Has no tool_calls member, which is what ends the client's loop. The content goes through JSON,
// so quotes and line breaks in it are escaped.
HTTPResponse final_answer(std::string_view content) {
    return answer(JSON::pairs({{"choices", JSON::list({JSON::pairs({{"message", JSON::pairs({{"role", "assistant"},
                                                                                              {"content", JSON(content)}})}})})}})
                      .data());
}

// An answer that asks for the given tool calls.
HTTPResponse tool_calls(std::string_view callsJson) {
    // The calls are spliced in as raw text, so a test can also send irregular ones, such as a call
    // without an id or with arguments that are an object.
    return answer(R"({"choices":[{"message":{"role":"assistant","content":null,"tool_calls":)" + std::string(callsJson) +
                  "}}]}");
}

class OpenAIChatTest : public ::testing::Test {
protected:
    OpenAIChat chat(const ChatFakeServer& server, std::optional<std::string> key = "sk-test") {
        return OpenAIChat(server.baseURL(), std::move(key), "small-model", std::make_shared<CurlTransport>());
    }

    // The "summary:" prefix marks results that went through the summary callback when they turn up
    // in the next request. steps_ isn't cleared between calls, so a test that asks twice sees both
    // runs in it.
    std::expected<std::string, OpenAIChat::Failure> ask(const OpenAIChat& client,
                                                        const std::vector<MCPTool>& tools = testing::fixtureTools()) {
        return client.respond({{"user", "Hello"}}, tools, "Sidekick",
                              [](const JSON& result) { return "summary:" + result.data(); },
                              [this](const std::string& name) { steps_.push_back(name); });
    }

    static JSON body(const HTTPRequest& request) { return *JSON::parse(request.body); }

    std::vector<std::string> steps_;
};

TEST_F(OpenAIChatTest, SendsTheRequestAndReturnsTheAnswer) {
    ChatFakeServer server({final_answer("Hi there")});
    EXPECT_EQ(ask(chat(server)), "Hi there");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/v1/chat/completions");
    EXPECT_EQ(*requests[0].header("authorization"), "Bearer sk-test");
    EXPECT_EQ(*requests[0].header("content-type"), "application/json");
    const JSON sent = body(requests[0]);
    // The four members are model, stream, messages and tools; the count makes sure that nothing
    // else is sent.
    EXPECT_EQ(sent.object()->size(), 4u);
    EXPECT_EQ(*sent["model"]->string(), "small-model");
    EXPECT_EQ(*sent["stream"]->boolean(), false);
    EXPECT_EQ(sent["messages"]->data(), R"([{"content":"Hello","role":"user"}])");
    // The tool's input schema is sent as parameters with its unknown member intact, while title
    // and annotations are left out.
    EXPECT_EQ(sent.find({"tools"})->array()->front().data(),
              R"({"function":{"description":"Does echo","name":"echo",)"
              R"("parameters":{"type":"object","x-own-member":7}},"type":"function"})");
}

// An empty key counts as no key: the header is left out, not sent as a bare "Bearer ". Likewise an
// empty tool list leaves out the tools member altogether.
TEST_F(OpenAIChatTest, NoToolsAndNoKeySendNeither) {
    for (const std::optional<std::string>& key : {std::optional<std::string>(), std::optional<std::string>("")}) {
        ChatFakeServer server({final_answer("ok")});
        ASSERT_TRUE(ask(chat(server, key), {}));
        EXPECT_EQ(body(server.requests()[0])["tools"], nullptr);
        EXPECT_EQ(server.requests()[0].header("authorization"), nullptr);
    }
}

// Covers what a model may send as arguments: JSON text is parsed, text that isn't JSON arrives as
// a string, none at all becomes {}, and an object is taken as it is. A tool that fails or doesn't
// exist doesn't end the conversation; the model gets an error text instead.
TEST_F(OpenAIChatTest, RunsToolCallsAndFeedsTheResultsBack) {
    ChatFakeServer server({
        tool_calls(R"([{"id":"c1","type":"function","function":{"name":"echo","arguments":"{\"a\":1}"}},)"
                   R"({"id":"c2","function":{"name":"echo","arguments":"not json"}},)"
                   R"({"id":"c3","function":{"name":"echo"}},)"
                   R"({"id":"c4","function":{"name":"echo","arguments":{"b":2}}},)"
                   R"({"id":"c5","function":{"name":"refuse"}},)"
                   R"({"id":"c6","function":{"name":"crash"}},)"
                   R"({"id":"c7","function":{"name":"missing"}},)"
                   R"({"function":{"name":"client"}}])"),
        final_answer("Done"),
    });
    EXPECT_EQ(ask(chat(server)), "Done");
    // The step is announced before the tool is looked up, so even the unknown name appears.
    EXPECT_EQ(steps_, (std::vector<std::string>{"echo", "echo", "echo", "echo", "refuse", "crash", "missing", "client"}));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const JSON second = body(requests[1]);
    const JSON::Array& messages = *second["messages"]->array();
    // One user message, one assistant message and eight results: indexes 2 to 9 hold the results
    // in the order of the calls.
    ASSERT_EQ(messages.size(), 10u);
    EXPECT_TRUE(messages[1]["tool_calls"]);  // the assistant message, unchanged
    const std::vector<std::string> contents = [&] {
        std::vector<std::string> out;
        for (std::size_t i = 2; i < messages.size(); ++i) out.push_back(*messages[i]["content"]->string());
        return out;
    }();
    // Error texts reach the model directly, without the "summary:" prefix. The last entry shows
    // that the client name given to respond arrives at the tool.
    EXPECT_EQ(contents, (std::vector<std::string>{
                            R"(summary:{"a":1})", R"(summary:"not json")", "summary:{}", R"(summary:{"b":2})",
                            "Error: No, not that.", "Error: disk on fire", "Error: there is no tool called missing.",
                            R"(summary:{"client":"Sidekick"})"}));
    EXPECT_EQ(*messages[2]["tool_call_id"]->string(), "c1");
    EXPECT_EQ(*messages[2]["role"]->string(), "tool");
    // The last call came without an id, so the client makes one up: a random UUID of version 4 in
    // upper case, with the 4 leading the third group.
    EXPECT_TRUE(std::regex_match(*messages[9]["tool_call_id"]->string(),
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));
}

// The single scripted answer is served for each request, so the model would ask for tools without
// end. The default limit is eight requests, and hitting it is a failure, not an empty answer.
TEST_F(OpenAIChatTest, StopsAtTheStepLimit) {
    ChatFakeServer server({tool_calls(R"([{"id":"c","function":{"name":"echo","arguments":"{}"}}])")});
    const auto result = ask(chat(server));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, OpenAIChat::kStepLimitMessage);
    EXPECT_EQ(server.requests().size(), 8u);
    EXPECT_EQ(steps_.size(), 8u);  // the last answer's calls still run

    OpenAIChat none = chat(server);
    // With no steps allowed the client fails before it sends anything, so the server's count stays
    // at 8.
    none.maxSteps = 0;
    EXPECT_EQ(ask(none).error().message, OpenAIChat::kStepLimitMessage);
    EXPECT_EQ(server.requests().size(), 8u);
}

// An error member decides even with status 200, and may be an object with a message or a plain
// string. Without one the failure names the HTTP status and says whether the body was JSON. A 200
// without a usable choice gives the unreadable message.
TEST_F(OpenAIChatTest, TurnsBadAnswersIntoFailures) {
    const struct {
        HTTPResponse response;
        std::string message;
    } cases[] = {
        {answer(R"({"error":{"message":"Invalid API key"}})", 401), "Invalid API key"},
        {answer(R"({"error":"Model not loaded"})", 503), "Model not loaded"},
        {HTTPResponse{500, {{"Content-Type", "text/html"}}, "<html>oops</html>"},
         "The model's server answered HTTP 500 with something that isn't JSON."},
        {answer("{}", 404), "The model's server answered HTTP 404."},
        {answer(R"({"error":{"message":"quota"}})", 200), "quota"},
        {answer(R"({"choices":[]})", 200), std::string(OpenAIChat::kUnreadableMessage)},
        {answer(R"({"choices":["x"]})", 200), std::string(OpenAIChat::kUnreadableMessage)},
    };
    for (const auto& c : cases) {
        ChatFakeServer server({c.response});
        const auto result = ask(chat(server));
        ASSERT_FALSE(result) << c.message;
        EXPECT_EQ(result.error(), (OpenAIChat::Failure{c.message, OpenAIChat::Failure::Kind::answer}));
    }
}

// A choice that is an object is enough for success, even if its message is null-valued or a mere
// string. An empty tool_calls list counts as no calls and ends the loop.
TEST_F(OpenAIChatTest, FinalMessagesWithoutTextGiveEmptyText) {
    for (const char* reply : {R"({"choices":[{"message":{"content":null}}]})", R"({"choices":[{"message":"x"}]})",
                              R"({"choices":[{"message":{"tool_calls":[]}}]})"}) {
        ChatFakeServer server({answer(reply)});
        EXPECT_EQ(ask(chat(server)), "") << reply;
    }
}

TEST_F(OpenAIChatTest, TransportFailuresPassUnchanged) {
    // Nothing listens on port 1: the connection is refused.
    OpenAIChat client("http://127.0.0.1:1/v1", std::nullopt, "m", std::make_shared<CurlTransport>());
    const auto result = ask(client);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, OpenAIChat::Failure::Kind::transport);
    EXPECT_EQ(result.error().transportCode, OpenAIChat::Failure::kCouldNotConnect);
    // This is libcurl's own wording, handed on without a prefix or a rewrite.
    EXPECT_EQ(result.error().message, "Couldn't connect to server");
    EXPECT_EQ(client.models().error().transportCode, OpenAIChat::Failure::kCouldNotConnect);
}

// A loopback listener that takes one connection, reads whatever comes and
// never answers; `closedByClient` turns true when the client hangs up.
class SilentServer {
public:
    // The port is left at 0, so the system picks one and getsockname tells which. Listening starts
    // before the thread does, so a client can connect as soon as the constructor returns, even if
    // accept hasn't been reached.
    SilentServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            char buffer[4096];
            ssize_t got = 0;
            while ((got = ::recv(connection, buffer, sizeof buffer, 0)) > 0) received_ = true;
            // Zero means an orderly close by the client; an error gives -1 and doesn't count as
            // one.
            closedByClient = got == 0;
            ::close(connection);
        });
    }
    // Shutting the listener down wakes an accept that is still waiting, which close alone need not
    // do. Once a client is connected, the thread ends when that client hangs up, so join waits for
    // that.
    ~SilentServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }
    bool received() const { return received_; }

    std::atomic<bool> closedByClient = false;

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> received_ = false;
    std::thread thread_;
};

TEST_F(OpenAIChatTest, CancellingAbortsTheExchangeInFlightAndClosesItsConnection) {
    SilentServer server;
    OpenAIChat client(server.baseURL(), "sk-test", "small-model", std::make_shared<CurlTransport>());
    auto flag = std::make_shared<std::atomic<bool>>(false);
    client.cancel = flag;
    // Waits until bytes of the request have arrived, so the flag goes up while the client is
    // waiting for an answer and not before it has connected.
    std::thread stopper([&] {
        while (!server.received()) std::this_thread::sleep_for(10ms);
        flag->store(true);
    });
    const auto result = ask(client);
    stopper.join();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, OpenAIChat::Failure::Kind::cancelled);
    // The server's thread notices the close a little later than the client returns; 500 rounds of
    // 10 ms give it five seconds.
    for (int i = 0; i < 500 && !server.closedByClient; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(server.closedByClient);

    // Already cancelled: nothing is sent at all.
    ChatFakeServer fake({final_answer("Hi")});
    // Shares the flag that is already set, so both respond and models must look at it before they
    // open a connection.
    OpenAIChat stopped = chat(fake);
    stopped.cancel = flag;
    EXPECT_EQ(ask(stopped).error().kind, OpenAIChat::Failure::Kind::cancelled);
    EXPECT_EQ(stopped.models().error().kind, OpenAIChat::Failure::Kind::cancelled);
    EXPECT_TRUE(fake.requests().empty());
}

// A loopback listener that answers one request with a body that doesn't end:
// chunks until the client hangs up (`closedByClient`), or four times the
// client's limit so that a client without one fails rather than waits.
class EndlessServer {
public:
    EndlessServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            char buffer[4096];
            (void)::recv(connection, buffer, sizeof buffer, 0);
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
            // The size line is hexadecimal: 10000 is 65,536, the same number as the 0x10000 blanks
            // that follow.
            const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
            // MSG_NOSIGNAL turns a send to a closed connection into an error return; otherwise
            // SIGPIPE would end the whole test process.
            bool open = ::send(connection, head.data(), head.size(), MSG_NOSIGNAL) > 0;
            for (std::size_t sent = 0; open && sent < 4 * kChatBodyLimit; sent += 0x10000)
                open = ::send(connection, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0;
            // open is false if a send failed, which is how the hang-up shows. When the loop runs
            // to its own limit, open stays true and the flag stays false.
            closedByClient = !open;
            ::close(connection);
        });
    }
    ~EndlessServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }

    std::atomic<bool> closedByClient = false;

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Going over the limit counts as a bad answer, not as a transport failure, although the client
// itself broke off the transfer. The connection must be closed too, not left to drain.
TEST_F(OpenAIChatTest, AnAnswerThatNeverEndsStopsAtTheLimit) {
    EndlessServer server;
    OpenAIChat client(server.baseURL(), "sk-test", "small-model", std::make_shared<CurlTransport>());
    const auto result = ask(client);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, OpenAIChat::Failure::Kind::answer);
    EXPECT_EQ(result.error().message, OpenAIChat::kTooLongMessage);
    for (int i = 0; i < 500 && !server.closedByClient; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(server.closedByClient);
}

TEST_F(OpenAIChatTest, CancellingDuringAToolRoundRunsNoMoreTools) {
    ChatFakeServer server({
        tool_calls(R"([{"id":"c1","function":{"name":"counted"}},{"id":"c2","function":{"name":"counted"}}])"),
        final_answer("Done"),
    });
    OpenAIChat client = chat(server);
    auto flag = std::make_shared<std::atomic<bool>>(false);
    client.cancel = flag;
    int runs = 0;
    std::vector<MCPTool> tools{testing::tool("counted", [&](const JSON&, const std::string&) {
        ++runs;
        return JSON::pairs({{"ok", true}});
    })};
    std::vector<std::string> steps;
    const auto result = client.respond({{"user", "Hello"}}, tools, "Sidekick", [](const JSON&) { return "ok"; },
                                       [&](const std::string& name) {
                                           steps.push_back(name);
                                           // Sets the flag between the announcement of the first
                                           // call and its run, the narrowest point at which a stop
                                           // can come.
                                           flag->store(true);
                                       });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, OpenAIChat::Failure::Kind::cancelled);
    EXPECT_EQ(steps, std::vector<std::string>{"counted"});
    EXPECT_EQ(runs, 0) << "stopping while a step is announced runs that tool neither";
    // No second request: results of a cancelled round aren't sent to the model.
    EXPECT_EQ(server.requests().size(), 1u);
}

// Entries that aren't objects or whose id isn't a string are skipped. An error status or a body
// that isn't JSON gives an empty list and not a failure, unlike in respond; a refused connection
// or a cancellation still fails.
TEST_F(OpenAIChatTest, ListsModelsSorted) {
    const struct {
        HTTPResponse response;
        std::vector<std::string> ids;
    } cases[] = {
        {answer(R"({"data":[{"id":"b"},{"id":"A"},{"id":"a"},{"id":3},"x"]})"), {"A", "a", "b"}},
        {answer(R"({"error":"nope"})", 401), {}},
        {HTTPResponse{200, {}, "not json"}, {}},
    };
    for (const auto& c : cases) {
        ChatFakeServer server({c.response});
        EXPECT_EQ(chat(server).models(), c.ids);
        EXPECT_EQ(server.requests()[0].method, "GET");
        EXPECT_EQ(server.requests()[0].target, "/v1/models");
    }
}

}  // namespace
}  // namespace kelvo::mcp

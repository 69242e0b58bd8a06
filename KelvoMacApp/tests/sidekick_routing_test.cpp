// Sending into chats: trimming, titles, the one-run rule, the intent road,
// readiness lines, stopping, and the chat-completions and on-device providers
// on loopback fakes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "KelvoMCP/http_response.h"
#include "KelvoMCP/json.h"
#include "KelvoMCP/tests/chat_fake_server.h"
#include "KelvoMacApp/model/agents/agent_server.h"
#include "KelvoMacApp/model/sidekick/on_device_tools.h"
#include "KelvoMacApp/model/sidekick/sidekick_keys.h"
#include "KelvoMacApp/model/sidekick/sidekick_tools.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "platform/fakes/scripted_language_model.h"
#include "platform/secrets/memory_secret_store.h"
#include "test-support/scratch_dir.h"

namespace kelvo::app {
namespace {

using Role = SidekickMessage::Role;
using mcp::HTTPResponse;
using mcp::JSON;
using testing::waitUntil;

// Expected word for word by the readiness test and by the new person's test, so a change to the
// app's sentence has to be made here as well.
constexpr std::string_view kNoOnDeviceModel =
    "The on-device model isn't available on this system. Choose another provider in the provider menu: Ollama on "
    "this computer, a chat-completions server with an API key, or an agent command-line tool such as Claude Code.";

HTTPResponse jsonReply(const JSON& body) {
    HTTPResponse response;
    response.status = 200;
    response.headers = {{"Content-Type", "application/json"}};
    response.body = body.data();
    return response;
}

// The smallest reply that ends a run: one choice whose assistant message has text and no tool
// calls.
HTTPResponse answer(std::string_view text) {
    return jsonReply(JSON::pairs(
        {{"choices", JSON::list({JSON::pairs({{"message", JSON::pairs({{"role", "assistant"}, {"content", text}})}})})}}));
}

// Asks for one tool with null content. The arguments are a string holding JSON, not a nested
// object, as the chat-completions format has it. The client sends the tool's result in a further
// request, so a script needs another reply after this one.
HTTPResponse toolCall(std::string_view name) {
    JSON call = JSON::pairs({{"id", "c1"}, {"type", "function"},
                             {"function", JSON::pairs({{"name", name}, {"arguments", "{}"}})}});
    return jsonReply(JSON::pairs({{"choices", JSON::list({JSON::pairs(
        {{"message", JSON::pairs({{"role", "assistant"}, {"content", nullptr}, {"tool_calls", JSON::list({call})}})}})})}}));
}

// A model listing that keeps the ids in the order given, so a test can pass them unsorted.
HTTPResponse models(std::initializer_list<std::string_view> ids) {
    JSON::Array data;
    for (auto id : ids) data.push_back(JSON::pairs({{"id", id}}));
    return jsonReply(JSON::pairs({{"data", JSON(std::move(data))}}));
}

// Reduces a chat to role and text, leaving out ids, so that whole conversations can be compared
// with one expectation.
std::vector<std::pair<Role, std::string>> lines(const SidekickThread& chat) {
    std::vector<std::pair<Role, std::string>> out;
    for (const auto& line : chat.messages) out.emplace_back(line.role, line.text);
    return out;
}

// Each test sets its defaults, keys or language model on the fixture, calls make(), and keeps the
// returned model alive while it uses the helpers. Sending starts a run that goes on in the
// background, so a test waits for idle() before it reads the outcome.
class SidekickRouting : public ::testing::Test {
protected:
    SidekickRouting() {
        // Chats are kept in this file between models, so one left by an earlier test would show up
        // in the next. XDG_DATA_HOME must be set, since a path can't be built from a null pointer.
        std::filesystem::remove(std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Kelvo" / "sidekick-threads.json");
        f.sidekick.keys = &keys;
    }
    // The test owns the model; the fixture keeps only a raw pointer for its helpers. They must not
    // be used before make() or after that model is gone, and a second make() points them at the
    // newer model.
    std::unique_ptr<AppModel> make() {
        auto model = f.make();
        model_ = model.get();
        return model;
    }
    Sidekick& sidekick() { return model_->sidekick(); }
    // Waits until no chat is marked as running. The result has to be checked, because false means
    // that the time ran out with a run still going.
    bool idle() { return waitUntil([&] { return !sidekick().workingThread(); }, 10000); }
    // Needs a current chat, which newThread() or a first send provides. The reference follows
    // whichever chat is current at the time of the call.
    const SidekickThread& chat() { return *sidekick().current(); }
    // A chat on `provider` talking to `base`.
    void chatOn(SidekickProvider provider, const std::string& base) {
        // The address goes into the defaults under the provider's own key before the chat is made,
        // so the messages sent afterwards go to the test's server.
        f.defaults.values["Kelvo.Sidekick.BaseURL." + std::string(provider.rawValue())] = base;
        sidekick().newThread(provider);
    }

    testing::ModelFixture f;
    // Declared before keys, which is built on it and so must be destroyed first.
    platform::MemorySecretStore secrets;
    SidekickKeys keys{secrets};
    AppModel* model_ = nullptr;
};

TEST_F(SidekickRouting, BlankMessagesAreDroppedAndWordsAreTrimmed) {
    auto model = make();
    // Blank text is dropped before a chat is made for it, which is why the list of threads stays
    // empty.
    sidekick().send(" \n\t ", false);
    EXPECT_TRUE(sidekick().threads().empty());
    // This provider suits tests about sending: it needs no server and answers with one fixed
    // problem line.
    sidekick().newThread(SidekickProvider::tamri);
    sidekick().send("  word \n", false);
    EXPECT_EQ(chat().messages.front().text, "word");
    EXPECT_EQ(chat().title, "word");
    ASSERT_TRUE(idle());
}

TEST_F(SidekickRouting, TheFirstMessageTitlesTheChatWithSixtyCharacters) {
    f.defaults.values["Kelvo.Sidekick.Provider"] = "tamri";
    auto model = make();
    // No chat yet: one is made with the default provider.
    std::string long_text;
    // Builds 99 visible characters out of 100 code points and 101 bytes. The title must keep 60
    // visible characters, the accented e and 59 x. Cutting at 60 code points would leave 58 x, and
    // cutting at 60 bytes only 57.
    for (int i = 0; i < 99; ++i) long_text += i == 0 ? "e\u0301" : "x";  // a combining accent in the first character
    sidekick().send(long_text, false);
    ASSERT_EQ(sidekick().threads().size(), 1u);
    EXPECT_EQ(chat().provider, SidekickProvider::tamri);
    EXPECT_EQ(chat().title, "e\u0301" + std::string(59, 'x'));
    ASSERT_TRUE(idle());
    // A later message leaves the title alone. The comparison below also shows that only the title
    // is shortened: the first message is kept at full length.
    sidekick().send("second", false);
    EXPECT_EQ(chat().title, "e\u0301" + std::string(59, 'x'));
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines(chat()), (std::vector<std::pair<Role, std::string>>{{Role::user, long_text},
                                                                        {Role::problem, "Tamri AI is coming later."},
                                                                        {Role::user, "second"},
                                                                        {Role::problem, "Tamri AI is coming later."}}));
}

// A provider that isn't ready still takes the person's message, and the run then ends with a
// problem line saying what to do. Each case gets a new chat, so the last line belongs to that
// case.
TEST_F(SidekickRouting, ReadinessAnswersForProvidersThatCannotAnswer) {
    auto model = make();
    struct Case {
        SidekickProvider provider;
        std::string sentence;
    };
    std::vector<Case> cases{
        {SidekickProvider::custom, "Add an API key and model in Settings › Sidekick."},
        {SidekickProvider::tamri, "Tamri AI is coming later."},
        {SidekickProvider::apple, std::string(kNoOnDeviceModel)},
        {SidekickProvider::codex, "Codex isn't installed. Install it, sign in once in a terminal, then come back."},
    };
    for (const auto& c : cases) {
        sidekick().newThread(c.provider);
        sidekick().send("hello", false);
        ASSERT_TRUE(idle());
        EXPECT_EQ(lines(chat()).back(), std::make_pair(Role::problem, c.sentence));
    }
    // No problem is reported up front for Ollama, even though no server was started here. An
    // unreachable server only shows once a message is sent, as ServerProblemsBecomeProblemLines
    // checks.
    EXPECT_EQ(sidekick().problem(SidekickProvider::ollama), std::nullopt);
}

// One mark covers all chats. workingThread() names the chat that is running, while working()
// speaks only for the current chat, so it turns false when b becomes current although a is still
// running.
TEST_F(SidekickRouting, OneRunAtATimeAndStopLetsTheNextOneStartAtOnce) {
    auto model = make();
    auto a = sidekick().newThread(SidekickProvider::tamri);
    sidekick().send("scan for junk", true);  // the intent road takes a moment on the pool
    ASSERT_EQ(sidekick().workingThread(), a);
    EXPECT_TRUE(sidekick().working());
    auto b = sidekick().newThread(SidekickProvider::tamri);
    EXPECT_FALSE(sidekick().working());
    // A message sent during another chat's run is dropped, not queued: b doesn't even get the
    // user's line.
    sidekick().send("ignored", false);
    EXPECT_TRUE(sidekick().thread(b)->messages.empty());

    // Stops a's run although b is the current chat. The mark is cleared within the call, without
    // waiting for the background work to end, so the next send is accepted at once.
    sidekick().stop();
    EXPECT_EQ(sidekick().workingThread(), std::nullopt);
    sidekick().send("right away", true);
    EXPECT_EQ(sidekick().workingThread(), b);
    ASSERT_TRUE(idle());
    // The stopped run added no step or card; the newer run's mark held until it ended.
    EXPECT_EQ(lines(*sidekick().thread(a)), (std::vector<std::pair<Role, std::string>>{{Role::user, "scan for junk"}}));
}

// The provider would have added its "coming later" line if the message had reached it. A chat with
// only the user's line and the step shows that the intent road dealt with it alone.
TEST_F(SidekickRouting, ARoutedReadOnlyStepIsNotedAndNeverReachesTheProvider) {
    auto model = make();
    sidekick().newThread(SidekickProvider::tamri);
    sidekick().send("scan for junk", true);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines(chat()), (std::vector<std::pair<Role, std::string>>{{Role::user, "scan for junk"},
                                                                        {Role::step, "Scanning for junk"}}));
}

// Calls handle() directly with ready-made decisions. True means the message has been dealt with;
// false leaves it to the provider, and then nothing may be added to the chat.
TEST_F(SidekickRouting, HandleMakesCardsForProposalsAndLeavesPassThroughsToTheProvider) {
    auto model = make();
    auto id = sidekick().newThread(SidekickProvider::tamri);
    intent::Intent understood;
    intent::IntentProposal proposal;
    proposal.summary = "Move 3 caches to the Trash";
    EXPECT_FALSE(sidekick().handle(intent::IntentDecision::passThrough(), understood, "hi", id));
    // A run decision isn't enough to count as handled: an explain step is passed on to the
    // provider just like a pass-through.
    EXPECT_FALSE(sidekick().handle(intent::IntentDecision::run(intent::ReadOnlyStep::explain("why")), understood, "why", id));
    EXPECT_TRUE(chat().messages.empty());
    EXPECT_TRUE(sidekick().handle(intent::IntentDecision::confirm(proposal), understood, "clean caches", id));
    ASSERT_EQ(chat().messages.size(), 1u);
    const auto& line = chat().messages.front();
    EXPECT_EQ(line.role, Role::intent);
    EXPECT_EQ(line.text, "Understood: Move 3 caches to the Trash");
    // The card is filed under the id of its chat line, which ties the two together. It starts as
    // pending and keeps the person's own words beside the summary shown in the line.
    const auto& card = sidekick().intentCards().at(line.id);
    EXPECT_EQ(card.status, IntentRequest::Status::pending());
    EXPECT_EQ(card.utterance, "clean caches");
    EXPECT_EQ(Sidekick::cardText(card), line.text);
}

// Follows the requests of two sends in one chat. The fake server's replies are used up in order:
// the model listing, the first answer, then the second answer.
TEST_F(SidekickRouting, ChatCompletionsSendsSystemSixteenEarlierLinesAndTheQuestion) {
    mcp::testing::ChatFakeServer server({models({"zeta", "alpha"}), answer("first answer"), answer("second answer")});
    auto model = make();
    chatOn(SidekickProvider::lmstudio, server.baseURL());
    const kit::UUID id = *sidekick().currentID();
    for (int i = 0; i < 20; ++i) {
        sidekick().append(id, SidekickMessage::make(i % 2 ? Role::assistant : Role::user, "line " + std::to_string(i)));
        if (i % 4 == 0) sidekick().append(id, SidekickMessage::make(Role::step, "a step"));
    }
    sidekick().send("question", false);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines(chat()).back(), std::make_pair(Role::assistant, std::string("first answer")));
    // No model was saved, so one is taken from the listing and kept on the chat. The server lists
    // "zeta" first, so the choice isn't simply the first id.
    EXPECT_EQ(chat().model, "alpha");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    auto body = JSON::parse(requests[1].body);
    ASSERT_TRUE(body);
    EXPECT_EQ(*(*body)["model"]->string(), "alpha");
    const auto& messages = *(*body)["messages"]->array();
    ASSERT_EQ(messages.size(), 18u);
    EXPECT_EQ(*messages[0]["role"]->string(), "system");
    EXPECT_EQ(*messages[1]["content"]->string(), "line 4");
    EXPECT_EQ(*messages[17]["content"]->string(), "question");
    // The bound rows of the agent tool table, kept to the fifteen: never restore_batch.
    std::vector<std::string> tools, expected;
    for (const auto& tool : *(*body)["tools"]->array()) tools.push_back(*tool.find({"function", "name"})->string());
    // The expected list is filtered from the agent table in that table's order, so the comparison
    // checks order as well as names. The check for kelvo_status below rules out two empty lists
    // agreeing.
    for (const auto& tool : AgentServer::tools(*model))
        if (std::ranges::find(SidekickTools::names, tool.name) != SidekickTools::names.end()) expected.push_back(tool.name);
    EXPECT_EQ(tools, expected);
    EXPECT_NE(std::ranges::find(tools, "kelvo_status"), tools.end());
    EXPECT_EQ(std::ranges::find(tools, "restore_batch"), tools.end());

    sidekick().send("again", false);  // the chat's model is kept: no second listing
    ASSERT_TRUE(idle());
    requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].method, "POST");
}

// With a saved model there is no listing, so the first request already gets the tool call and the
// second carries the tool's result.
TEST_F(SidekickRouting, ToolCallsShowAsStepLinesBeforeTheAnswer) {
    mcp::testing::ChatFakeServer server({toolCall("kelvo_status"), answer("All fine.")});
    f.defaults.values["Kelvo.Sidekick.Model.ollama"] = "llama";
    auto model = make();
    chatOn(SidekickProvider::ollama, server.baseURL());
    sidekick().send("how is my disk", false);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines(chat()), (std::vector<std::pair<Role, std::string>>{{Role::user, "how is my disk"},
                                                                        {Role::step, "Checked disk status"},
                                                                        {Role::assistant, "All fine."}}));
    auto second = JSON::parse(server.requests()[1].body);
    const auto& sent = *(*second)["messages"]->array();
    // The tool's output goes back as the last message, after the assistant's request for it. The
    // chat itself shows only the worded step.
    EXPECT_EQ(*sent.back()["role"]->string(), "tool");
}

// Where the run fails decides the sentence. Without a saved model the listing fails first, and the
// advice depends on the provider. With one, the chat request itself fails. An empty address has a
// sentence of its own.
TEST_F(SidekickRouting, ServerProblemsBecomeProblemLines) {
    auto model = make();
    struct Case {
        SidekickProvider provider;
        std::string base;
        std::optional<std::string> savedModel;
        std::string sentence;
    };
    std::vector<Case> cases{
        {SidekickProvider::ollama, "http://127.0.0.1:1/v1", std::nullopt,
         "Ollama has no models yet, or isn't running. Run `ollama pull llama3.1` in Terminal, then try again."},
        {SidekickProvider::lmstudio, "http://127.0.0.1:1/v1", std::nullopt,
         "Choose a model for LM Studio (local) in Settings › Sidekick."},
        {SidekickProvider::ollama, "http://127.0.0.1:1/v1", "llama",
         "Couldn't reach the model's server. Is Ollama or LM Studio running?"},
        {SidekickProvider::ollama, "", "llama", "Set the server address in Settings › Sidekick."},
    };
    for (const auto& c : cases) {
        // The defaults are shared by all cases, so a model saved for one would otherwise carry
        // over to the next with the same provider. The app model is made once, before the loop, so
        // these changes must take effect without making a new one.
        f.defaults.values.erase("Kelvo.Sidekick.Model." + std::string(c.provider.rawValue()));
        if (c.savedModel) f.defaults.values["Kelvo.Sidekick.Model." + std::string(c.provider.rawValue())] = *c.savedModel;
        chatOn(c.provider, c.base);
        sidekick().send("hi", false);
        ASSERT_TRUE(idle());
        EXPECT_EQ(lines(chat()).back(), std::make_pair(Role::problem, c.sentence));
    }
}

// The server's own error text is shown to the person, so a key quoted in it has to be masked
// before the line is kept in the chat or written to the file.
TEST_F(SidekickRouting, AnErrorEchoingTheKeyNeverStoresIt) {
    HTTPResponse echo;
    echo.status = 401;
    echo.headers = {{"Content-Type", "application/json"}};
    echo.body = R"({"error":{"message":"Incorrect API key provided: sk-secret-123. Check it."}})";
    mcp::testing::ChatFakeServer server({models({"gpt"}), echo});
    ASSERT_TRUE(keys.set("sk-secret-123", SidekickProvider::custom));
    auto model = make();
    chatOn(SidekickProvider::custom, server.baseURL());
    sidekick().send("hi", false);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines(chat()).back().second.find("sk-secret-123"), std::string::npos);
    // The ellipsis shows that the message was kept with the key replaced, not thrown away as a
    // whole.
    EXPECT_NE(lines(chat()).back().second.find("…"), std::string::npos);
    // The key went along when the models were listed, too.
    ASSERT_TRUE(server.requests()[0].header("authorization"));
    EXPECT_EQ(*server.requests()[0].header("authorization"), "Bearer sk-secret-123");
    // Reads the raw file instead of loading the chats, so the key would be found in whatever field
    // it ended up.
    const auto file = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Kelvo" / "sidekick-threads.json";
    std::ifstream in(file);
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored.find("sk-secret-123"), std::string::npos);
}

// Whatever comes back from the server and is kept (the model name it lists,
// a step it asks for, its reply) never holds the key, in the chat or its file.
TEST_F(SidekickRouting, TextsEchoingTheKeyNeverStoreIt) {
    const std::string key = "sk-secret-123";
    // Puts the key in three places that are kept by different routes: the listed model's id, the
    // name of a requested tool and the answer, where it appears twice.
    mcp::testing::ChatFakeServer server(
        {models({"gpt-" + key}), toolCall("tool_" + key), answer("Your key is " + key + ", twice: " + key)});
    ASSERT_TRUE(keys.set(key, SidekickProvider::custom));
    auto model = make();
    chatOn(SidekickProvider::custom, server.baseURL());
    sidekick().send("hi", false);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(chat().model);
    // The kept name is the masked one, so "gpt-" followed by the key becomes "gpt-…".
    EXPECT_EQ(*chat().model, "gpt-…");
    const auto kept = lines(chat());
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1].first, Role::step);
    EXPECT_EQ(kept[1].second.find(key), std::string::npos) << kept[1].second;
    // Both occurrences are replaced, so masking can't stop after the first match.
    EXPECT_EQ(kept[2], std::make_pair(Role::assistant, std::string("Your key is …, twice: …")));
    const auto file = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Kelvo" / "sidekick-threads.json";
    std::ifstream in(file);
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Finding the model's prefix proves that the file was written and read. Without it, an empty
    // string would also pass the check for the key.
    EXPECT_NE(stored.find("gpt-"), std::string::npos);
    EXPECT_EQ(stored.find(key), std::string::npos);
}

// A loopback listener that takes one connection, reads what comes and never
// answers; `closed` turns true when the client hangs up.
class SilentServer {
public:
    // The address is zeroed, so the port is 0 and the system picks a free one, which getsockname
    // reads back. All this happens before the thread starts, so baseURL() is valid once the
    // constructor returns, and a client that connects before accept runs waits in the backlog.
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
            // On Linux, accept fails when the destructor shuts the listener down before a client
            // has come, and the thread then ends here.
            if (connection < 0) return;
            char buffer[4096];
            ssize_t got = 0;
            while ((got = ::recv(connection, buffer, sizeof buffer, 0)) > 0) received = true;
            // recv gives 0 when the client closes in an orderly way and a negative value on an
            // error, so only a real hang-up sets closed.
            closed = got == 0;
            ::close(connection);
        });
    }
    ~SilentServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        // Shutting the listener ends a waiting accept but not a recv on an open connection. A test
        // that connected must have its client hang up, or this join keeps waiting.
        thread_.join();
    }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }
    // Atomic because the server's thread sets them while the test's thread polls them.
    std::atomic<bool> received = false;
    std::atomic<bool> closed = false;

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Two runs overlap: the first has been stopped but may still be finishing in the background when
// the second starts. The late ending must not clear the mark, which by then belongs to the newer
// run.
TEST_F(SidekickRouting, AStoppedRunEndingLateLeavesTheNewerRunMarked) {
    SilentServer server;
    f.defaults.values["Kelvo.Sidekick.Model.ollama"] = "llama";
    auto model = make();
    sidekick().newThread(SidekickProvider::tamri);
    sidekick().send("scan for junk", true);  // stopped while the intent road works
    sidekick().stop();
    chatOn(SidekickProvider::ollama, server.baseURL());
    const kit::UUID newer = *sidekick().currentID();
    sidekick().send("hi", false);  // waits on a server that never answers
    // Bytes at the server prove that the newer run has got as far as its request, where it stays
    // because no reply comes.
    ASSERT_TRUE(waitUntil([&] { return server.received.load(); }));
    // The condition is never true, so this waits out its full time and gives the stopped run's
    // ending a chance to arrive before the mark is checked.
    waitUntil([] { return false; }, 1000);  // the stopped run winds down meanwhile
    EXPECT_EQ(sidekick().workingThread(), newer);
    // Hangs up the connection, which lets the server's thread leave recv and its destructor
    // finish.
    sidekick().stop();
}

TEST_F(SidekickRouting, StopClosesTheConnectionAndAddsNothing) {
    SilentServer server;
    f.defaults.values["Kelvo.Sidekick.Model.ollama"] = "llama";
    auto model = make();
    chatOn(SidekickProvider::ollama, server.baseURL());
    sidekick().send("hi", false);
    // Stopping only after the server has read something makes sure that a request is under way,
    // not merely about to start.
    ASSERT_TRUE(waitUntil([&] { return server.received.load(); }));
    sidekick().stop();
    EXPECT_EQ(sidekick().workingThread(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return server.closed.load(); }));
    // Lets events already queued run first, so a line added late by the stopped run would be in
    // the chat before the comparison.
    testing::drainEvents();
    EXPECT_EQ(lines(chat()), (std::vector<std::pair<Role, std::string>>{{Role::user, "hi"}}));
}

// Both questions go to one device session. The chat gets two earlier lines that the session has
// never seen, and they have to reach the model exactly once.
TEST_F(SidekickRouting, OnDeviceSessionsLiveWithTheirChat) {
    platform::ScriptedLanguageModel device;
    // One entry for each send. The first asks for a tool with arguments that aren't JSON; the tool
    // must still run, give its step line and return an output that doesn't start with "Error".
    device.script({{.calls = {{.tool = "kelvo_status", .argumentsJSON = "not json"}}, .answer = "Plenty of space."},
                   {.calls = {}, .answer = "Again."}});
    f.sidekick.languageModel = &device;
    auto model = make();
    auto id = sidekick().newThread(SidekickProvider::apple);
    sidekick().append(id, SidekickMessage::make(Role::user, "earlier question"));
    sidekick().append(id, SidekickMessage::make(Role::assistant, "earlier answer"));
    sidekick().send("how much space", false);
    ASSERT_TRUE(idle());
    sidekick().send("and now", false);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines(chat()), (std::vector<std::pair<Role, std::string>>{{Role::user, "earlier question"},
                                                                        {Role::assistant, "earlier answer"},
                                                                        {Role::user, "how much space"},
                                                                        {Role::step, "Checked disk status"},
                                                                        {Role::assistant, "Plenty of space."},
                                                                        {Role::user, "and now"},
                                                                        {Role::assistant, "Again."}}));
    auto sessions = device.sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0].instructions.starts_with("You are Sidekick"));
    std::vector<std::string> offered;
    // Filters the agent table by the names in OnDeviceTools::offered and keeps the table's order,
    // which is the order the session must list them in.
    for (const auto& tool : AgentServer::tools(*model))
        if (std::ranges::find_if(OnDeviceTools::offered, [&](const auto& row) { return row.first == tool.name; }) !=
            OnDeviceTools::offered.end())
            offered.push_back(tool.name);
    EXPECT_EQ(sessions[0].toolNames, offered);
    EXPECT_EQ(offered.front(), "kelvo_status");
    ASSERT_EQ(sessions[0].exchanges.size(), 2u);
    // The first prompt carries the earlier lines as labelled text followed by the new question.
    // The second is the bare question, because the session already holds what came before.
    EXPECT_EQ(sessions[0].exchanges[0].prompt,
              "Earlier in this chat:\nPerson: earlier question\n\nSidekick: earlier answer\n\nNow: how much space");
    EXPECT_EQ(sessions[0].exchanges[1].prompt, "and now");
    EXPECT_FALSE(sessions[0].exchanges[0].toolOutputs.front().starts_with("Error"));
}

TEST_F(SidekickRouting, OnDeviceFailuresAreWorded) {
    platform::ScriptedLanguageModel device;
    using Kind = platform::LanguageModelError::Kind;
    // The scripted turn fails instead of answering. The person gets a worded sentence for that
    // kind of error, without the "x" detail.
    device.script({{.calls = {}, .answer = std::unexpected(platform::LanguageModelError{Kind::exceededContextWindowSize, "x"})}});
    f.sidekick.languageModel = &device;
    auto model = make();
    sidekick().newThread(SidekickProvider::apple);
    sidekick().send("hi", false);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines(chat()).back().second,
              "That conversation got too long for the on-device model. Start a new chat, or pick a bigger model.");
    // Changed after the model was made, so problem() has to ask for the current state each time
    // and can't rely on an answer from startup.
    device.state = platform::LanguageModelAvailability::modelNotReady;
    EXPECT_EQ(sidekick().problem(SidekickProvider::apple),
              "The on-device model is still downloading. Try again in a little while.");
}

// A person who chose no provider: on this system the on-device model never
// answers, so a new chat gets an agent tool found on the machine, or else the
// on-device provider whose sentence is the step to choose another.
TEST_F(SidekickRouting, ANewPersonGetsAProviderThatCanAnswerOrTheStepToChooseOne) {
    kelvo::testing::ScratchDir home;
    // Points the search at an empty scratch directory, so agent tools in the real home of whoever
    // runs the test don't affect the result.
    f.sidekick.home = home.str();
    {
        auto model = make();
        EXPECT_TRUE(sidekick().onDeviceModelMissing());
        EXPECT_EQ(sidekick().defaultProvider(), SidekickProvider::apple) << "nothing set up on this machine";
        sidekick().newThread();
        sidekick().send("hello", false);
        ASSERT_TRUE(idle());
        EXPECT_EQ(lines(chat()).back(), std::make_pair(Role::problem, std::string(kNoOnDeviceModel)));
    }
    // Adding this file is the only change to the home directory before the next model is made, and
    // it moves the default from apple to claude.
    kelvo::testing::write_file(home / ".local/bin/claude", "#!/bin/sh\n");
    std::filesystem::permissions(home / ".local/bin/claude", std::filesystem::perms::owner_all);
    {
        auto model = make();
        EXPECT_EQ(sidekick().defaultProvider(), SidekickProvider::claude) << "an agent tool installed later is found";
        // Storing the found provider would turn a guess into a choice, and a later model could no
        // longer tell it from one made by the person.
        EXPECT_FALSE(f.defaults.string("Kelvo.Sidekick.Provider")) << "a found provider is not stored as chosen";
        sidekick().setDefaultProvider(SidekickProvider::ollama);
    }
    auto model = make();
    // The choice was written to the defaults, which the fixture shares between its models, so this
    // new one sees it. The claude file is still there, so this also shows that a stored choice
    // comes before a found tool.
    EXPECT_EQ(sidekick().defaultProvider(), SidekickProvider::ollama) << "the person's choice wins";
}

}  // namespace
}  // namespace kelvo::app

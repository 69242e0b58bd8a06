// Command-line agents wired into a chat: fake programs in the temporary
// home's .local/bin print recorded event shapes and exit as told.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"

namespace kelvo::app {
namespace {

namespace fs = std::filesystem;
using Role = SidekickMessage::Role;
using testing::waitUntil;

// Each test plants a shell script under an agent's program name, opens a chat with the matching
// provider, sends one message and checks the lines the run leaves in that chat. The script has to
// be in place before the send, because the send is what starts it. Runs end on the event loop, so
// a test spins the loop before it reads the chat. HOME and XDG_DATA_HOME must be set beforehand,
// as both are turned into paths straight from getenv.
void fakeProgram(const std::string& name, const std::string& body) {
    const fs::path bin = fs::path(std::getenv("HOME")) / ".local" / "bin";
    fs::create_directories(bin);
    const fs::path program = bin / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement. A
    // script still open for writing could be incomplete, or refused by the system, when it is
    // started.
    std::ofstream(program) << "#!/bin/sh\n" << body;
    fs::permissions(program, fs::perms::owner_all);
}

// Keeps role and text and drops the ids, so one comparison covers the number, order and content of
// the lines.
std::vector<std::pair<Role, std::string>> lines(const SidekickThread& chat) {
    std::vector<std::pair<Role, std::string>> out;
    for (const auto& line : chat.messages) out.emplace_back(line.role, line.text);
    return out;
}

class SidekickAgents : public ::testing::Test {
protected:
    SidekickAgents() {
        // A chat file left by an earlier test goes before the model is made, so it can't be read
        // back. Removing a missing file just returns false.
        fs::remove(fs::path(std::getenv("XDG_DATA_HOME")) / "Kelvo" / "sidekick-threads.json");
        model = f.make();
    }
    // The fake programs go, so other tests find no agent installed.
    ~SidekickAgents() override {
        model.reset();
        fs::remove_all(fs::path(std::getenv("HOME")) / ".local" / "bin");
    }
    Sidekick& sidekick() { return model->sidekick(); }
    // Returns false if a run is still going at the limit, so callers assert on it before reading
    // the chat.
    bool idle() { return waitUntil([&] { return !sidekick().workingThread(); }, 15000); }

    testing::ModelFixture f;
    std::unique_ptr<AppModel> model;
};

TEST_F(SidekickAgents, ClaudesBlocksStepsAndSessionReachTheChat) {
    // The last event is printed without a newline, so the session id arrives only if an
    // unterminated final line is read too.
    fakeProgram("claude", R"(
echo '{"type":"assistant","message":{"content":[{"type":"text","text":"A"}]}}'
echo '{"type":"assistant","message":{"content":[{"type":"text","text":"B"},{"type":"tool_use","name":"mcp__kelvo__kelvo_status"}]}}'
echo '{"type":"assistant","message":{"content":[{"type":"text","text":"C"}]}}'
printf '{"type":"result","session_id":"s-9","is_error":false}'
)");
    sidekick().newThread(SidekickProvider::claude);
    sidekick().send("how is my disk", false);
    ASSERT_TRUE(idle());
    const SidekickThread& chat = *sidekick().current();
    // A and B come from separate events yet share one line, joined by a blank line. The tool use
    // then closes that line, so C starts a new one after the step.
    EXPECT_EQ(lines(chat), (std::vector<std::pair<Role, std::string>>{{Role::user, "how is my disk"},
                                                                      {Role::assistant, "A\n\nB"},
                                                                      {Role::step, "Checked disk status"},
                                                                      {Role::assistant, "C"}}));
    EXPECT_EQ(chat.sessionID, "s-9");
    EXPECT_TRUE(model->agents().sidekickHoldsServer());
}

TEST_F(SidekickAgents, ARunThatOnlyAddedStepsAndFailedShowsTheStoppedText) {
    // The script reports a tool call but no text, then exits with 1. The step stays, and the exit
    // code shows up in brackets in the problem line.
    fakeProgram("codex", R"(
echo '{"type":"item.started","item":{"type":"mcp_tool_call","tool":"kelvo_status"}}'
exit 1
)");
    sidekick().newThread(SidekickProvider::codex);
    sidekick().send("hello", false);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines(*sidekick().current()),
              (std::vector<std::pair<Role, std::string>>{
                  {Role::user, "hello"},
                  {Role::step, "Checked disk status"},
                  {Role::problem, "codex stopped (1). Make sure you're signed in: run it once in Terminal."}}));
}

TEST_F(SidekickAgents, StoppingEndsTheAgentAndAddsNothing) {
    // Sleeps far longer than the test waits, so the run can end here only by being stopped.
    fakeProgram("gemini", "sleep 30\n");
    sidekick().newThread(SidekickProvider::gemini);
    sidekick().send("hello", false);
    // The condition can't come true, so this spends its whole limit running the event loop.
    waitUntil([] { return false; }, 300);  // the program has started
    sidekick().stop();
    EXPECT_EQ(sidekick().workingThread(), std::nullopt);
    // The working thread is empty as soon as stop() returns. This second wait lets a late exit or
    // output event arrive, which would show as an extra line below.
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(lines(*sidekick().current()), (std::vector<std::pair<Role, std::string>>{{Role::user, "hello"}}));
}

}  // namespace
}  // namespace kelvo::app

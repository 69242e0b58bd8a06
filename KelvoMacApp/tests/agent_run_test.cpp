// Runs of fake agents: scripts in the scratch home's .local/bin that record
// their arguments, folder, input and configuration files, print the lines
// they are given and exit as told.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "KelvoMacApp/model/sidekick/agent_run.h"
#include "KelvoMacApp/model/sidekick/cli_locator.h"
#include "test-support/scratch_dir.h"

namespace kelvo::app {
namespace {

namespace fs = std::filesystem;
using P = SidekickProvider;
using Kind = AgentRunEnd::Kind;

// Starts agents as real child processes, with a shell script installed under each agent's program
// name, and compares what the script saw and what the run reported. One scratch folder carries
// both directions: files such as stdout, exit, flood and sleep tell the script what to do, and it
// leaves its arguments, folder, input and search path there. Orders must be written before run(),
// which starts the agent and turns an event loop until the end arrives, while the callbacks fill
// log_. Those files stay for the whole test, so a second run obeys any order that was not
// rewritten or removed.
constexpr const char* kFakeAgent = R"sh(#!/bin/sh
rec="$KELVO_FAKE_RECORD"
: > "$rec/argv"
for a in "$@"; do printf '%s\0' "$a" >> "$rec/argv"; done
pwd > "$rec/cwd"
readlink /proc/self/fd/0 > "$rec/stdin"
printf '%s' "$PATH" > "$rec/path"
[ -f .gemini/settings.json ] && cp .gemini/settings.json "$rec/gemini.json"
[ -f opencode.json ] && cp opencode.json "$rec/opencode.json"
[ -f "$rec/stderr" ] && cat "$rec/stderr" >&2
[ -f "$rec/stdout" ] && cat "$rec/stdout"
[ -f "$rec/flood" ] && yes "$(cat "$rec/flood")" | head -c 40000000 | tr -d "$(cat "$rec/flood-drop")"
[ -f "$rec/sleep" ] && sleep "$(cat "$rec/sleep")"
exit "$(cat "$rec/exit" 2>/dev/null || echo 0)"
)sh";

class AgentRunTest : public ::testing::Test {
protected:
    // Must finish before a run starts, as the child finds its record folder through the
    // environment and the tests expect the agents' working folders below XDG_RUNTIME_DIR. The
    // runtime folder gets mode 0700 explicitly, so the umask has no say in it.
    void SetUp() override {
        fs::create_directories(runtime_.path());
        ::chmod(runtime_.path().c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime_.str().c_str(), 1);
        ::setenv("KELVO_FAKE_RECORD", record_.str().c_str(), 1);
        // HOME has to be set by now, and to a scratch folder: the scripts below overwrite whatever
        // has these names in its .local/bin.
        bin_ = fs::path(std::getenv("HOME")) / ".local/bin";
        // The same script under five names, since run() looks a provider's program up by name and
        // dereferences the result without a check.
        for (const char* name : {"claude", "codex", "gemini", "agy", "opencode"}) {
            testing::write_file(bin_ / name, kFakeAgent);
            ::chmod((bin_ / name).c_str(), 0755);
        }
    }

    // An empty stderrText writes nothing, so an earlier run's stderr file stays in force until the
    // test removes it. The output is written as given, with no line end added.
    void script(std::string_view stdoutText, int exitCode = 0, std::string_view stderrText = {}) {
        testing::write_file(record_ / "stdout", stdoutText);
        testing::write_file(record_ / "exit", std::to_string(exitCode));
        if (!stderrText.empty()) testing::write_file(record_ / "stderr", stderrText);
    }

    // Model, session, transcript and status stay at their defaults here; a test that needs them
    // sets them on the returned value.
    AgentRequest request(P provider, std::string text = "How full is my disk?") {
        return AgentRequest{.provider = provider,
                            .text = std::move(text),
                            .systemPrompt = "You are Sidekick.",
                            .bridgePath = "/opt/Kelvo.app/Contents/MacOS/kelvo-mcp"};
    }

    // Blocks until the run ends or the timer fires. whileRunning is called before the loop turns,
    // so it can schedule work for later but would hold everything up if it waited itself.
    AgentRunEnd run(AgentRequest request, std::function<void(AgentRun&)> whileRunning = {}) {
        AgentRun agent(request, *CLILocator::path(std::string(*request.provider.programName())), recorder_);
        QEventLoop loop;
        QFutureWatcher<AgentRunEnd> watcher;
        // Connected before the future is set, so that an end that comes at once is not missed. The
        // watcher reports through the event loop, so even a run that fails inside start() quits
        // the loop after exec() has begun.
        QObject::connect(&watcher, &QFutureWatcher<AgentRunEnd>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(agent.ended());
        // Generous: a 40 MB flood under the sanitizer on a busy machine takes
        // about 20 s; the loop ends as soon as the run does.
        QTimer::singleShot(180'000, &loop, &QEventLoop::quit);
        agent.start();
        if (whileRunning) whileRunning(agent);
        loop.exec();
        // If the timer won, the run has no end yet. A failed end with its own text makes the
        // comparison in the test fail with a readable reason instead of an empty optional.
        return agent.end().value_or(AgentRunEnd{.kind = Kind::failed, .text = "no end within 180 s"});
    }

    // Splits at the NUL the script puts after each argument, which keeps line breaks inside
    // prompts and also empty arguments. For "-p", NUL, NUL the ends are found at 2 and 3, giving
    // "-p" and "".
    std::vector<std::string> argv() const {
        std::string all = testing::read_file(record_ / "argv");
        std::vector<std::string> arguments;
        for (std::size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
            arguments.push_back(all.substr(start, end - start));
        return arguments;
    }
    // Drops one line end, the one pwd and readlink add. The search path is recorded without one
    // and comes back unchanged.
    std::string recorded(const char* name) const {
        std::string text = testing::read_file(record_ / name);
        if (text.ends_with('\n')) text.pop_back();
        return text;
    }

    testing::ScratchDir runtime_;
    testing::ScratchDir record_;
    fs::path bin_;
    // All callbacks write into this one list, each with its own prefix, so a test can check the
    // order across kinds of event as well as the texts. It is not emptied between runs; tests that
    // compare it after several runs clear it themselves.
    std::vector<std::string> log_;
    AgentRunCallbacks recorder_{
        .appendAnswer = [this](const std::string& t) { log_.push_back("append:" + t); },
        .setAnswer = [this](const std::string& t) { log_.push_back("set:" + t); },
        .extendAnswer = [this](const std::string& t) { log_.push_back("extend:" + t); },
        .step = [this](const std::string& t) { log_.push_back("step:" + t); },
        .session = [this](const std::string& t) { log_.push_back("session:" + t); },
        .problem = [this](const std::string& t) { log_.push_back("problem:" + t); },
    };
};

// The bridge path ends up inside a JSON text and inside a codex override, so quotes, backslashes
// and line breaks in it must be escaped in both. In the third case the path holds a real line
// break, while the expected raw strings hold a backslash and an n.
TEST(AgentArguments, BridgePathsAreQuotedWhateverTheyHold) {
    const struct {
        std::string path;
        std::string json;
        std::string codex;
    } cases[] = {
        {"/opt/Kelvo.app/Contents/MacOS/kelvo-mcp",
         R"({"mcpServers":{"kelvo":{"command":"/opt/Kelvo.app/Contents/MacOS/kelvo-mcp"}}})",
         R"(mcp_servers.kelvo.command="/opt/Kelvo.app/Contents/MacOS/kelvo-mcp")"},
        {"/home/sam/My \"Apps\"\\x/kelvo-mcp", R"({"mcpServers":{"kelvo":{"command":"/home/sam/My \"Apps\"\\x/kelvo-mcp"}}})",
         R"(mcp_servers.kelvo.command="/home/sam/My \"Apps\"\\x/kelvo-mcp")"},
        {"/tmp/a\nb/kelvo-mcp", R"({"mcpServers":{"kelvo":{"command":"/tmp/a\nb/kelvo-mcp"}}})",
         R"(mcp_servers.kelvo.command="/tmp/a\nb/kelvo-mcp")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mcpConfigJSON(c.path), c.json);
        // Reading the expected text back must give the original path, which proves the expectation
        // itself is valid JSON and not just equal to the output.
        EXPECT_EQ(*mcp::JSON::parse(c.json)->find({"mcpServers", "kelvo", "command"})->string(), c.path);
        EXPECT_EQ(codexCommandOverride(c.path), c.codex);
    }
}

// A prompt that starts with a dash gets a space in front, so the program can't take it for an
// option: "-rf my junk" arrives as " -rf my junk", while "plain" below is passed as it is.
TEST_F(AgentRunTest, ClaudeGetsItsArgumentsInOrderWithResumeLast) {
    script(R"({"type":"assistant","message":{"content":[{"type":"text","text":"A"},{"type":"tool_use","name":"mcp__kelvo__kelvo_status"}]}})"
           "\n"
           R"({"type":"result","session_id":"s-2","is_error":false})");  // no line end after the last line
    AgentRequest claude = request(P::claude, "-rf my junk");
    claude.model = "sonnet";
    claude.sessionID = "s-1";
    // A default AgentRunEnd stands for a run that finished without a failure text.
    EXPECT_EQ(run(claude), AgentRunEnd{});
    EXPECT_EQ(argv(), (std::vector<std::string>{
                          "-p", " -rf my junk", "--output-format", "stream-json", "--verbose", "--mcp-config",
                          R"({"mcpServers":{"kelvo":{"command":"/opt/Kelvo.app/Contents/MacOS/kelvo-mcp"}}})",
                          "--strict-mcp-config", "--tools", "", "--allowedTools", "mcp__kelvo", "--setting-sources", "",
                          "--append-system-prompt", "You are Sidekick.", "--model", "sonnet", "--resume", "s-1"}));
    // One assistant message yields two entries, in the order of its content parts. The session
    // comes from the last line, which has no line end, so the rest of the buffer must be handled
    // when the output closes.
    EXPECT_EQ(log_, (std::vector<std::string>{"append:A", "step:mcp__kelvo__kelvo_status", "session:s-2"}));
    EXPECT_EQ(recorded("cwd"), (runtime_ / "kelvo-sidekick-claude").string());
    // With /dev/null as input, an agent that tries to read gets end of file at once instead of
    // waiting for a person.
    EXPECT_EQ(recorded("stdin"), "/dev/null");
    EXPECT_TRUE(recorded("path").starts_with(bin_.string() + ":")) << recorded("path");

    claude.model = "";
    claude.sessionID.reset();
    claude.text = "plain";
    run(claude);
    const auto arguments = argv();
    // The first run passed 20 arguments; without the two pairs --model sonnet and --resume s-1, 16
    // remain. Two of those are empty strings, which count too.
    EXPECT_EQ(arguments.size(), 16u) << "no --model for an empty name, no --resume without a session";
    EXPECT_EQ(arguments[1], "plain");
}

// Unlike claude, these four get the system prompt as the head of the prompt text itself. The empty
// script holds for all four runs, and each run starts a fresh argv record.
TEST_F(AgentRunTest, EachOtherAgentGetsItsArgumentsAndFiles) {
    script("");
    AgentRequest codex = request(P::codex);
    codex.transcript = "Person: hi\n\nSidekick: hello";
    codex.model = "o4-mini";
    codex.bridgePath = R"(/opt/Kel"vo\.app/kelvo-mcp)";
    run(codex);
    // The parts are joined by blank lines in a fixed order: system prompt, earlier chat under its
    // heading, then the new question after "Person: ".
    const std::string prompt =
        "You are Sidekick.\n\nEarlier in this chat:\nPerson: hi\n\nSidekick: hello\n\nPerson: How full is my disk?";
    EXPECT_EQ(argv(), (std::vector<std::string>{"exec", "--json", "--skip-git-repo-check", "--sandbox", "read-only",
                                                "-c", R"(approval_policy="never")", "-c",
                                                R"(mcp_servers.kelvo.command="/opt/Kel\"vo\\.app/kelvo-mcp")", "-m",
                                                "o4-mini", prompt}));
    EXPECT_EQ(recorded("cwd"), (runtime_ / "kelvo-sidekick-codex").string());

    run(request(P::gemini));
    EXPECT_EQ(argv(), (std::vector<std::string>{"-p", "You are Sidekick.\n\nPerson: How full is my disk?",
                                                "--output-format", "stream-json", "--allowed-mcp-server-names",
                                                "kelvo"}));
    // Compared as parsed values, so the spacing of the settings file doesn't matter.
    EXPECT_EQ(*mcp::JSON::parse(recorded("gemini.json")),
              *mcp::JSON::parse(R"({"coreTools":[],"mcpServers":{"kelvo":{"command":"/opt/Kelvo.app/Contents/MacOS/kelvo-mcp","trust":true}}})"));

    AgentRequest agy = request(P::antigravity);
    // The status is appended as one line for each pair. Here fda comes out before free although it
    // was given second, and true is written as yes.
    agy.status = mcp::JSON::pairs({{"free", "120 GB"}, {"fda", true}});
    agy.model = "m";
    run(agy);
    EXPECT_EQ(argv(), (std::vector<std::string>{"-p",
                                                "You are Sidekick.\n\nPerson: How full is my disk?\n\nWhat Kelvo sees "
                                                "right now:\nfda: yes\nfree: 120 GB\n",
                                                "--model", "m"}));

    run(request(P::opencode));
    const std::string folder = (runtime_ / "kelvo-sidekick-opencode").string();
    EXPECT_EQ(argv(), (std::vector<std::string>{"run", "--format", "json", "--dir", folder,
                                                "You are Sidekick.\n\nPerson: How full is my disk?"}));
    const auto settings = *mcp::JSON::parse(recorded("opencode.json"));
    // This agent's settings want the command as a list, where gemini's take a plain string.
    EXPECT_EQ(*settings.find({"mcp", "kelvo", "command"}),
              mcp::JSON::list({"/opt/Kelvo.app/Contents/MacOS/kelvo-mcp"}));
    EXPECT_EQ(*settings.find({"tools", "bash"}), mcp::JSON(false));
    // Pins the number of tool entries, so that a change to the list has to be made here as well.
    EXPECT_EQ(settings.find({"tools"})->object()->size(), 9u);
}

// An answer decides the outcome: once there is one, a non-zero exit still counts as a clean end,
// even with text on standard error. Steps alone are no answer. Without an answer the failure shows
// the end of standard error, or the sign-in hint if that is empty.
TEST_F(AgentRunTest, HowARunEnds) {
    // 505 characters in all: the last 400 are 396 times e and then TAIL, so the leading x must be
    // cut off.
    const std::string longError = "x" + std::string(500, 'e') + "TAIL";
    const struct {
        const char* what;
        P provider;
        std::string out;
        int exit;
        std::string err;
        AgentRunEnd end;
        std::vector<std::string> log;
    } cases[] = {
        {"silent failure", P::codex, "", 1, "", {Kind::failed, "codex stopped (1). Make sure you're signed in: run it once in Terminal."}, {}},
        {"standard error's last 400 bytes", P::codex, "", 2, longError,
         {Kind::failed, "codex stopped (2). " + longError.substr(longError.size() - 400)}, {}},
        {"an answer, then a failed exit", P::codex, "the answer\n", 1, "boom", {}, {"set:the answer"}},
        {"only steps, then a failed exit", P::claude,
         R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"scan_junk"}]}})", 1, "",
         {Kind::failed, "claude stopped (1). Make sure you're signed in: run it once in Terminal."}, {"step:scan_junk"}},
        {"the final answer replaces the streamed text", P::gemini,
         "{\"type\":\"message\",\"role\":\"assistant\",\"content\":\"Work\"}\n{\"type\":\"result\",\"result\":\"Final.\"}\n", 0, "",
         {}, {"set:Work", "set:Final."}},
    };
    for (const auto& c : cases) {
        // script() leaves an old stderr file alone when a case has none, so without this the third
        // case's boom would replace the sign-in hint expected in the fourth.
        fs::remove(record_ / "stderr");
        log_.clear();
        script(c.out, c.exit, c.err);
        EXPECT_EQ(run(request(c.provider)), c.end) << c.what;
        EXPECT_EQ(log_, c.log) << c.what;
    }
}

TEST_F(AgentRunTest, OutputPastItsLimitsEndsTheRunWithAProblemLine) {
    // 40 MB from the fake: one line without an end, or lines without end.
    const struct {
        const char* what;
        std::string line;
        // Goes to tr -d in the script. Dropping \n joins the 40,000,000 bytes of "x" lines into
        // one line of 20,000,000, far past the line limit. Dropping \r removes nothing, so the
        // events stay short lines and the limit on the total is what ends the run.
        std::string drop;
        std::string problem;
    } cases[] = {
        {"a line without an end", "x", "\\n", "codex sent a line of more than 4 MB, so Kelvo stopped it."},
        {"an endless stream of events", R"({"type":"message","role":"assistant","content":"x"})", "\\r",
         "codex sent more than 16 MB, so Kelvo stopped it."},
    };
    for (const auto& c : cases) {
        log_.clear();
        script("");
        testing::write_file(record_ / "flood", c.line);
        testing::write_file(record_ / "flood-drop", c.drop);
        EXPECT_EQ(run(request(P::codex)), (AgentRunEnd{.kind = Kind::failed, .text = c.problem})) << c.what;
        // Adds up the whole log, prefixes included, to show that what was passed on before the
        // stop stays within the output limit.
        std::size_t answer = 0;
        for (const std::string& entry : log_) answer += entry.size();
        EXPECT_LE(answer, std::size_t(AgentRun::kOutputLimit)) << c.what;
    }
}

// The stop comes 300 ms into a script that would sleep for 30 s and then exit with 0. A stop
// without effect would therefore show up as a different kind of end. The timer is tied to the
// agent, so it can't fire after the agent is gone.
TEST_F(AgentRunTest, StoppingEndsTheRunAsCancelled) {
    script("{\"type\":\"message\",\"role\":\"assistant\",\"content\":\"Hi\"}\n");
    testing::write_file(record_ / "sleep", "30");
    const AgentRunEnd end = run(request(P::codex), [](AgentRun& agent) {
        QTimer::singleShot(300, &agent, [&agent] { agent.stop(); });
    });
    EXPECT_EQ(end.kind, Kind::cancelled);
}

// The gemini folder's name is taken by a link before the run, so the run must refuse it, naming
// the folder and the reason, instead of following the link to a folder elsewhere.
TEST_F(AgentRunTest, AWorkingFolderThatIsNotPrivatelyOursEndsTheRun) {
    script("never shown\n");
    const fs::path folder = runtime_ / "kelvo-sidekick-gemini";
    fs::create_directories(record_ / "elsewhere");
    fs::create_directory_symlink(record_ / "elsewhere", folder);
    AgentRunEnd end = run(request(P::gemini));
    EXPECT_EQ(end.kind, Kind::failed);
    EXPECT_NE(end.text.find(folder.string()), std::string::npos) << end.text;
    EXPECT_NE(end.text.find("link"), std::string::npos) << end.text;
    // The script creates argv as its first act, and the record folder is new for this test, so a
    // missing file proves that no process got that far.
    EXPECT_FALSE(fs::exists(record_ / "argv")) << "the agent never ran";
    EXPECT_TRUE(log_.empty());

    // A folder left open to others is closed before use.
    const fs::path open = runtime_ / "kelvo-sidekick-codex";
    fs::create_directories(open);
    ::chmod(open.c_str(), 0777);
    EXPECT_EQ(run(request(P::codex)).kind, Kind::finished);
    struct stat info {};
    ::stat(open.c_str(), &info);
    // The mask takes in the set-id and sticky bits too, so the mode must be exactly 0700, not
    // merely closed to others.
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // Giving a folder to another user takes root, so this part is left out for other users.
    if (::geteuid() == 0) {
        const fs::path foreign = runtime_ / "kelvo-sidekick-opencode";
        fs::create_directories(foreign);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        end = run(request(P::opencode));
        EXPECT_EQ(end.kind, Kind::failed);
        EXPECT_NE(end.text.find("another user"), std::string::npos) << end.text;
    }
}

}  // namespace
}  // namespace kelvo::app

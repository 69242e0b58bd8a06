// What each agent's output lines do to the chat, without a process.
#include <gtest/gtest.h>

#include "KelvoMacApp/model/sidekick/agent_events.h"

namespace kelvo::app {
namespace {

using P = SidekickProvider;

// Writes each callback as one prefixed line, so a test can compare kinds, texts and order in one
// go. The lambdas hold this, so a recorder has to stay where it was made: a copy's callbacks would
// still write to the first one's log.
struct Recorder {
    std::vector<std::string> log;
    AgentRunCallbacks callbacks{
        .appendAnswer = [this](const std::string& t) { log.push_back("append:" + t); },
        .setAnswer = [this](const std::string& t) { log.push_back("set:" + t); },
        .extendAnswer = [this](const std::string& t) { log.push_back("extend:" + t); },
        .step = [this](const std::string& t) { log.push_back("step:" + t); },
        .session = [this](const std::string& t) { log.push_back("session:" + t); },
        .problem = [this](const std::string& t) { log.push_back("problem:" + t); },
    };
};

// The text goes into the JSON as it is, so it must hold no quotes or backslashes. The tail closes
// the string, the block, the content list, the message and the event in turn.
std::string claudeText(const char* text) {
    return std::string(R"({"type":"assistant","message":{"content":[{"type":"text","text":")") + text + "\"}]}}";
}

TEST(AgentEvents, ClaudeBlocksStepsSessionAndErrors) {
    // In each case added is true when text or a problem reached the chat; steps and session ids
    // alone leave it false. The error case has three results but two problems: the one without a
    // text gets a fallback sentence, and "yes" is not the boolean true, so it reports nothing.
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> log;
        bool added;
    } cases[] = {
        {"two text blocks", {claudeText("A"), claudeText("B")}, {"append:A", "append:B"}, true},
        {"a tool between splits them",
         {R"({"type":"assistant","message":{"content":[{"type":"text","text":"A"},{"type":"tool_use","name":"mcp__kelvo__kelvo_status"},{"type":"text","text":"B"}]}})"},
         {"append:A", "step:mcp__kelvo__kelvo_status", "append:B"}, true},
        {"only steps add nothing",
         {R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"scan_junk"},{"type":"text","text":""},{"type":"tool_use"}]}})"},
         {"step:scan_junk"}, false},
        {"a result stores the session",
         {R"({"type":"result","session_id":"s-1","is_error":false,"result":"fine"})"}, {"session:s-1"}, false},
        {"an error result",
         {R"({"type":"result","session_id":"s-2","is_error":true,"result":"Credit balance is too low"})",
          R"({"type":"result","is_error":true})", R"({"type":"result","is_error":"yes"})"},
         {"session:s-2", "problem:Credit balance is too low", "problem:Claude Code reported an error."}, true},
        {"other lines are ignored",
         {"plain words", R"({"type":"system","subtype":"init","session_id":"x"})", "[1,2]",
          R"({"type":"assistant","message":{"content":"text"}})"},
         {}, false},
    };
    for (const auto& c : cases) {
        // A new recorder and reader for each case, since addedAnswerOrProblem() covers all the
        // lines a reader has seen.
        Recorder recorder;
        AgentEventReader reader(P::claude, recorder.callbacks);
        for (const auto& line : c.lines) reader.line(line);
        EXPECT_EQ(recorder.log, c.log) << c.what;
        EXPECT_EQ(reader.addedAnswerOrProblem(), c.added) << c.what;
        // Holds for the result cases as well: the text "fine" is neither appended nor kept as a
        // final answer.
        EXPECT_EQ(reader.finalAnswer(), std::nullopt) << c.what;
    }
}

TEST(AgentEvents, OtherAgentsStreamTextAndKeepTheFinalAnswer) {
    Recorder recorder;
    AgentEventReader reader(P::gemini, recorder.callbacks);
    for (const char* line : {
             R"({"type":"init","session_id":"g-7"})",
             R"({"type":"message","role":"assistant","content":"Hel","delta":true})",
             R"({"type":"tool_use","tool_name":"kelvo_status"})",
             R"({"type":"message","role":"assistant","content":"lo","delta":true})",
             R"({"type":"error","message":"quota"})",
         })
        reader.line(line);
    // The pieces "Hel" and "lo" join without a break. After the step between them the whole answer
    // is set again, as "Hello", instead of being extended by "lo".
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"session:g-7", "set:Hel", "step:kelvo_status", "set:Hello",
                                                      "problem:quota"}));

    Recorder codex;
    AgentEventReader plain(P::codex, codex.callbacks);
    // Plain lines are the answer itself. Blank ones are dropped, "[1]" is kept as text although it
    // parses as JSON, and each later line comes with its line break in front. Spaces within and
    // after the words stay.
    for (const char* line : {"first line", "   \t", "", "[1]", "second  line "}) plain.line(line);
    EXPECT_EQ(codex.log, (std::vector<std::string>{"set:first line", "extend:\n[1]", "extend:\nsecond  line "}));
    EXPECT_TRUE(plain.addedAnswerOrProblem());

    Recorder opencode;
    AgentEventReader finals(P::opencode, opencode.callbacks);
    finals.line(R"({"type":"item.completed","item":{"type":"agent_message","text":"Done."}})");
    EXPECT_EQ(finals.finalAnswer(), "Done.");
    EXPECT_TRUE(opencode.log.empty()) << "a final answer waits for the run's end";
    // This result comes after "Done." and is empty, so it clears the answer kept so far instead of
    // leaving the older one in place.
    finals.line(R"({"type":"result","result":"","session_id":"o-1"})");
    EXPECT_EQ(finals.finalAnswer(), std::nullopt) << "the last one wins, and an empty one is none";
}

TEST(AgentEvents, AStreamedAnswerGrowsByItsNewPiecesOnly) {
    // Each line handed the whole answer over again: 20,000 lines of 40 bytes
    // moved 8 GB through the chat.
    std::size_t moved = 0;
    // Counts the bytes handed over by either route, so setting the whole answer on each line would
    // show up as a sum that grows with the square of the line count.
    AgentRunCallbacks counting{
        .setAnswer = [&](const std::string& t) { moved += t.size(); },
        .extendAnswer = [&](const std::string& t) { moved += t.size(); },
    };
    const std::string line(40, 'x');
    for (P provider : {P::codex, P::gemini}) {
        moved = 0;
        AgentEventReader reader(provider, counting);
        const std::string event = R"({"type":"message","role":"assistant","content":")" + line + "\"}";
        for (int i = 0; i < 20'000; ++i) reader.line(provider == P::codex ? line : event);
        // Allows each line its 40 bytes and one line break: 20,000 * 41 = 820,000. Plain lines
        // come to 819,999, since the first has no break before it.
        EXPECT_LE(moved, 20'000u * (line.size() + 1)) << provider.programName().value_or("");
    }
}

}  // namespace
}  // namespace kelvo::app

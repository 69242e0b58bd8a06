#pragma once
// Turns an agent's standard-output lines into what the chat shows, through
// callbacks: Claude Code's stream of "assistant" and "result" events, and the
// other agents' events (read by CLIEvent) and plain lines. Qt-free.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "KelvoMCP/json.h"
#include "KelvoMacApp/model/sidekick/sidekick_provider.h"

namespace kelvo::app {

// What a run does to its chat. Each is optional.
struct AgentRunCallbacks {
    // Claude's answer grows block by block: a new block joins the chat's last
    // answer with a blank line, or starts a new answer after another line.
    std::function<void(const std::string&)> appendAnswer{};
    // The other agents' answer is the whole text so far: it replaces the
    // chat's last answer, or starts a new one after another line.
    std::function<void(const std::string&)> setAnswer{};
    // While that answer is still the chat's last line, each new piece of it
    // comes alone and continues it with nothing between.
    std::function<void(const std::string&)> extendAnswer{};
    std::function<void(const std::string& tool)> step{};  // the agent called a Kelvo tool
    std::function<void(const std::string& id)> session{};
    std::function<void(const std::string& text)> problem{};
};

class AgentEventReader {
public:
    AgentEventReader(SidekickProvider provider, const AgentRunCallbacks& callbacks)
        : claude_(provider == SidekickProvider::claude), callbacks_(callbacks) {}

    // One line of standard output, without its line end.
    void line(std::string_view text);
    // The final answer some agents send; none when none came or it is empty.
    std::optional<std::string> finalAnswer() const;
    // Whether the run gave the chat an answer or a problem line (steps and
    // session ids do not count).
    bool addedAnswerOrProblem() const { return added_; }

private:
    void claudeEvent(const mcp::JSON& event);
    void agentEvent(const mcp::JSON& event);
    void rawLine(std::string_view text);
    // Adds `piece` to the streamed answer and to the chat.
    void stream(std::string_view piece);
    void step(const std::string& tool);
    void problem(const std::string& text);

    bool claude_;
    const AgentRunCallbacks& callbacks_;
    std::string streamed_;
    std::optional<std::string> final_;
    bool added_ = false;
    bool answerLast_ = false;  // the streamed answer is the chat's last line
};

}  // namespace kelvo::app

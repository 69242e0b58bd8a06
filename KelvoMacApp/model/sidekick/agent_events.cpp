/*
 * Reads an agent's output line by line and turns it into callbacks for the chat. Claude's events
 * pass on whole blocks, while other agents' texts and plain lines are gathered in one streamed
 * answer. Steps and problems put a line of their own after that answer, which decides whether the
 * next piece can extend it or the whole text has to be set again. A final answer is only held
 * here, for the caller to fetch once the output has ended.
 */
#include "KelvoMacApp/model/sidekick/agent_events.h"

#include "KelvoMCP/cli_event.h"
#include "KelvoMCP/json.h"

namespace kelvo::app {

namespace {
using mcp::JSON;

const std::string* textOf(const JSON* value) { return value ? value->string() : nullptr; }
}  // namespace

void AgentEventReader::line(std::string_view text) {
    auto json = JSON::parse(text);
    if (json && json->object()) {
        claude_ ? claudeEvent(*json) : agentEvent(*json);
        return;
    }
    // Text that isn't a JSON object lands here, a bare number included. Blank lines are dropped,
    // and Claude's plain lines as well.
    if (text.find_first_not_of(" \t") == std::string_view::npos) return;
    if (!claude_) rawLine(text);
}

void AgentEventReader::claudeEvent(const JSON& event) {
    const std::string* type = textOf(event["type"]);
    if (type == nullptr) return;
    if (*type == "assistant") {
        const JSON* content = event.find({"message", "content"});
        if (content == nullptr || content->array() == nullptr) return;
        for (const JSON& element : *content->array()) {
            const std::string* kind = textOf(element["type"]);
            if (kind == nullptr) continue;
            const std::string* text = textOf(element["text"]);
            const std::string* name = textOf(element["name"]);
            // One message can hold several blocks; they are passed on in order, so text and tool
            // steps keep their places in the chat.
            if (*kind == "text" && text != nullptr && !text->empty()) {
                added_ = true;
                if (callbacks_.appendAnswer) callbacks_.appendAnswer(*text);
            } else if (*kind == "tool_use" && name != nullptr) {
                step(*name);
            }
        }
    } else if (*type == "result") {
        if (const std::string* id = textOf(event["session_id"]); id != nullptr && callbacks_.session)
            callbacks_.session(*id);
        const JSON* isError = event["is_error"];
        // An is_error that is missing or not a boolean counts as no error.
        if (isError != nullptr && isError->boolean() == std::optional<bool>(true)) {
            const std::string* result = textOf(event["result"]);
            problem(result != nullptr ? *result : std::string("Claude Code reported an error."));
        }
    }
}

void AgentEventReader::agentEvent(const JSON& json) {
    const mcp::CLIEvent event(json);
    // The step goes first, so that text in the same event lands after it in the chat; an error
    // comes last. Of several final answers the latest is kept.
    if (event.tool) step(*event.tool);
    if (event.session && callbacks_.session) callbacks_.session(*event.session);
    if (event.final) final_ = event.final;
    if (event.text) stream(*event.text);
    if (event.error) problem(*event.error);
}

void AgentEventReader::rawLine(std::string_view text) {
    // Lines arrive without their ends, so the break is put back between them: "a" and "b" give
    // "a\nb".
    stream(streamed_.empty() ? std::string(text) : "\n" + std::string(text));
}

void AgentEventReader::stream(std::string_view piece) {
    streamed_ += piece;
    added_ = added_ || !streamed_.empty();
    // Handing the whole answer over for every piece made a long stream cost
    // the square of its length.
    if (answerLast_) {
        if (callbacks_.extendAnswer && !piece.empty()) callbacks_.extendAnswer(std::string(piece));
        return;
    }
    answerLast_ = true;
    // The full text is needed here, because a step or problem now stands after the earlier answer.
    // After "Hello", a step and " there", the chat is handed "Hello there".
    if (callbacks_.setAnswer) callbacks_.setAnswer(streamed_);
}

void AgentEventReader::step(const std::string& tool) {
    answerLast_ = false;
    if (callbacks_.step) callbacks_.step(tool);
}

void AgentEventReader::problem(const std::string& text) {
    answerLast_ = false;
    added_ = true;
    if (callbacks_.problem) callbacks_.problem(text);
}

std::optional<std::string> AgentEventReader::finalAnswer() const {
    if (final_ && !final_->empty()) return final_;
    return std::nullopt;
}

}  // namespace kelvo::app

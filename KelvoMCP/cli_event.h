#pragma once
// One output line of an agent command-line tool, reduced to what the
// assistant uses: answer text, the final answer, a Kelvo tool the agent
// called, its session id, or an error. Lines are recognised by their keys and
// type words, never by which tool printed them.

#include "KelvoMCP/json.h"

#include <optional>
#include <set>
#include <string>

namespace kelvo::mcp {

struct CLIEvent {
    std::optional<std::string> text;     // a piece of answer text to append
    std::optional<std::string> final;    // the complete final answer
    std::optional<std::string> tool;     // a tool of this application that the agent called
    std::optional<std::string> session;  // the agent's session, thread or conversation id
    std::optional<std::string> error;    // an error message from the agent

    // Never fails: an unknown line gives an event with at most a session.
    explicit CLIEvent(const JSON& json);

    // The 15 tool names offered to chat models (restore_batch is not one).
    static const std::set<std::string, std::less<>>& kelvoTools();
};

}  // namespace kelvo::mcp

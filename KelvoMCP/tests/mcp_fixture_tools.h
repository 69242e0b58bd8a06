/*
 * Supplies a set of small tools whose handlers return an object, return something else, throw, or
 * block, so server tests can meet each kind of outcome. The blocking one is steered from the
 * test's thread through one shared gate: start the call, wait until it has entered, check what is
 * needed, then release it.
 */
#pragma once
// Tools for the MCP server tests: each shows one way a handler can answer.

#include "KelvoMCP/mcp_tool.h"
#include "KelvoMCP/tool_error.h"

#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kelvo::mcp::testing {

// The "wait" tool's handler holds until the test releases it, so a test can
// keep a call in flight for exactly as long as it needs.
struct WaitingTool {
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
};
// A static in an inline function is one object for the whole program, so the handler and the tests
// share the same gate whichever source file they are in.
inline WaitingTool& waitingTool() {
    static WaitingTool gate;
    return gate;
}
// Returns false when the deadline passes. A handler that entered before this call is noticed too,
// since the flag is checked before waiting.
inline bool waitingToolEntered(std::chrono::milliseconds deadline) {
    std::unique_lock held(waitingTool().lock);
    return waitingTool().changed.wait_for(held, deadline, [] { return waitingTool().entered; });
}
inline void releaseWaitingTool() {
    const std::lock_guard held(waitingTool().lock);
    // A release given before the tool is called stays set and lets the next call straight through.
    waitingTool().released = true;
    waitingTool().changed.notify_all();
}

// One argument sets all three flags: the first and third take its value and the second the
// opposite.
inline MCPTool tool(std::string name, MCPTool::Handler handler, bool readOnly = true) {
    return MCPTool{name, "Title of " + name, "Does " + name,
                   JSON::pairs({{"type", "object"}, {"x-own-member", 7}}), readOnly, !readOnly, readOnly,
                   std::move(handler)};
}

inline std::vector<MCPTool> fixtureTools() {
    return {
        tool("echo", [](const JSON& arguments, const std::string&) { return arguments; }),
        tool("client", [](const JSON&, const std::string& client) { return JSON::pairs({{"client", client}}); }),
        tool("refuse", [](const JSON&, const std::string&) -> JSON { throw ToolError{"No, not that."}; }, false),
        tool("crash", [](const JSON&, const std::string&) -> JSON { throw std::runtime_error("disk on fire"); }),
        tool("list", [](const JSON&, const std::string&) { return JSON::list({1, 2}); }),
        tool("nan",
             [](const JSON&, const std::string&) {
                 // NaN cannot be written as JSON, so this result exists as a value but has no text
                 // of its own.
                 return JSON::pairs({{"value", std::numeric_limits<double>::quiet_NaN()}, {"ok", true}});
             }),
        tool("wait",
             [](const JSON&, const std::string&) {
                 std::unique_lock held(waitingTool().lock);
                 waitingTool().entered = true;
                 waitingTool().changed.notify_all();
                 // Waiting gives up the lock, which lets the test see the entry and set the
                 // release.
                 waitingTool().changed.wait(held, [] { return waitingTool().released; });
                 // Clears the gate for the next call. With two calls held at once, one release
                 // frees just one, as the first to wake resets the flag.
                 waitingTool().entered = waitingTool().released = false;
                 return JSON::pairs({{"waited", true}});
             }),
    };
}

}  // namespace kelvo::mcp::testing

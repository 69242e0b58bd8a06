// kelvo-mcp-test-server: an MCP server with five small tools for trying the
// bridge and MCP clients without the app. It writes the discovery file like
// the app, prints its port, and stops (removing the file) on SIGTERM or
// SIGINT. Not shipped.
//
//   kelvo-mcp-test-server [--any-port]
//
// --any-port binds a port the system picks instead of 47320-47339.

#include "KelvoMCP/mcp_discovery.h"
#include "KelvoMCP/mcp_server.h"
#include "KelvoMCP/tool_error.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <string_view>
#include <thread>

namespace {

using kelvo::mcp::JSON;
using kelvo::mcp::MCPTool;
using kelvo::mcp::ToolError;

// Turns name and type pairs into an object schema. Each name goes into both "properties" and
// "required", so a tool declared here has no optional arguments, and an empty list gives an object
// schema that asks for nothing.
JSON schema(std::initializer_list<std::pair<std::string_view, std::string_view>> properties) {
    JSON::Object members;
    JSON::Array required;
    for (const auto& [name, type] : properties) {
        members.emplace(std::string(name), JSON::pairs({{"type", JSON(type)}}));
        required.push_back(JSON(name));
    }
    return JSON::pairs({{"type", "object"}, {"properties", JSON(std::move(members))}, {"required", JSON(std::move(required))}});
}

// Throws ToolError when the argument is missing or has another JSON type, so a handler that calls
// this can use the result without a check of its own.
double number_argument(const JSON& arguments, std::string_view name) {
    const JSON* value = arguments[name];
    if (!value || !value->number()) throw ToolError{"Give \"" + std::string(name) + "\" as a number."};
    return *value->number();
}

std::vector<MCPTool> tools() {
    return {
        MCPTool{"echo", "Echo", "Returns the text it is given.", schema({{"text", "string"}}), true, false, true,
                [](const JSON& arguments, const std::string&) {
                    const JSON* text = arguments["text"];
                    if (!text || !text->string()) throw ToolError{"Give \"text\" as a text."};
                    return JSON::pairs({{"text", *text}});
                }},
        MCPTool{"add", "Add", "Adds the numbers a and b.", schema({{"a", "number"}, {"b", "number"}}), true, false,
                true,
                [](const JSON& arguments, const std::string&) {
                    return JSON::pairs({{"sum", number_argument(arguments, "a") + number_argument(arguments, "b")}});
                }},
        MCPTool{"fail", "Fail", "Always fails.", schema({}), true, false, true,
                [](const JSON&, const std::string&) -> JSON { throw ToolError{"This tool always fails."}; }},
        MCPTool{"not_a_number", "Not a number", "Returns a value that is not a number.", schema({}), true, false, true,
                [](const JSON&, const std::string&) {
                    // JSON has no way to write NaN, so this result exercises what happens to a
                    // tool value that cannot be sent as a number.
                    return JSON::pairs({{"value", std::numeric_limits<double>::quiet_NaN()}});
                }},
        MCPTool{"sleep", "Sleep", "Waits ms milliseconds, then answers.", schema({{"ms", "number"}}), true, false, true,
                [](const JSON& arguments, const std::string&) {
                    const double ms = number_argument(arguments, "ms");
                    // Written as a negated range so that NaN, for which both comparisons are
                    // false, is refused too. The upper bound is ten minutes.
                    if (!(ms >= 0 && ms <= 600'000)) throw ToolError{"Give \"ms\" from 0 to 600000."};
                    // The range check above must come first, because converting an out-of-range
                    // double to long is undefined. The cast drops the fraction: 2.7 sleeps for 2
                    // ms.
                    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(ms)));
                    return JSON::pairs({{"slept_ms", ms}});
                }},
    };
}

int run(bool anyPort) {
    // Block the stop signals before any thread starts, then wait for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Threads inherit the mask of the thread that creates them, so the server's threads will not
    // take these signals either, and the default action cannot end the process before stop has
    // run.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const auto url = kelvo::mcp::MCPDiscovery::defaultURL();
    if (!url) {
        std::cerr << "kelvo-mcp-test-server: no home folder for the discovery file\n";
        return 1;
    }
    kelvo::mcp::MCPServerOptions options;
    // Setting both ends to 0 leaves a range of one port, and binding port 0 lets the system choose
    // a free one.
    if (anyPort) options.firstPort = options.lastPort = 0;
    kelvo::mcp::MCPServer server("kelvo-test", "Kelvo test server", "test",
                                 "A test server: echo, add, fail, not_a_number and sleep.", tools(), options);
    const auto port = server.start(*url);
    if (!port) {
        std::cerr << "kelvo-mcp-test-server: " << port.error().description() << "\n";
        return 1;
    }
    // The flush in endl matters: a parent reading this through a pipe gets the port now, while the
    // process goes on to wait.
    std::cout << *port << std::endl;
    int received = 0;
    // A stop signal that arrived during startup stays pending while blocked, so sigwait returns at
    // once in that case. Either signal leads to the same orderly stop.
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool anyPort = argc > 1 && std::string_view(argv[1]) == "--any-port";
    // Accepts no argument or exactly the one flag; "--any-port x" has argc 3 and is refused. Exit
    // status 2 means wrong usage, while run returns 1 when the server could not start.
    if (argc > 2 || (argc == 2 && !anyPort)) {
        std::cerr << "usage: kelvo-mcp-test-server [--any-port]\n";
        return 2;
    }
    return run(anyPort);
}

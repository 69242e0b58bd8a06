/*
 * Passes a line on unchanged, even when it isn't valid JSON, and parses it only to learn the
 * client name and the request id. Answers and failures from Connection::send go to separate
 * outputs.
 */
#include "KelvoMCPBridge/relay.h"

namespace kelvo::bridge {

std::string rpcError(const mcp::JSON& id, std::string_view text) {
    using mcp::JSON;
    return JSON::pairs({{"jsonrpc", "2.0"},
                        {"id", id},
                        {"error", JSON::pairs({{"code", -32000}, {"message", JSON(text)}})}})
        .data();
}

void relayLine(std::string_view line, Connection& connection, const LineOutput& output) {
    if (line.find_first_not_of(" \t") == std::string_view::npos) return;
    const auto message = mcp::JSON::parse(line);
    if (message) {
        const mcp::JSON* method = (*message)["method"];
        const mcp::JSON* name = message->find({"params", "clientInfo", "name"});
        if (method && method->string() && *method->string() == "initialize" && name && name->string()) {
            // Set before sending, so the initialize request already carries the new name.
            connection.setClient(*name->string());
        }
    }
    const Connection::Sent sent = connection.send(line);
    if (sent.answer) output.answer(*sent.answer);
    if (!sent.failure) return;
    output.diagnostic("kelvo-mcp: " + *sent.failure);
    // An id of null still counts as an id; without one, only the diagnostic is written.
    if (const mcp::JSON* id = message ? (*message)["id"] : nullptr) output.answer(rpcError(*id, *sent.failure));
}

}  // namespace kelvo::bridge

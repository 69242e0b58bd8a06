/*
 * Talks to a chat-completions server and runs the tools its model asks for. respond keeps one
 * growing conversation: post sends it, the tool calls in the answer are run on the calling thread,
 * their results are appended and the next step sends it all again, until an answer without calls
 * supplies the text. models uses the same address, headers and transport for a single lookup. The
 * cancel flag is handed to the transport and also checked between steps, and failures come back as
 * values tagged answer, transport or cancelled.
 */
#include "KelvoMCP/open_ai_chat.h"

#include "KelvoMCP/tool_error.h"

#include <sys/random.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <map>

namespace kelvo::mcp {
namespace {

using namespace std::chrono_literals;

// A random (version 4) UUID in upper-case text form, for tool calls that
// came without an id.
std::string random_uuid() {
    unsigned char bytes[16] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Only uniqueness within one conversation matters here.
        static std::atomic<unsigned> counter = 0;
        // The counter goes into the first bytes, which the masks on bytes 6 and 8 don't touch, so
        // two fallback ids stay different.
        const unsigned n = ++counter;
        std::memcpy(bytes, &n, sizeof n);
    }
    // Sets the version and variant bits: 0xB7 becomes 0x47 in byte 6, and 0xFF becomes 0xBF in
    // byte 8.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += "0123456789ABCDEF"[bytes[i] >> 4];
        text += "0123456789ABCDEF"[bytes[i] & 0xF];
    }
    return text;
}

const std::string* text_of(const JSON* value) {
    return value ? value->string() : nullptr;
}

OpenAIChat::Failure failure(std::string message) {
    return OpenAIChat::Failure{std::move(message), OpenAIChat::Failure::Kind::answer};
}

OpenAIChat::Failure transportFailure(const ChatTransportError& error) {
    // Tested first: an answer over the size limit counts as an answer failure with a fixed
    // message, not as a transport one.
    if (error.tooLarge) return failure(std::string(OpenAIChat::kTooLongMessage));
    return OpenAIChat::Failure{
        .message = error.message,
        .kind = error.cancelled ? OpenAIChat::Failure::Kind::cancelled : OpenAIChat::Failure::Kind::transport,
        .transportCode = error.code};
}

OpenAIChat::Failure cancelledFailure() {
    return OpenAIChat::Failure{.message = "Cancelled.", .kind = OpenAIChat::Failure::Kind::cancelled};
}

// The arguments of one tool call: a text is parsed as JSON (or passed as a
// text when it isn't JSON), any other value unchanged, none an empty object.
JSON call_arguments(const JSON& call) {
    const JSON* function = call["function"];
    const JSON* arguments = function ? (*function)["arguments"] : nullptr;
    if (!arguments) return JSON(JSON::Object{});
    if (const std::string* text = arguments->string()) {
        // The text {"n":1} becomes an object with the member n, while the text hello stays a text
        // and is left to the handler to judge.
        auto parsed = JSON::parse(*text);
        return parsed ? std::move(*parsed) : *arguments;
    }
    return *arguments;
}

}  // namespace

OpenAIChat::OpenAIChat(std::string baseURL, std::optional<std::string> apiKey, std::string model,
                       std::shared_ptr<const ChatTransport> session)
    : baseURL(std::move(baseURL)), apiKey(std::move(apiKey)), model(std::move(model)), session(std::move(session)) {}

std::string OpenAIChat::address(std::string_view component) const {
    std::string url = baseURL;
    // A base ending in /v1 and one ending in /v1/ both give /v1/models.
    if (!url.ends_with('/')) url += '/';
    return url + std::string(component);
}

std::vector<std::pair<std::string, std::string>> OpenAIChat::headers() const {
    // Content-Type has to stay first: models drops the first entry for its GET.
    std::vector<std::pair<std::string, std::string>> list{{"Content-Type", "application/json"}};
    if (apiKey && !apiKey->empty()) list.emplace_back("Authorization", "Bearer " + *apiKey);
    return list;
}

std::expected<JSON, OpenAIChat::Failure> OpenAIChat::post(const JSON& body) const {
    const auto response = session->send({.method = "POST",
                                         .url = address("chat/completions"),
                                         .headers = headers(),
                                         .body = body.data(),
                                         .timeout = 300s,
                                         .cancel = cancel.get()});
    if (!response) return std::unexpected(transportFailure(response.error()));
    const std::string status = std::to_string(response->status);
    // Parsed before the status is looked at, because an error answer may carry its reason as JSON
    // too. A 502 with an HTML page therefore ends in the message below.
    auto answer = JSON::parse(response->body);
    if (!answer) {
        return std::unexpected(failure("The model's server answered HTTP " + status + " with something that isn't JSON."));
    }
    if (response->status >= 200 && response->status <= 299) return std::move(*answer);
    // Two shapes of error are understood, {"error":{"message":"..."}} and {"error":"..."}; failing
    // both, the status number has to do.
    if (const std::string* message = text_of(answer->find({"error", "message"}))) {
        return std::unexpected(failure(*message));
    }
    if (const std::string* message = text_of((*answer)["error"])) return std::unexpected(failure(*message));
    return std::unexpected(failure("The model's server answered HTTP " + status + "."));
}

std::expected<std::string, OpenAIChat::Failure> OpenAIChat::respond(
    const std::vector<Message>& history, const std::vector<MCPTool>& tools, const std::string& client,
    const std::function<std::string(const JSON&)>& summarize,
    const std::function<void(const std::string&)>& onStep) const {
    JSON::Array conversation;
    for (const Message& message : history) {
        conversation.push_back(JSON::pairs({{"role", JSON(message.role)}, {"content", JSON(message.content)}}));
    }
    // Points into tools, which must stay unchanged during the call. Of two tools with the same
    // name the first is run.
    std::map<std::string, const MCPTool*, std::less<>> byName;
    JSON::Array functions;
    for (const MCPTool& tool : tools) {
        byName.emplace(tool.name, &tool);
        functions.push_back(JSON::pairs({{"type", "function"},
                                         {"function", JSON::pairs({{"name", JSON(tool.name)},
                                                                   {"description", JSON(tool.description)},
                                                                   {"parameters", tool.inputSchema}})}}));
    }
    if (maxSteps <= 0) return std::unexpected(failure(std::string(kStepLimitMessage)));

    // One step is one request plus the tools its answer asks for. With maxSteps at 3 and calls in
    // every answer, three requests are sent, the third round of tools still runs, and then the
    // limit failure is returned.
    for (int step = 1; step <= maxSteps; ++step) {
        if (cancelled()) return std::unexpected(cancelledFailure());
        JSON::Object body{{"model", JSON(model)}, {"messages", JSON(conversation)}, {"stream", JSON(false)}};
        if (!functions.empty()) body.emplace("tools", JSON(functions));
        auto answer = post(JSON(std::move(body)));
        if (!answer) return std::unexpected(answer.error());

        const JSON* choices = (*answer)["choices"];
        // Each level is checked before it is entered, so a malformed answer ends in a failure
        // rather than a null dereference.
        const JSON* first = choices && choices->array() && !choices->array()->empty() ? &choices->array()->front() : nullptr;
        const JSON* message = first && first->object() ? (*first)["message"] : nullptr;
        if (!message) {
            if (const std::string* error = text_of(answer->find({"error", "message"}))) {
                return std::unexpected(failure(*error));
            }
            return std::unexpected(failure(std::string(kUnreadableMessage)));
        }
        const JSON* calls = (*message)["tool_calls"];
        if (!calls || !calls->array() || calls->array()->empty()) {
            const std::string* content = text_of((*message)["content"]);
            // No calls means the conversation is finished; missing content gives an empty answer,
            // not a failure.
            return content ? *content : std::string();
        }

        // The model's message goes in unchanged and before the results, which refer to its calls
        // by tool_call_id.
        conversation.push_back(*message);
        for (const JSON& call : *calls->array()) {
            const std::string* givenId = text_of(call["id"]);
            const std::string id = givenId ? *givenId : random_uuid();
            const std::string* givenName = text_of(call.find({"function", "name"}));
            const std::string name = givenName ? *givenName : std::string();
            const JSON arguments = call_arguments(call);
            if (cancelled()) return std::unexpected(cancelledFailure());
            if (onStep) onStep(name);
            // Stopping while the step was announced runs no tool.
            if (cancelled()) return std::unexpected(cancelledFailure());
            std::string result;
            const auto tool = byName.find(name);
            if (tool == byName.end()) {
                // Told to the model as a result instead of ending respond, so it can pick another
                // tool in the next step.
                result = "Error: there is no tool called " + name + ".";
            } else {
                // summarize runs inside the try too, so its exceptions also turn into text for the
                // model. onStep stands outside, and what it throws leaves respond.
                try {
                    result = summarize(tool->second->handler(arguments, client));
                } catch (const ToolError& refused) {
                    result = "Error: " + refused.message;
                } catch (const std::exception& failed) {
                    result = "Error: " + std::string(failed.what());
                } catch (...) {
                    result = "Error: the tool failed.";
                }
            }
            // Each call that was run or had an unknown name gets one result message, failed or
            // not, since the chat protocol wants every call answered before the next request.
            conversation.push_back(
                JSON::pairs({{"role", "tool"}, {"tool_call_id", JSON(id)}, {"content", JSON(result)}}));
        }
    }
    return std::unexpected(failure(std::string(kStepLimitMessage)));
}

std::expected<std::vector<std::string>, OpenAIChat::Failure> OpenAIChat::models() const {
    auto requestHeaders = headers();
    requestHeaders.erase(requestHeaders.begin());  // a GET has no content type
    const auto response = session->send({.method = "GET",
                                         .url = address("models"),
                                         .headers = requestHeaders,
                                         .body = {},
                                         .timeout = 5s,
                                         .cancel = cancel.get()});
    if (!response) return std::unexpected(transportFailure(response.error()));
    std::vector<std::string> ids;
    // An answer that isn't JSON or has no data list gives an empty list, whatever its status; only
    // a transport failure is returned as one.
    const auto answer = JSON::parse(response->body);
    const JSON* data = answer ? (*answer)["data"] : nullptr;
    if (data && data->array()) {
        for (const JSON& entry : *data->array()) {
            if (const std::string* id = text_of(entry["id"])) ids.push_back(*id);
        }
    }
    std::ranges::sort(ids);
    return ids;
}

}  // namespace kelvo::mcp

#pragma once
// The client for model servers that speak the OpenAI chat-completions
// protocol. It runs the model's tool calls with the same MCPTool handlers the
// MCP server runs, feeding results back, for at most maxSteps requests.
// Holds nothing between calls.

#include "KelvoMCP/chat_transport.h"
#include "KelvoMCP/json.h"
#include "KelvoMCP/mcp_tool.h"

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::mcp {

class OpenAIChat {
public:
    struct Message {
        std::string role;
        std::string content;
        friend bool operator==(const Message&, const Message&) = default;
    };

    // The client's own failures carry a sentence for the person; transport
    // failures carry the transport's description unchanged and its code
    // (libcurl's CURLcode); a cancelled exchange is its own kind.
    struct Failure {
        enum class Kind { answer, transport, cancelled };
        // The code of a connection the server refused (CURLE_COULDNT_CONNECT).
        static constexpr int kCouldNotConnect = 7;
        std::string message;
        Kind kind = Kind::answer;
        int transportCode = 0;
        friend bool operator==(const Failure&, const Failure&) = default;
    };

    static constexpr std::string_view kStepLimitMessage =
        "The model kept calling tools without answering. Try a simpler question.";
    static constexpr std::string_view kUnreadableMessage = "The model sent an answer Kelvo couldn't read.";
    // A response body past kChatBodyLimit.
    static constexpr std::string_view kTooLongMessage =
        "The model's answer passed 16 MB, so Kelvo stopped reading it.";

    OpenAIChat(std::string baseURL, std::optional<std::string> apiKey, std::string model,
               std::shared_ptr<const ChatTransport> session);

    std::string baseURL;
    std::optional<std::string> apiKey;
    std::string model;
    std::shared_ptr<const ChatTransport> session;
    int maxSteps = 8;
    // Set from any thread to give up: the exchange in flight is aborted and
    // its connection closed, and no further tool runs. None: never cancelled.
    std::shared_ptr<const std::atomic<bool>> cancel;

    // The model's final answer to `history` (oldest first, ending with the
    // person's message). `onStep` is called with each tool's name before the
    // tool runs; `summarize` turns a tool's result into text for the model.
    std::expected<std::string, Failure> respond(const std::vector<Message>& history, const std::vector<MCPTool>& tools,
                                                const std::string& client,
                                                const std::function<std::string(const JSON&)>& summarize,
                                                const std::function<void(const std::string&)>& onStep) const;

    // One chat request with `body`; the decoded answer of a 2xx status.
    std::expected<JSON, Failure> post(const JSON& body) const;

    // The model ids the server offers, sorted; fails only on the transport.
    std::expected<std::vector<std::string>, Failure> models() const;

private:
    std::string address(std::string_view component) const;
    std::vector<std::pair<std::string, std::string>> headers() const;
    bool cancelled() const { return cancel && cancel->load(); }
};

}  // namespace kelvo::mcp

// Chat-completions providers: the server's model (listed once per chat when
// none is chosen), the system prompt, the last 16 person and assistant lines
// and the question, with fifteen agent tools whose use shows as step lines.
// The exchange runs on the model's pool; `stop` sets its cancel flag.
#include <QMetaObject>
#include <QPointer>
#include <QPromise>
#include <QUrl>

#include <memory>
#include <utility>

#include "KelvoMCP/lazy_curl_transport.h"
#include "KelvoMCP/open_ai_chat.h"
#include "KelvoMCP/tool_text.h"
#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/sidekick/key_redaction.h"
#include "KelvoMacApp/model/sidekick/provider_settings.h"
#include "KelvoMacApp/model/sidekick/sidekick.h"
#include "KelvoMacApp/model/sidekick/sidekick_keys.h"
#include "KelvoMacApp/model/sidekick/sidekick_texts.h"
#include "KelvoMacApp/model/sidekick/sidekick_tools.h"

namespace kelvo::app {

namespace {
using mcp::OpenAIChat;

// Counts person and assistant lines only, so step and problem lines do not use up the room.
constexpr std::size_t kEarlierLines = 16;
constexpr std::size_t kToolTextLimit = 2500;

bool usableAddress(const std::string& text) {
    if (text.empty()) return false;
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
}

// Builds the request in a fixed order: system prompt, earlier lines oldest first, then the
// question. `kept` points into `history`, which must stay unchanged meanwhile.
std::vector<OpenAIChat::Message> requestMessages(const std::vector<SidekickMessage>& history, const std::string& text) {
    std::vector<const SidekickMessage*> kept;
    for (const auto& line : history)
        if (line.role == SidekickMessage::Role::user || line.role == SidekickMessage::Role::assistant)
            kept.push_back(&line);
    const std::size_t first = kept.size() > kEarlierLines ? kept.size() - kEarlierLines : 0;
    std::vector<OpenAIChat::Message> messages{{"system", sidekick_texts::systemPrompt()}};
    for (std::size_t i = first; i < kept.size(); ++i)
        messages.push_back({kept[i]->role == SidekickMessage::Role::user ? "user" : "assistant", kept[i]->text});
    messages.push_back({"user", text});
    return messages;
}

// Cancellation is sorted out first, as it shows no text. Every other message goes through
// `withoutKey` before it can reach a chat line.
SidekickError failureError(const OpenAIChat::Failure& failure, const std::optional<std::string>& key) {
    if (failure.kind == OpenAIChat::Failure::Kind::cancelled) return SidekickError::cancelled();
    std::string message = withoutKey(failure.message, key);
    // Only a connection that could not be made gets its own kind; other transport failures, such
    // as one that breaks off later, are shown with their message.
    if (failure.kind == OpenAIChat::Failure::Kind::transport &&
        failure.transportCode == OpenAIChat::Failure::kCouldNotConnect)
        return {.kind = SidekickError::Kind::couldNotConnect, .message = std::move(message)};
    return SidekickError::other(std::move(message));
}

// Opening the keyring can take seconds and a locked one prompts: never on the GUI thread.
QFuture<std::optional<std::string>> readKeyOffMain(QThreadPool& pool, SidekickKeys* keys) {
    return offMain(pool, [keys] { return keys->get(SidekickProvider::custom); });
}

QFuture<std::expected<std::vector<std::string>, OpenAIChat::Failure>> listModels(QThreadPool& pool, OpenAIChat client) {
    return offMain(pool, [client = std::move(client)] { return client.models(); });
}

// The step line goes to the GUI thread before the tool runs; queued calls
// keep the order of the model's tool calls.
QFuture<std::expected<std::string, OpenAIChat::Failure>> respondOffMain(QThreadPool& pool, OpenAIChat client,
                                                                       std::vector<OpenAIChat::Message> messages,
                                                                       std::vector<mcp::MCPTool> tools,
                                                                       QPointer<AppModel> model, kit::UUID chatID,
                                                                       std::optional<std::string> key) {
    // The client, messages, tools and key move into the worker, so the exchange does not depend on
    // the coroutine's own variables.
    return offMain(pool, [client = std::move(client), messages = std::move(messages), tools = std::move(tools), model,
                          chatID, key = std::move(key)] {
        // Each tool result is condensed to this limit before the model reads it.
        auto summarize = [](const mcp::JSON& result) { return mcp::ToolText::condense(result, kToolTextLimit); };
        auto onStep = [model, chatID, key](const std::string& toolName) {
            AppModel* target = model.data();
            if (!target) return;
            // The name is copied in because the reference lasts only for this callback, while the
            // line is added later on the model's thread. There the model is checked again.
            QMetaObject::invokeMethod(target, [model, chatID, name = withoutKey(toolName, key)] {
                if (model)
                    model->sidekick().append(chatID, SidekickMessage::make(SidekickMessage::Role::step,
                                                                          sidekick_texts::stepLabel(name)));
            });
        };
        return client.respond(messages, tools, "Sidekick", summarize, onStep);
    });
}
// Done once the events already posted to `context`'s thread have run: the
// steps the pool posted while answering are in the chat before the answer,
// even when the answer was ready before anyone waited for it.
QFuture<void> afterPostedEvents(QObject* context) {
    // Shared because a `QPromise` can only be moved, and it has to outlive this function until the
    // posted call finishes it.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    // Queued explicitly: called from the context's own thread, the default connection would run at
    // once, ahead of the step lines still waiting in the queue.
    QMetaObject::invokeMethod(context, [promise] { promise->finish(); }, Qt::QueuedConnection);
    return done;
}
}  // namespace

// A transport given from outside wins. Otherwise one shared client is made on first use and kept
// for the life of the process.
std::shared_ptr<const mcp::ChatTransport> Sidekick::transport() const {
    if (environment_.transport) return environment_.transport;
    static const auto curl = std::make_shared<const mcp::LazyCurlTransport>();
    return curl;
}

// Settles the address, the key and the model name in that order, each able to end the run with its
// own error, and only then starts the exchange.
QCoro::Task<std::expected<void, SidekickError>> Sidekick::sendHTTP(std::shared_ptr<Run> run, std::string text,
                                                                   std::vector<Message> history, SidekickThread chat) {
    QPointer<AppModel> model = model_;
    const std::optional<std::string> base = provider_settings::baseURL(defaults_, chat.provider);
    // Checked before the key is read, so a missing or malformed address never opens the keyring.
    if (!base || !usableAddress(*base)) co_return std::unexpected(SidekickError::other("Set the server address in Settings › Sidekick."));
    std::optional<std::string> key;
    // Only the `custom` provider has a key read; for the others it stays none, in the requests and
    // in the redaction alike.
    if (chat.provider == SidekickProvider::custom && environment_.keys) {
        key = co_await readKeyOffMain(model->pool(), environment_.keys);
        if (!model || run->cancelled) co_return std::unexpected(SidekickError::cancelled());
    }
    std::string modelName = chat.model.value_or("");
    if (modelName.empty()) {
        OpenAIChat lister(*base, key, "", transport());
        // The run's own flag, shared with the pool, so a stop reaches the listing as well as the
        // later exchange.
        lister.cancel = run->cancel;
        auto listed = co_await listModels(model->pool(), std::move(lister));
        if (!model) co_return std::unexpected(SidekickError::cancelled());
        if (run->cancelled) co_return std::unexpected(SidekickError::cancelled());
        // A failed listing and an empty one are treated alike, since either way there is no name
        // to ask with.
        if (!listed || listed->empty()) {
            if (chat.provider == SidekickProvider::ollama)
                co_return std::unexpected(SidekickError::other(
                    "Ollama has no models yet, or isn't running. Run `ollama pull llama3.1` in Terminal, then try again."));
            co_return std::unexpected(SidekickError::other("Choose a model for " + std::string(chat.provider.title()) +
                                                           " in Settings › Sidekick."));
        }
        modelName = listed->front();
        // Remembered on the chat, so its next run skips the listing. The stored name goes through
        // `withoutKey`, while this request uses the name just as the server listed it.
        chooseModel(chat.id, withoutKey(modelName, key));
    }
    OpenAIChat client(*base, key, modelName, transport());
    client.cancel = run->cancel;
    // The tools get the gate because they are called on the pool but act on the GUI thread.
    auto answered = co_await respondOffMain(model->pool(), std::move(client), requestMessages(history, text),
                                            SidekickTools::offered(*model, toolGate()), model, chat.id, key);
    // Comes before the outcome is looked at, so the steps of a failed exchange are also in the
    // chat before its problem line. This is one more wait, hence the checks after it.
    if (model) co_await afterPostedEvents(model.data());
    // An answer that was on its way when the person stopped the run is dropped.
    if (!model || run->cancelled) co_return std::unexpected(SidekickError::cancelled());
    if (!answered) co_return std::unexpected(failureError(answered.error(), key));
    // The answer is added whole, as one new line, after the key is taken out of it in case the
    // server repeated it.
    append(chat.id, Message::make(Message::Role::assistant, withoutKey(*answered, key)));
    co_return std::expected<void, SidekickError>{};
}

}  // namespace kelvo::app

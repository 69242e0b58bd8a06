// Command-line agents: the program found where its installer put it, the
// agent server held for the bridge, and the run's answer, steps, session id
// and problems written into the chat as they come.
#include <QPointer>
#include <qcoro/qcorofuture.h>

#include "KelvoMacApp/model/agents/agent_tools.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/sidekick/agent_run.h"
#include "KelvoMacApp/model/sidekick/cli_locator.h"
#include "KelvoMacApp/model/sidekick/sidekick.h"
#include "KelvoMacApp/model/sidekick/sidekick_texts.h"

namespace kelvo::app {

namespace {
// Each callback finds the chat through the app model, held weakly: a run
// never keeps the assistant alive.
AgentRunCallbacks chatCallbacks(QPointer<AppModel> model, kit::UUID chatID) {
    using Role = SidekickMessage::Role;
    // The callbacks carry the chat's id and no pointer to it, so a chat deleted during the run is
    // simply not found: the streamed text, the step, the session and the problem are then all
    // dropped.
    return {
        .appendAnswer = [model, chatID](const std::string& text) { if (model) model->sidekick().appendAssistant(text, chatID); },
        .setAnswer = [model, chatID](const std::string& text) { if (model) model->sidekick().setAssistant(text, chatID); },
        .extendAnswer = [model, chatID](const std::string& text) { if (model) model->sidekick().extendAssistant(text, chatID); },
        .step = [model, chatID](const std::string& tool) {
            // A step line ends the answer above it: the last line is no longer the assistant's, so
            // the next streamed text opens a new line below the step.
            if (model) model->sidekick().append(chatID, SidekickMessage::make(Role::step, sidekick_texts::stepLabel(tool)));
        },
        .session = [model, chatID](const std::string& id) {
            // Kept on the chat, where the next run's `sendAgent` reads it back as the request's
            // session id.
            if (model) model->sidekick().rememberSession(chatID, id);
        },
        .problem = [model, chatID](const std::string& text) {
            if (model) model->sidekick().append(chatID, SidekickMessage::make(Role::problem, text));
        },
    };
}
}  // namespace

void Sidekick::appendAssistant(const std::string& text, const kit::UUID& chatID) {
    streamAnswer(text, chatID, Join::block);
}

void Sidekick::setAssistant(const std::string& text, const kit::UUID& chatID) {
    streamAnswer(text, chatID, Join::replace);
}

void Sidekick::extendAssistant(const std::string& text, const kit::UUID& chatID) {
    streamAnswer(text, chatID, Join::extend);
}

// All three public verbs end here and differ only in `join`. The edit touches the text in place
// and does not stamp the chat.
void Sidekick::streamAnswer(const std::string& text, const kit::UUID& chatID, Join join) {
    // Without this check the search below could come back with the end iterator, which is then
    // dereferenced. It also keeps a deleted chat from causing an edit of the list.
    if (!thread(chatID)) return;
    threads_.edit([&](std::vector<SidekickThread>& threads) {
        auto chat = std::find_if(threads.begin(), threads.end(), [&](const SidekickThread& t) { return t.id == chatID; });
        auto& lines = chat->messages;
        // Only the very last line counts. With an answer, then a step, even `replace` leaves the
        // earlier answer alone and adds a line.
        if (!lines.empty() && lines.back().role == Message::Role::assistant) {
            std::string& answer = lines.back().text;
            switch (join) {
                // With "One" in the line and "Two" arriving, `block` gives "One", a blank line and
                // "Two"; `replace` gives "Two"; `extend` gives "OneTwo".
                case Join::block: answer += "\n\n" + text; break;
                case Join::replace: answer = text; break;
                case Join::extend: answer += text; break;
            }
        } else {
            // The first piece of an answer is taken as it is for every `join`, so a block gets no
            // blank line in front of it.
            lines.push_back(Message::make(Message::Role::assistant, text));
        }
    });
}

QCoro::Task<Sidekick::Result> Sidekick::sendAgent(std::shared_ptr<Run> run, std::string text,
                                                  std::vector<Message> history, SidekickThread chat) {
    // A local copy, because the assistant may be gone after a wait. Each wait below is followed by
    // a check of this copy before any member is used.
    QPointer<AppModel> model = model_;
    const std::string name(chat.provider.programName().value_or(""));
    const std::optional<std::string> program =
        environment_.home.empty() ? CLILocator::path(name) : CLILocator::path(name, environment_.home);
    // The provider's readiness sentence becomes the problem shown, and no agent server is held for
    // a run that cannot start.
    if (!program) co_return std::unexpected(SidekickError::other(problem(chat.provider).value_or("")));
    model->agents().holdAgentServerForSidekick();

    // The chat is the copy taken for this run, so a model or session changed meanwhile counts from
    // the next run. An empty model name is passed as none.
    AgentRequest request{.provider = chat.provider,
                         .text = text,
                         .systemPrompt = sidekick_texts::systemPrompt(),
                         .transcript = sidekick_texts::transcript(history, 12),
                         .model = chat.model && !chat.model->empty() ? chat.model : std::nullopt,
                         .sessionID = chat.sessionID,
                         .bridgePath = environment_.appFolder + "/Contents/MacOS/kelvo-mcp"};
    if (chat.provider == SidekickProvider::antigravity) {
        AgentTools tools(*model, model->agents());
        mcp::JSON status = co_await tools.toolStatus("Sidekick");
        // No process exists yet that `stop` could end, so a run stopped during this wait has to
        // turn back here or its agent would still start.
        if (!model || run->cancelled) co_return std::unexpected(SidekickError::cancelled());
        request.status = std::move(status);
    }

    auto agent = std::make_shared<AgentRun>(std::move(request), *program, chatCallbacks(model, chat.id));
    // Set before the start, so the process can be reached from its first moment. The local pointer
    // keeps the agent alive through the wait even if this member is cleared.
    process_ = agent;
    agent->start();
    AgentRunEnd end = co_await agent->ended();
    if (!model) co_return std::unexpected(SidekickError::cancelled());
    // A newer run may have put its own agent here while this one was ending; only this run's own
    // reference is dropped.
    if (process_ == agent) process_.reset();
    switch (end.kind) {
    case AgentRunEnd::Kind::finished: co_return Result{};
    case AgentRunEnd::Kind::failed: co_return std::unexpected(SidekickError::other(end.text));
    // Leaves the switch for the cancelled error below, which adds no line to the chat.
    case AgentRunEnd::Kind::cancelled: break;
    }
    co_return std::unexpected(SidekickError::cancelled());
}

}  // namespace kelvo::app

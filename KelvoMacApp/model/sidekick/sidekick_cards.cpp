// Intent cards in a chat: confirming a proposal (its own task, outside the
// run), cancelling, changing the words, and choosing an offered choice (as
// the assistant's run).
#include <QPointer>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/sidekick/sidekick.h"

namespace kelvo::app {

using Status = IntentRequest::Status;

const SidekickThread* Sidekick::threadContaining(const kit::UUID& messageID) const {
    for (const auto& chat : threads_.peek())
        for (const auto& line : chat.messages)
            if (line.id == messageID) return &chat;
    return nullptr;
}

void Sidekick::setCardStatus(const kit::UUID& id, Status status) {
    if (!intentCards_.peek().contains(id)) return;
    intentCards_.edit([&](std::map<kit::UUID, IntentRequest>& cards) { cards.at(id).status = std::move(status); });
}

void Sidekick::confirmCard(const kit::UUID& id) {
    auto found = intentCards_.peek().find(id);
    if (found == intentCards_.peek().end() || found->second.status != Status::pending() || !model_) return;
    const intent::IntentProposal* proposal = found->second.decision.proposal();
    if (!proposal) return;
    intent::IntentProposal confirmed = *proposal;
    setCardStatus(id, Status::working());
    runConfirm(id, std::move(confirmed));
}

QCoro::Task<> Sidekick::runConfirm(kit::UUID cardID, intent::IntentProposal proposal) {
    QPointer<AppModel> model = model_;
    IntentOutcome outcome = co_await model->intents().confirm(proposal);
    if (!model) co_return;
    if (intentCards_.peek().contains(cardID)) {
        if (const auto* changed = outcome.changedDecision()) {
            setCardStatus(cardID, Status::stopped("Things changed since this was made."));
            const std::string utterance = intentCards_.peek().at(cardID).utterance;
            if (const SidekickThread* chat = threadContaining(cardID)) {
                const kit::UUID chatID = chat->id;
                if (!handle(*changed, proposal.intent, utterance, chatID))
                    append(chatID, Message::make(Message::Role::step, "Nothing to do now."));
            }
        } else if (std::holds_alternative<IntentOutcome::HandedOn>(outcome.value) ||
                   std::holds_alternative<IntentOutcome::Done>(outcome.value)) {
            setCardStatus(cardID, Status::done(*outcome.text()));
        } else {
            setCardStatus(cardID, Status::stopped(*outcome.text()));
        }
    }
    save();
}

void Sidekick::cancelCard(const kit::UUID& id) {
    auto found = intentCards_.peek().find(id);
    if (found == intentCards_.peek().end() || found->second.status != Status::pending()) return;
    setCardStatus(id, Status::cancelled());
}

void Sidekick::changeCard(const kit::UUID& id) {
    auto found = intentCards_.peek().find(id);
    if (found == intentCards_.peek().end() || found->second.status != Status::pending()) return;
    std::string utterance = found->second.utterance;
    setCardStatus(id, Status::cancelled());
    composerPrefill_.set(std::move(utterance));
}

void Sidekick::choose(const intent::IntentChoice& choice, const kit::UUID& id) {
    auto found = intentCards_.peek().find(id);
    if (found == intentCards_.peek().end() || found->second.status != Status::pending() || !model_ ||
        workingThread_.peek())
        return;
    const SidekickThread* chat = threadContaining(id);
    if (!chat) return;
    const kit::UUID chatID = chat->id;
    setCardStatus(id, Status::answered(choice.label));
    workingThread_.set(chatID);
    auto run = std::make_shared<Run>();
    task_ = run;
    runChoice(run, id, choice, chatID);
}

QCoro::Task<> Sidekick::runChoice(std::shared_ptr<Run> run, kit::UUID cardID, intent::IntentChoice choice,
                                  kit::UUID chatID) {
    QPointer<AppModel> model = model_;
    const SidekickThread chosenIn = *thread(chatID);
    intent::IntentDecision decision = co_await model->intents().decide(choice.intent);
    if (!model) co_return;
    if (!run->cancelled) {
        const std::string utterance = intentCards_.peek().at(cardID).utterance;
        if (!handle(decision, choice.intent, utterance, chatID)) {
            const SidekickThread* now = thread(chatID);
            SidekickThread chat = now ? *now : chosenIn;
            std::vector<Message> history = chat.messages;
            co_await ask(run, utterance, std::move(history), std::move(chat));
            if (!model) co_return;
        }
    }
    endRun(run);
}

}  // namespace kelvo::app

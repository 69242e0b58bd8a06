/*
 * Keeps request cards in one tracked map and moves each through its statuses. Steps look a card up
 * without recording a read, check its status, and write only when the step applies, so a late or
 * repeated call changes nothing. A confirmation takes two calls: `startConfirm` hands out the
 * proposal, and `finish` later records the outcome.
 */
#include "KelvoMacApp/model/intent/intent_cards.h"

#include <variant>

namespace kelvo::app {

using Status = IntentRequest::Status;

namespace {
bool ended(const Status& status) { return status.kind != Status::Case::pending && status.kind != Status::Case::working; }

Status statusAfter(const IntentOutcome& outcome) {
    // Has to come first: a changed outcome has no text, and the dereferences below rely on one.
    if (outcome.changedDecision()) return Status::stopped(IntentCards::kChanged);
    const bool done = std::holds_alternative<IntentOutcome::HandedOn>(outcome.value) ||
                      std::holds_alternative<IntentOutcome::Done>(outcome.value);
    return done ? Status::done(*outcome.text()) : Status::stopped(*outcome.text());
}
}  // namespace

const IntentRequest* IntentCards::find(const kit::UUID& id) const {
    auto found = cards_.peek().find(id);
    return found == cards_.peek().end() ? nullptr : &found->second;
}

const IntentRequest* IntentCards::pending(const kit::UUID& id) const {
    const IntentRequest* card = find(id);
    // Compares the whole status, so a pending kind with leftover text would not count.
    return card && card->status == Status::pending() ? card : nullptr;
}

void IntentCards::add(const kit::UUID& id, intent::IntentDecision decision, intent::Intent reading,
                      std::string utterance) {
    IntentRequest request{.id = id,
                          .utterance = std::move(utterance),
                          .intent = std::move(reading),
                          .decision = std::move(decision),
                          .status = Status::pending()};
    // An id already present has its card replaced, which also puts it back to pending.
    cards_.edit([&](std::map<kit::UUID, IntentRequest>& cards) { cards.insert_or_assign(id, std::move(request)); });
}

void IntentCards::remove(const kit::UUID& id) {
    if (!find(id)) return;
    cards_.edit([&](std::map<kit::UUID, IntentRequest>& cards) { cards.erase(id); });
}

void IntentCards::setStatus(const kit::UUID& id, Status status) {
    // `at` throws for an unknown id, so callers look the card up first.
    cards_.edit([&](std::map<kit::UUID, IntentRequest>& cards) { cards.at(id).status = std::move(status); });
}

std::optional<intent::IntentProposal> IntentCards::startConfirm(const kit::UUID& id) {
    const IntentRequest* card = pending(id);
    const intent::IntentProposal* proposal = card ? card->decision.proposal() : nullptr;
    if (!proposal) return std::nullopt;
    // Copied before the edit, since `proposal` points into the stored card.
    intent::IntentProposal confirmed = *proposal;
    setStatus(id, Status::working());
    return confirmed;
}

void IntentCards::finish(const kit::UUID& id, const IntentOutcome& outcome) {
    const IntentRequest* card = find(id);
    // The first ending stands: a second outcome after done is dropped, as is one for a removed
    // card.
    if (!card || ended(card->status)) return;
    setStatus(id, statusAfter(outcome));
}

bool IntentCards::cancel(const kit::UUID& id) {
    if (!pending(id)) return false;
    setStatus(id, Status::cancelled());
    return true;
}

std::optional<std::string> IntentCards::change(const kit::UUID& id) {
    const IntentRequest* card = pending(id);
    if (!card) return std::nullopt;
    std::string words = card->utterance;
    setStatus(id, Status::cancelled());
    return words;
}

std::optional<intent::Intent> IntentCards::choose(const kit::UUID& id, const intent::IntentChoice& choice) {
    if (!pending(id)) return std::nullopt;
    setStatus(id, Status::answered(choice.label));
    return choice.intent;
}

}  // namespace kelvo::app

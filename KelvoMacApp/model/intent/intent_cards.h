#pragma once
// The intent cards' one state machine, for the command palette and the
// assistant's chat alike. A card is an understood request with its status,
// kept by id. It starts pending, and every step acts on a pending card only:
// confirming makes it working until the outcome ends it, choosing answers it,
// cancelling and changing the words cancel it. A confirmation whose request
// no longer leads to the same proposal ends its card as stopped ("Things
// changed since this was made."); the host shows the new decision as a new
// card. What the host does around a step (put words back, close, ask the
// provider) is the host's; the card's status is only ever set here.

#include <map>
#include <optional>
#include <string>

#include "KelvoIntent/intent.h"
#include "KelvoIntent/intent_choice.h"
#include "KelvoIntent/intent_decision.h"
#include "KelvoKit/KelvoCore/uuid.h"
#include "KelvoMacApp/foundation/observation_registrar.h"
#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/intent/intent_outcome.h"
#include "KelvoMacApp/model/intent/intent_request.h"

namespace kelvo::app {

class IntentCards {
public:
    // The line a card whose request changed under it ends with.
    static constexpr const char* kChanged = "Things changed since this was made.";

    // The cards are the tracked field `field` of `registrar`.
    IntentCards(ObservationRegistrar& registrar, const char* field) : cards_(registrar, field) {}

    // Every card by id; records the read.
    const std::map<kit::UUID, IntentRequest>& cards() const { return cards_.get(); }
    // The card `id`, without recording a read; null when none.
    const IntentRequest* find(const kit::UUID& id) const;

    // A new pending card `id` (its request takes the id) for `decision`.
    void add(const kit::UUID& id, intent::IntentDecision decision, intent::Intent reading, std::string utterance);
    // Forgets the card; later steps and outcomes for it do nothing.
    void remove(const kit::UUID& id);

    // A pending proposal becomes working; the proposal to confirm. None for
    // any other card, and nothing changes.
    std::optional<intent::IntentProposal> startConfirm(const kit::UUID& id);
    // How the confirmation ended, on a card not ended yet: handed on or done
    // end it done with the outcome's line, cancelled or failed stopped with
    // it, changed stopped with `kChanged`. Nothing for an ended card.
    void finish(const kit::UUID& id, const IntentOutcome& outcome);
    // A pending card is cancelled; false for any other.
    bool cancel(const kit::UUID& id);
    // A pending card is cancelled; its words, to put back where they were typed.
    std::optional<std::string> change(const kit::UUID& id);
    // A pending card is answered with the choice's label; the choice's
    // reading, to decide next.
    std::optional<intent::Intent> choose(const kit::UUID& id, const intent::IntentChoice& choice);

private:
    // The card when it is pending; null otherwise.
    const IntentRequest* pending(const kit::UUID& id) const;
    void setStatus(const kit::UUID& id, IntentRequest::Status status);

    Tracked<std::map<kit::UUID, IntentRequest>> cards_;
};

}  // namespace kelvo::app

/*
 * Maps a request's decision and status to plain values that the card turns into widgets: header,
 * tint, status line, opacity and help text. The functions keep no state and do not depend on each
 * other, so they can be called in any order and as often as needed. Decision and status are looked
 * at separately, which lets a refusal keep its warning tint whatever its status.
 */
#include "KelvoMacApp/intent_card/intent_card_look.h"

#include <variant>

namespace kelvo::app {

namespace {
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
}  // namespace

CardHeader cardHeader(const intent::IntentDecision& decision) {
    // There is no catch-all lambda, so a new kind of decision fails to compile until it is given a
    // header here.
    return std::visit(
        Overloaded{
            [](const intent::ReadOnlyStep&) { return CardHeader{"sparkles", "Kelvo understood", ""}; },
            [](const intent::IntentProposal& p) { return CardHeader{"sparkles", "Kelvo understood", p.title}; },
            [](const intent::IntentClarification&) {
                return CardHeader{"questionmark.bubble", "Kelvo needs a bit more", ""};
            },
            [](const intent::IntentRefusal&) { return CardHeader{"hand.raised", "Kelvo won't do that", ""}; },
            [](const intent::IntentDecision::Nothing&) { return CardHeader{"info.circle", "Nothing to do", ""}; },
            [](const intent::IntentDecision::PassThrough&) { return CardHeader{"sparkles", "Kelvo understood", ""}; },
        },
        decision.value);
}

CardTint cardTint(const intent::IntentDecision& decision) {
    if (std::holds_alternative<intent::IntentRefusal>(decision.value))
        return {.tint = Token::warning, .border = Token::warning, .borderAlpha = 0.5};
    return {.tint = Token::ai, .border = Token::border, .borderAlpha = 1.0};
}

std::optional<StatusLine> statusLine(const IntentRequest::Status& status) {
    using Case = IntentRequest::Status::Case;
    // No default case, so a compiler that checks enum switches can point out a status left
    // unhandled; the return after it covers values outside the enum.
    switch (status.kind) {
    case Case::pending:
    case Case::working: return std::nullopt;
    case Case::done: return StatusLine{"checkmark.circle.fill", status.text, false, Token::success, true};
    case Case::answered: return StatusLine{"arrow.turn.down.right", status.text, false, Token::textSecondary, false};
    case Case::stopped: return StatusLine{"xmark.circle", status.text, false, Token::textSecondary, true};
    case Case::cancelled:
        // The one text written here rather than taken from the request, so fixedText is true and
        // the card passes it through shown().
        return StatusLine{"xmark.circle", "Cancelled. Nothing changed.", true, Token::textSecondary, false};
    }
    return std::nullopt;
}

double cardOpacity(const IntentRequest::Status& status) {
    using Case = IntentRequest::Status::Case;
    return status.kind == Case::pending || status.kind == Case::working ? 1.0 : 0.75;
}

std::string confirmHelp(const intent::IntentProposal& proposal) {
    // A restore is the one kind whose help announces an immediate effect; other kinds promise a
    // further step.
    return proposal.kind.kind == intent::ProposalKind::Case::restore ? "Put these back now"
                                                                     : "Nothing moves yet: the next step shows every item";
}

}  // namespace kelvo::app

#pragma once
// What a card shows for its request, apart from widgets: the header's icon
// and eyebrow by decision, the tint, the status line, the dimming and the
// primary button's help. Texts are the product's own, before the wording
// table; the parts that come from the request are kept verbatim.

#include <optional>
#include <string>

#include "KelvoMacApp/model/intent/intent_request.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

struct CardHeader {
    std::string symbol;
    std::string eyebrow;      // the product's words ("Kelvo understood")
    std::string proposalTitle;  // a proposal's title, shown verbatim after " · "; empty otherwise
};

CardHeader cardHeader(const intent::IntentDecision& decision);

// Refusals are tinted warning with a half-transparent warning border; every
// other decision the assistant's colour with the plain border.
struct CardTint {
    Token tint;
    Token border;
    double borderAlpha;
};
CardTint cardTint(const intent::IntentDecision& decision);

struct StatusLine {
    std::string symbol;
    std::string text;
    bool fixedText;  // the product's own words ("Cancelled. Nothing changed."), else the request's
    Token colour;
    bool wraps;
};
// None while pending or working.
std::optional<StatusLine> statusLine(const IntentRequest::Status& status);

// 1 while the card waits or works, 0.75 once it has ended.
double cardOpacity(const IntentRequest::Status& status);

// The primary button's hover help.
std::string confirmHelp(const intent::IntentProposal& proposal);

}  // namespace kelvo::app

#include "KelvoIntent/intent.h"

#include "KelvoIntent/intent_text.h"

namespace kelvo::intent {

namespace {

constexpr int kLabelNameLimit = 40;

std::string named(std::string_view lead, const std::optional<std::string>& name, std::string_view fallback) {
    std::string out(lead);
    out += name ? IntentText::display(*name, kLabelNameLimit) : std::string(fallback);
    return out;
}

}  // namespace

Intent Intent::unknown(std::string utterance, IntentSource source) {
    Intent i;
    i.action = IntentAction::unknown;
    i.confidence = 0;
    i.source = source;
    i.utterance = std::move(utterance);
    return i;
}

std::string Intent::label() const {
    using enum IntentAction;
    switch (action) {
        case scan: return "Scan for junk again";
        case showPage:
            if (target && target->kind == CleanTarget::Case::category) {
                return "Show " + IntentText::display(target->categoryID, kLabelNameLimit);
            }
            return "Open " + (page ? std::string(title(*page)) : std::string("page"));
        case clean:
            if (!target) return "Clean up";
            switch (target->kind) {
                case CleanTarget::Case::group: return "Clean " + std::string(title(target->groupValue));
                case CleanTarget::Case::category:
                    return "Clean " + IntentText::display(target->categoryID, kLabelNameLimit);
                case CleanTarget::Case::safe: return "Clean the safe stuff";
                case CleanTarget::Case::recommended: return "Clean everything Kelvo recommends";
            }
            return "Clean up";
        case freeSpace:
            return gigabytes ? "Free up " + IntentText::gigabytes(*gigabytes) : std::string("Free up space");
        case uninstall: return named("Uninstall ", appName, "an app");
        case securityCheck: return "Run the security check";
        case malwareScan: return "Scan for malware";
        case quarantine: return named("Quarantine ", findingName, "a finding");
        case restore: return "Put back the last cleanup";
        case explain: return "Ask Sidekick";
        case refuse: return "Not something Kelvo does";
        case unknown: return "Ask Sidekick";
    }
    return "Ask Sidekick";
}

}  // namespace kelvo::intent

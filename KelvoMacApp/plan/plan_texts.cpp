#include "KelvoMacApp/plan/plan_texts.h"

#include <cctype>

#include "KelvoMacCore/format.h"

namespace kelvo::app {

std::string pendingCountText(std::size_t entries) { return format::count(std::int64_t(entries), "item", "items"); }

std::string pendingSizeText(std::uint64_t bytes) { return format::upTo(bytes) + " will move to the Trash"; }

std::string resultText(const client::TrashReport& report) {
    std::string text = "Moved " + format::count(std::int64_t(report.moved), "item", "items") + " to the Trash · " +
                       format::upTo(report.bytesMoved);
    if (!report.skipped.empty()) text += " · " + std::to_string(report.skipped.size()) + " skipped";
    return text;
}

std::string reviewTitle(std::size_t items) {
    return "Move " + format::count(std::int64_t(items), "item", "items") + " to the Trash?";
}

std::string reviewSummary(std::uint64_t bytes) {
    return format::upTo(bytes) + ". You can put everything back from History, or from the Trash, until you empty it.";
}

std::string refusalText(std::string reason) {
    // Engine refusals are ASCII sentences; a first byte outside ASCII stays.
    if (!reason.empty() && static_cast<unsigned char>(reason[0]) < 0x80)
        reason[0] = char(std::toupper(static_cast<unsigned char>(reason[0])));
    return reason;
}

}  // namespace kelvo::app

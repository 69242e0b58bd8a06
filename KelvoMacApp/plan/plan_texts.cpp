/*
 * Builds the plan's sentences as plain strings from counts, byte totals and refusals, without
 * reading any shared state. Both refusal texts go through refusedEntry(), so a path and its reason
 * look the same in the short and the full form.
 */
#include "KelvoMacApp/plan/plan_texts.h"

#include <cctype>

#include "KelvoMacCore/format.h"
#include "KelvoMacCore/locale_numbers.h"

namespace kelvo::app {

std::string pendingCountText(std::size_t entries) { return format::count(std::int64_t(entries), "item", "items"); }

std::string pendingSizeText(std::uint64_t bytes) { return format::upTo(bytes) + " will move to the Trash"; }

std::string resultText(const client::TrashReport& report, std::size_t refused) {
    // The total is moved plus refused, and the noun follows that total: 1 moved and 4 refused
    // gives "1 of 5 items". With nothing refused the short form is used.
    std::string moved = refused == 0 ? format::count(std::int64_t(report.moved), "item", "items")
                                     : maccore::localeInteger(std::int64_t(report.moved)) + " of " +
                                           format::count(std::int64_t(report.moved + refused), "item", "items");
    return "Moved " + moved + " to the Trash · " + format::upTo(report.bytesMoved);
}

namespace {
std::string refusedEntry(const client::PathIssue& issue, std::string_view home) {
    return format::path(issue.path, home) + " — " + refusalText(issue.reason);
}
}  // namespace

std::string refusedSummary(const std::vector<client::PathIssue>& refused, std::string_view home) {
    if (refused.empty()) return {};
    std::string line = refusedEntry(refused.front(), home);
    // The first entry is already written out, so three refusals end in " and 2 more" and a single
    // one gets no suffix.
    if (refused.size() > 1) line += " and " + maccore::localeInteger(std::int64_t(refused.size() - 1)) + " more";
    return line;
}

std::string refusedList(const std::vector<client::PathIssue>& refused, std::string_view home) {
    std::string list;
    for (const auto& issue : refused) list += (list.empty() ? "" : "; ") + refusedEntry(issue, home);
    return list;
}

std::string reviewTitle(std::size_t items) {
    return "Move " + format::count(std::int64_t(items), "item", "items") + " to the Trash?";
}

std::string reviewSummary(std::uint64_t bytes) {
    return format::upTo(bytes) + ". You can put everything back from History, or from the Trash, until you empty it.";
}

// Works on its own copy of the string. The cast to unsigned char is needed because toupper() is
// undefined for negative values, and changing one byte of a multi-byte character could break it.
std::string refusalText(std::string reason) {
    // Engine refusals are ASCII sentences; a first byte outside ASCII stays.
    if (!reason.empty() && static_cast<unsigned char>(reason[0]) < 0x80)
        reason[0] = char(std::toupper(static_cast<unsigned char>(reason[0])));
    return reason;
}

}  // namespace kelvo::app

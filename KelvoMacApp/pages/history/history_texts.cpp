/*
 * Builds the batch row's detail line and tooltip from the values passed in, without keeping any
 * state.
 */
#include "KelvoMacApp/pages/history/history_texts.h"

#include "KelvoMacCore/format.h"

namespace kelvo::app {

std::string historyDetail(const client::HistoryBatch& batch) {
    std::string detail = format::count(std::int64_t(batch.moved.size()), "item", "items");
    // These two counts are plain decimals, without the locale's grouping.
    if (!batch.skipped.empty()) detail += " · " + std::to_string(batch.skipped.size()) + " skipped";
    if (!batch.restored.empty()) detail += " · " + std::to_string(batch.restored.size()) + " put back";
    // For 3 moved items, 1 skipped, none restored and source "app", the line reads "3 items · 1
    // skipped · From Kelvo"; any other source is shown as it stands.
    detail += batch.source == "app" ? " · From Kelvo" : " · From " + batch.source;
    return detail;
}

std::string putBackTip(std::uint64_t restorable) {
    return restorable == 0 ? "Nothing left to put back: already restored or no longer in the Trash."
                           : "Move these items back where they were.";
}

}  // namespace kelvo::app

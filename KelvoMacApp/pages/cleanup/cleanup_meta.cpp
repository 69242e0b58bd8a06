/*
 * Adds up one page's categories into a single line of text, reading the chosen sizes from the
 * basket and appending the scan's text.
 */
#include "KelvoMacApp/pages/cleanup/cleanup_meta.h"

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

std::string cleanupMeta(const AppModel& model, const std::vector<client::JunkCategory>& categories,
                        const ScanState& state) {
    std::uint64_t found = 0;
    std::uint64_t selected = 0;
    std::int64_t count = 0;
    for (const auto& category : categories) {
        found += category.bytes;
        selected += model.basket().selectedBytes(category);
        count += std::int64_t(category.items.size());
    }
    std::string text = format::upTo(found) + " found · " + format::upTo(selected) + " selected · " +
                       format::count(count, "item", "items");
    // Comes last, so the totals keep their place when a scan starts or ends.
    if (state.isScanning()) text += " · " + state.text();
    return text;
}

}  // namespace kelvo::app

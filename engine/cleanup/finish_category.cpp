/*
 * Sorts one category's items and totals them into its result. Each item's selected flag must be
 * set before, since selected_bytes is summed from it here.
 */
#include "engine/cleanup/finish_category.h"

#include <algorithm>

#include "engine/base/saturating.h"

namespace kelvo::cleanup {

CategoryResult finish(std::string id, std::string name, CategoryGroup group, JunkSafety safety, CategoryAction action,
                      std::string explain, std::vector<CleanupItem> items) {
    // The comparison must be strict: with >=, equal sizes would each come before the other, which
    // std::stable_sort does not allow.
    std::stable_sort(items.begin(), items.end(),
                     [](const CleanupItem& a, const CleanupItem& b) { return a.bytes > b.bytes; });
    std::uint64_t bytes = 0;
    std::uint64_t selected_bytes = 0;
    for (const auto& item : items) {
        bytes = saturating_add(bytes, item.bytes);
        if (item.selected) selected_bytes = saturating_add(selected_bytes, item.bytes);
    }
    return {std::move(id), std::move(name), group, safety, action, std::move(explain), std::move(items), bytes,
            selected_bytes};
}

}  // namespace kelvo::cleanup

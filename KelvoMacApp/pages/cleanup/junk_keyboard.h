#pragma once
// The junk list's keyboard: j/k (and the arrows) move the inspected row over
// the visible rows, x (and space) ticks what the inspector shows, → (and
// return) opens the inspected category, ← closes it, home and end go to the
// first and last row. `handleJunkKey` answers
// whether the key was consumed; an ignored key goes on to the window.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoMacApp/model/page.h"
#include "engine-interface/KelvoEngine/junk_records.h"

namespace kelvo::app {

class AppModel;

struct RowRef {
    std::string category;
    std::optional<std::string> path;  // set for an item row
    bool operator==(const RowRef&) const = default;
};

// The rows in drawing order: each category, then its items when open.
std::vector<RowRef> visibleRows(const std::vector<client::JunkCategory>& categories,
                                const std::set<std::string>& expanded);

// Scrolls the row with this identity ("c:" id, "i:" path) into view, the
// least distance, not animated.
using ScrollTo = std::function<void(const std::string& identity)>;

bool handleJunkKey(std::string_view key, AppModel& model, Page page, std::set<std::string>& expanded,
                   const ScrollTo& scrollTo);

}  // namespace kelvo::app

#pragma once
// The Overview page's derived texts, read from the model at each refresh
// (reads are tracked). Texts are the product's own wording, before the
// wording table; outside parts (paths, location names) are marked where
// they join.

#include <string>
#include <string_view>
#include <vector>

#include "KelvoMacApp/model/app_model.h"

namespace kelvo::app {

// "<free> free of <total> · <scan part> · <n local snapshots>", parts that
// apply only; empty without any.
std::string overviewMeta(const AppModel& model);
// The symbol before a category row, by category id; "folder" for others.
std::string_view categorySymbol(std::string_view id);
// "12 items", "Advice only · 1 item".
std::string categoryDetail(const client::JunkCategory& category);
// The cleanup page that lists a category's group.
Page pageForGroup(client::CategoryGroup group);
// The fixed text of the Full Disk Access notice, before and after the
// skipped locations (the locations are outside text and join unchanged).
struct NoticeDetail {
    std::string before;
    std::vector<std::string> locations;
    std::string after;
};
NoticeDetail fullDiskAccessDetail(const std::vector<std::string>& needsAccess);
// "Map your disk" detail: "~ · ≤1.5 GB · 1,204 files" after a map, else the
// invitation. The path part is outside text.
struct MapDetail {
    std::string path;  // empty without a map
    std::string rest;
};
MapDetail mapDetail(const AppModel& model);
std::string historyDetail(const AppModel& model);

}  // namespace kelvo::app

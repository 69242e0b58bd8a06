#pragma once
// What the uninstaller page derives from the store on every redraw: the
// header's meta line, an app row's detail and last-use texts, the three app
// orders and the owner groups of the removed apps' leftovers. Plain values;
// the page keeps the texts and the name order it made between redraws.

#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "KelvoMacApp/model/app_entry.h"
#include "KelvoMacApp/model/scan_state.h"
#include "KelvoMacCore/leftover.h"

namespace kelvo::app {

enum class AppSort { size = 0, lastOpened = 1, name = 2 };

using Sizes = std::map<std::string, std::uint64_t>;

// The load's text while it runs; else "3 apps · 1.2 GB · 2 leftovers from
// removed apps (≤4 KB)".
std::string uninstallerMeta(const std::vector<AppEntry>& apps, const std::vector<Leftover>& orphans,
                            const Sizes& sizes, const ScanState& state);
// "Version 2.1 · In your home folder", either part, or empty; the version
// as the app gives it, the rest through the wording table.
QString appDetail(const InstalledApp& app, const std::string& home);
// "Opened today", "Used about 3 days ago" or "Last use unknown".
std::string lastUseText(const AppEntry& entry, std::chrono::system_clock::time_point now);
// The apps in the chosen order, as positions in `apps`; equal keys keep the
// store's order.
std::vector<std::size_t> sortedAppPositions(const std::vector<AppEntry>& apps, const Sizes& sizes, AppSort sort);
// The largest size known for a listed bundle, 0 when none is.
std::uint64_t largestAppSize(const std::vector<AppEntry>& apps, const Sizes& sizes);
// The orphans grouped by exact owner, groups in the locale's case-insensitive
// order (stable), each group's rows in the store's order.
std::vector<Leftover> groupedOrphans(const std::vector<Leftover>& orphans);
// The folder that holds `path`.
std::string leftoverFolder(const std::string& path);

}  // namespace kelvo::app

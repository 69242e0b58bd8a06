#pragma once
// What the network page derives from the snapshot on every redraw: its two
// lists, the header's meta line and each row's second line. Nothing here is
// stored; the page recomputes it from the store.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KelvoSecurity/app_network.h"

namespace kelvo::app {

// Non-system entries listening beyond this computer, in snapshot order.
std::vector<security::AppNetwork> listeningApps(const std::vector<security::AppNetwork>& apps);

// The lower list: entries with traffic or sockets (system ones only with
// `includeSystem`), those worth a look first, then by bytes both ways, stable.
std::vector<security::AppNetwork> visibleApps(const std::vector<security::AppNetwork>& apps, bool includeSystem,
                                              const std::string& ownBundlePath);

// "2 apps connected now · 1 worth a look · updated 10:42:13 AM".
std::string networkMeta(const std::vector<security::AppNetwork>& apps,
                        const std::optional<std::chrono::system_clock::time_point>& updated,
                        const std::string& ownBundlePath);

// "Listening on port 80" or "Listening on ports 10000, 443": the distinct
// ports listening beyond this computer, the first five in text order.
std::string listeningSubtitle(const security::AppNetwork& app);

// "2 connections · host, host, host +2", else "System service" or "No open
// connections right now". Hosts show their stored names when there are any.
std::string usingSubtitle(const security::AppNetwork& app, const std::map<std::string, std::string>& hostNames);

// A traffic amount in one unit family from zero up: below 1 KB in tenths of
// a KB (at least 0.1 KB for anything sent), so "0 KB" never sits beside
// "204 bytes"; from 1 KB on as every other size ("48 KB", "1.5 MB").
std::string trafficBytes(std::uint64_t bytes);

// Why an entry is worth a look, in one sentence; none when it isn't.
std::optional<std::string> worthALookReason(const security::AppNetwork& app, const std::string& ownBundlePath);

// The sidebar's count: non-system entries with an established connection;
// none before the first snapshot (an empty list).
std::optional<std::string> networkBadge(const std::vector<security::AppNetwork>& apps);

}  // namespace kelvo::app

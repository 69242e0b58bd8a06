#include "KelvoMacApp/pages/network/network_texts.h"

#include <algorithm>
#include <set>

#include "KelvoMacApp/model/needs_a_look.h"
#include "KelvoMacCore/format.h"
#include "KelvoMacCore/locale_date.h"
#include "KelvoMacCore/locale_numbers.h"

namespace kelvo::app {

namespace {
std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string text;
    for (const std::string& each : texts) text += (text.empty() ? "" : std::string(separator)) + each;
    return text;
}

bool connectedNow(const security::AppNetwork& app) { return !app.isSystem && !app.established().empty(); }
}  // namespace

std::string trafficBytes(std::uint64_t bytes) {
    if (bytes == 0 || bytes >= 1000) return format::bytes(bytes);
    const std::uint64_t tenths = std::max<std::uint64_t>(1, (bytes + 50) / 100);
    return tenths >= 10 ? format::bytes(1000) : maccore::localeDecimal(tenths, 1) + " KB";
}

std::optional<std::string> worthALookReason(const security::AppNetwork& app, const std::string& ownBundlePath) {
    if (!needsALook(app, ownBundlePath) || !app.signature) return std::nullopt;
    const std::string open = "Worth a look: it has connections open, and ";
    using Case = security::SignatureKind::Case;
    switch (app.signature->kind) {
    case Case::broken: return open + "its program no longer matches its signature.";
    case Case::missing: return open + "its program is no longer on the disk.";
    case Case::developerID:
    case Case::otherCertificate:
    case Case::adHoc:
    case Case::unsigned_:
    case Case::appStore:
    case Case::apple:
    case Case::unreadable: break;
    }
    return open + "its program isn't from your distribution's packages or a known developer.";
}

std::vector<security::AppNetwork> listeningApps(const std::vector<security::AppNetwork>& apps) {
    std::vector<security::AppNetwork> listening;
    for (const security::AppNetwork& app : apps)
        if (!app.isSystem && std::ranges::any_of(app.listening(), &security::NetConnection::listensBeyondThisMac))
            listening.push_back(app);
    return listening;
}

std::vector<security::AppNetwork> visibleApps(const std::vector<security::AppNetwork>& apps, bool includeSystem,
                                              const std::string& ownBundlePath) {
    std::vector<std::pair<bool, security::AppNetwork>> kept;
    for (const security::AppNetwork& app : apps)
        if ((includeSystem || !app.isSystem) && (app.bytesIn + app.bytesOut != 0 || !app.connections.empty()))
            kept.emplace_back(needsALook(app, ownBundlePath), app);
    std::ranges::stable_sort(kept, [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first;
        return a.second.bytesIn + a.second.bytesOut > b.second.bytesIn + b.second.bytesOut;
    });
    std::vector<security::AppNetwork> visible;
    for (auto& [flagged, app] : kept) visible.push_back(std::move(app));
    return visible;
}

std::string networkMeta(const std::vector<security::AppNetwork>& apps,
                        const std::optional<std::chrono::system_clock::time_point>& updated,
                        const std::string& ownBundlePath) {
    auto connected = std::ranges::count_if(apps, connectedNow);
    auto flagged = std::ranges::count_if(apps, [&](const auto& app) { return needsALook(app, ownBundlePath); });
    std::vector<std::string> shownParts{format::count(connected, "app", "apps") + " connected now"};
    if (flagged > 0) shownParts.push_back(std::to_string(flagged) + " worth a look");
    if (updated) {
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(updated->time_since_epoch()).count();
        shownParts.push_back("updated " + maccore::localeTimeOfDay(seconds, maccore::TimeStyle::mediumTime));
    }
    return joined(shownParts, " · ");
}

std::string listeningSubtitle(const security::AppNetwork& app) {
    std::set<std::string> ports;  // distinct, in plain character order ("10000" before "443")
    for (const security::NetConnection& connection : app.listening()) {
        if (!connection.listensBeyondThisMac()) continue;
        // The last non-empty run between colons ("[::]:443" gives "443").
        std::string_view local = connection.local;
        while (local.ends_with(':')) local.remove_suffix(1);
        std::size_t colon = local.find_last_of(':');
        std::string_view port = colon == std::string_view::npos ? local : local.substr(colon + 1);
        ports.insert(std::string(port.empty() ? std::string_view(connection.local) : port));
    }
    std::vector<std::string> firstFive(ports.begin(), std::next(ports.begin(), std::ptrdiff_t(std::min<std::size_t>(ports.size(), 5))));
    return std::string("Listening on port") + (ports.size() == 1 ? "" : "s") + " " + joined(firstFive, ", ");
}

std::string usingSubtitle(const security::AppNetwork& app, const std::map<std::string, std::string>& hostNames) {
    std::vector<std::string> shownParts;
    if (std::size_t established = app.established().size(); established > 0)
        shownParts.push_back(format::count(std::int64_t(established), "connection", "connections"));
    std::vector<std::string> hosts = app.remoteHosts();
    if (!hosts.empty()) {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < std::min<std::size_t>(hosts.size(), 3); ++i) {
            auto name = hostNames.find(hosts[i]);
            shown.push_back(name == hostNames.end() ? hosts[i] : name->second);
        }
        std::string text = joined(shown, ", ");
        if (hosts.size() > 3) text += " +" + std::to_string(hosts.size() - 3);
        shownParts.push_back(std::move(text));
    }
    if (shownParts.empty()) return app.isSystem ? "System service" : "No open connections right now";
    return joined(shownParts, " · ");
}

std::optional<std::string> networkBadge(const std::vector<security::AppNetwork>& apps) {
    if (apps.empty()) return std::nullopt;
    return std::to_string(std::ranges::count_if(apps, connectedNow));  // 0 too
}

}  // namespace kelvo::app

/*
 * Converts scan reports and network snapshots into JSON values for printing. A report is built
 * from its findings, its check time and the areas skipped with their reasons; a snapshot is a list
 * of apps with their connections and signature. Absent optional values are mostly written as null
 * so that the keys stay in place, but a signature carries only the keys that suit its case.
 */
#include "KelvoSecurity/report/report_json.h"

#include <ctime>

#include "KelvoSecurity/report/settings_pane_name.h"

namespace kelvo::security {

namespace {

using nlohmann::json;

// Both branches are made json explicitly, since a string and a null have no common type for the
// conditional.
json optional(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }

std::string isoTime(std::chrono::system_clock::time_point at) {
    // Fractions of a second are lost here, as the printed format has none.
    std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    // The text takes 20 characters for a four-digit year, as in 2024-01-02T03:04:05Z, plus the
    // terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

json toJson(const Finding& f) {
    json actions = json::array();
    // Each action becomes an object with one key, the name of its kind. The payload is its value,
    // translated to a pane name first when the action opens settings.
    for (const FindingAction& a : f.actions)
        actions.push_back({{std::string(caseName(a.kind)),
                            a.kind == FindingAction::Kind::openSettings ? settingsPaneName(a.payload) : a.payload}});
    return {{"id", f.id},       {"area", std::string(rawValue(f.area))},
            {"severity", std::string(caseName(f.severity))},
            {"title", f.title}, {"detail", f.detail},
            {"facts", f.facts}, {"path", optional(f.path)},
            {"actions", actions}};
}

}  // namespace

json toJson(const SignatureKind& kind) {
    json value = {{"case", std::string(caseName(kind.kind))}, {"summary", kind.summary()}};
    using Case = SignatureKind::Case;
    // Readers must look at "case" before expecting other keys: appStore adds only team,
    // otherCertificate adds team and signer, and developerID adds both and notarized.
    if (kind.kind == Case::appStore || kind.kind == Case::developerID || kind.kind == Case::otherCertificate)
        value["team"] = optional(kind.teamID);
    if (kind.kind == Case::developerID || kind.kind == Case::otherCertificate) value["signer"] = optional(kind.signer);
    if (kind.kind == Case::developerID) value["notarized"] = kind.notarized;
    if (kind.kind == Case::broken) value["reason"] = kind.reason;
    return value;
}

json toJson(const SecurityReport& report) {
    json findings = json::array();
    for (const Finding& f : report.findings) findings.push_back(toJson(f));
    // Starts as an object so that a report with nothing skipped prints {} and not null.
    json skipped = json::object();
    for (const auto& [area, why] : report.skipped) skipped[std::string(rawValue(area))] = why;
    return {{"findings", findings}, {"checkedAt", isoTime(report.checkedAt)}, {"skipped", skipped}};
}

json toJson(const std::vector<AppNetwork>& entries) {
    json list = json::array();
    // Entries keep the order they arrive in. One whose signature was not set gets null there,
    // which differs from a signature object describing a broken one.
    for (const AppNetwork& e : entries) {
        json connections = json::array();
        for (const NetConnection& c : e.connections)
            connections.push_back({{"proto", c.proto}, {"local", c.local}, {"remote", optional(c.remote)}, {"state", optional(c.state)}});
        list.push_back({{"id", e.id()},
                        {"name", e.name},
                        {"appPath", optional(e.appPath)},
                        {"executable", optional(e.executable)},
                        {"pids", e.pids},
                        {"connections", connections},
                        {"bytesIn", e.bytesIn},
                        {"bytesOut", e.bytesOut},
                        {"signature", e.signature ? toJson(*e.signature) : json(nullptr)},
                        {"isSystem", e.isSystem}});
    }
    return list;
}

}  // namespace kelvo::security

// The security, malware and network tools: the security check's findings
// most severe first, the malware scan's matches, and the apps using the
// network. All three only read; the pages show what an agent asked for.

#include <QPointer>

#include <algorithm>
#include <cctype>

#include "KelvoMCP/tool_error.h"
#include "KelvoMacApp/model/agents/agent_tools.h"
#include "KelvoMacApp/model/agents/agents_store.h"
#include "KelvoMacApp/model/agents/security_replies.h"
#include "KelvoMacApp/model/agents/tool_arguments.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/needs_a_look.h"
#include "platform/wording_table.h"

namespace kelvo::app {

namespace {
using mcp::JSON;

constexpr std::size_t kNetworkApps = 80;
constexpr std::size_t kRemoteHosts = 10;

// A missing key, a value that isn't a boolean and false itself all give false, so the string
// "true" doesn't switch an option on.
bool isTrue(const JSON* value) {
    std::optional<bool> on = value ? value->boolean() : std::nullopt;
    return on.value_or(false);
}

JSON strings(const std::vector<std::string>& values) {
    JSON::Array array;
    for (const auto& value : values) array.emplace_back(value);
    return JSON(std::move(array));
}

// One trash action among the finding's actions is enough for can_propose_trash; a finding without
// actions gets false. The path is null when the finding isn't tied to one.
JSON finding(const security::Finding& found) {
    const bool trash = std::ranges::any_of(found.actions, [](const security::FindingAction& action) {
        return action.kind == security::FindingAction::Kind::trash;
    });
    return JSON::pairs({{"severity", JSON(severityText(found.severity))},
                        {"area", JSON(areaLabel(found.area))},
                        {"title", JSON(found.title)},
                        {"detail", JSON(found.detail)},
                        {"facts", strings(found.facts)},
                        {"path", found.path ? JSON(*found.path) : JSON()},
                        {"can_propose_trash", JSON(trash)}});
}

// The severity is passed on as the match holds it, without the rewriting severityText does for
// security findings. A missing description or author becomes null.
JSON match(const client::MalwareMatch& found) {
    return JSON::pairs({{"path", JSON(found.path)},
                        {"item", JSON(found.item)},
                        {"rule", JSON(found.rule)},
                        {"description", found.description ? JSON(*found.description) : JSON()},
                        {"rule_author", found.author ? JSON(*found.author) : JSON()},
                        {"source", JSON(found.source)},
                        {"severity", JSON(found.severity)}});
}
}  // namespace

std::string severityText(security::Severity severity) {
    std::string text(security::label(severity));
    // Works character by character: "Worth a look" becomes "worth_a_look". The cast to unsigned
    // char is needed because std::tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : text) c = c == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string areaLabel(security::Area area) { return platform::shown_text(security::title(area)); }

JSON securityReply(const security::SecurityReport& report, bool includeOk) {
    // Pointers are collected so that sorting neither copies the findings nor reorders the report.
    // They stay valid because the report outlives this function.
    std::vector<const security::Finding*> kept;
    // The comparison relies on the order of the Severity enumerators: review and whatever ranks
    // above it are kept, the rest only with includeOk.
    for (const auto& found : report.findings)
        if (includeOk || found.severity >= security::Severity::review) kept.push_back(&found);
    // Descending by severity, with equal ones left in report order: review A, attention B, review
    // C come out as B, A, C.
    std::ranges::stable_sort(kept, std::greater<>{}, [](const security::Finding* found) { return found->severity; });
    JSON::Array findings;
    for (const auto* found : kept) findings.push_back(finding(*found));
    JSON::Object notChecked;
    for (const auto& [area, reason] : report.skipped) notChecked[areaLabel(area)] = JSON(reason);
    // The counts are taken from the report and not from the filtered list. With 5 ok and 2 info
    // findings, "fine" is 7 even when none of them is listed.
    return JSON::pairs(
        {{"needs_attention", JSON::fromInteger(report.count(security::Severity::attention))},
         {"worth_a_look", JSON::fromInteger(report.count(security::Severity::review))},
         {"fine", JSON::fromInteger(report.count(security::Severity::ok) + report.count(security::Severity::info))},
         {"not_checked", JSON(std::move(notChecked))},
         {"findings", JSON(std::move(findings))},
         {"note", JSON("Kelvo changes nothing. Login items marked can_propose_trash can be included in "
                       "propose_cleanup by path; settings are changed by the person in System Settings.")}});
}

JSON malwareReply(const client::MalwareScanResult& result, const std::optional<client::RulesInfo>& rules) {
    JSON::Array matches;
    matches.reserve(result.matches.size());
    for (const auto& found : result.matches) matches.push_back(match(found));
    // Without rules information the rule count is 0 and not null. The seconds keep their fraction:
    // 2500 ms is reported as 2.5.
    return JSON::pairs({{"files_scanned", JSON::fromInteger(result.filesScanned)},
                        {"rules", JSON::fromInteger(rules ? rules->rules : 0u)},
                        {"seconds", JSON(static_cast<double>(result.elapsedMs) / 1000.0)},
                        {"matches", JSON(std::move(matches))},
                        {"note", JSON("Rule authors must be credited when you mention a match. The person decides "
                                      "in Kelvo whether to quarantine.")}});
}

JSON networkReply(const std::vector<security::AppNetwork>& apps, const std::map<std::string, std::string>& hostNames,
                  bool includeSystem, const std::string& ownBundlePath) {
    JSON::Array listed;
    for (const security::AppNetwork& app : apps) {
        // Measured on the apps already listed and not on the position in `apps`, so system apps
        // that are skipped use up none of the limit.
        if (listed.size() == kNetworkApps) break;
        if (app.isSystem && !includeSystem) continue;
        // Binding to a const reference works whether file() returns a reference or a temporary,
        // whose life it would extend to the end of this pass.
        const std::optional<std::string>& path = app.file();
        JSON::Array hosts;
        for (const std::string& host : app.remoteHosts()) {
            // Only the host list is cut. The connections figure below counts all established
            // connections, so it can be larger than the number of hosts shown.
            if (hosts.size() == kRemoteHosts) break;
            // A host without an entry in the map is listed as it came, so an empty map simply
            // means that no names are shown.
            auto named = hostNames.find(host);
            hosts.emplace_back(named != hostNames.end() ? named->second : host);
        }
        JSON::Array beyond;
        // Listening connections that stay on this Mac are left out, and this list has no limit on
        // its length.
        for (const security::NetConnection& connection : app.listening())
            if (connection.listensBeyondThisMac()) beyond.emplace_back(connection.local);
        listed.push_back(JSON::pairs({{"name", JSON(app.name)},
                                      {"path", path ? JSON(*path) : JSON()},
                                      {"signed", JSON(app.signature ? app.signature->summary() : "unknown")},
                                      {"worth_a_look", JSON(needsALook(app, ownBundlePath))},
                                      {"bytes_in", JSON::fromInteger(app.bytesIn)},
                                      {"bytes_out", JSON::fromInteger(app.bytesOut)},
                                      {"connections", JSON::fromInteger(app.established().size())},
                                      {"remote_hosts", JSON(std::move(hosts))},
                                      {"listening_beyond_this_mac", JSON(std::move(beyond))}}));
    }
    return JSON::pairs({{"apps", JSON(std::move(listed))}});
}

QCoro::Task<JSON> AgentTools::toolSecurity(JSON arguments, std::string client) {
    model_.runner().logAgent(client, "Security check", "");
    QPointer<AppModel> self(&model_);
    co_await model_.security().runSecurityCheck();
    if (!self) co_return JSON();
    const auto& report = model_.security().securityReport();
    // A missing report is answered with an object holding an error key, not with a thrown
    // ToolError as in toolMalwareScan.
    if (!report) co_return JSON::pairs({{"error", "The check didn't run"}});
    co_return securityReply(*report, isTrue(arguments["include_ok"]));
}

QCoro::Task<JSON> AgentTools::toolMalwareScan(JSON arguments, std::string client) {
    // An empty optional and an empty list differ here. No paths argument, or one that isn't an
    // array, leaves the optional empty and the log says "apps and login items"; an empty array
    // gives a list of no roots, logged as "0 paths".
    std::optional<std::vector<std::string>> roots;
    std::string detail = "apps and login items";
    if (const JSON* paths = arguments["paths"]; paths && paths->array()) {
        roots.emplace();
        for (const std::string& given : stringElements(paths)) roots->push_back(expandTilde(given, model_.home()));
        QPointer<AppModel> self(&model_);
        // Every path is checked before the log entry, the page change and the scan. If the second
        // of three throws, nothing at all is scanned. The list lives in the coroutine's frame, so
        // the reference to `path` holds across each co_await.
        for (const std::string& path : *roots) {
            co_await refuseIfLocked(path);
            if (!self) co_return JSON();
        }
        detail = std::to_string(roots->size()) + " paths";
    }
    model_.runner().logAgent(client, "Malware scan", detail);
    model_.setPage(Page::security);

    MalwareStore& malware = model_.malware();
    // A scan already running is not waited for: the reply describes what the
    // model holds. A scan of this call's own that fails never answers with an
    // older result, which may cover other paths.
    const bool scanRunning = malware.malwareState().isScanning();
    QPointer<AppModel> self(&model_);
    // The roots are moved away here, which is why the log text with their number was put together
    // earlier.
    co_await malware.runMalwareScan(std::move(roots));
    if (!self) co_return JSON();
    // Only a scan this call started can count as its own failure. If another scan was already
    // running, an unfinished state is accepted and the result held is returned, provided there is
    // one.
    const bool ownScanFailed = !scanRunning && !malware.malwareState().isDone();
    if (ownScanFailed || !malware.malwareResult()) {
        if (const auto& message = model_.errorMessage()) throw mcp::ToolError{*message};
        throw mcp::ToolError{"The scan didn't run"};
    }
    co_return malwareReply(*malware.malwareResult(), malware.malwareRules());
}

// The log entry is written before the refresh, so the request is recorded even if the refresh
// fails.
QCoro::Task<JSON> AgentTools::toolNetwork(JSON arguments, std::string client) {
    model_.runner().logAgent(client, "Network activity", "");
    QPointer<AppModel> self(&model_);
    SecurityStore& security = model_.security();
    co_await security.refreshNetwork();
    if (!self) co_return JSON();
    // With host names switched off, networkReply gets this empty map and lists each host
    // unchanged. Being static, it outlives every call.
    static const std::map<std::string, std::string> noNames;
    co_return networkReply(security.networkApps(), security.showsHostNames() ? security.hostNames() : noNames,
                           isTrue(arguments["include_system"]), security.ownBundlePath());
}

}  // namespace kelvo::app

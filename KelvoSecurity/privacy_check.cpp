#include "KelvoSecurity/privacy_check.h"

#include "KelvoMacCore/file_system.h"
#include "KelvoMacCore/unicode_text.h"
#include "KelvoSecurity/settings_pane.h"
#include "platform/sqlite/sqlite_database.h"

namespace kelvo::security {

namespace {

struct Allowance {
    std::string service, client;
    std::int32_t type = 0;
    std::optional<Date> modified;
};

constexpr std::string_view kTccFile = "/Library/Application Support/com.apple.TCC/TCC.db";

// False when the database could not be opened or queried.
bool readDatabase(const std::string& path, std::vector<Allowance>& rows) {
    auto db = platform::SqliteDatabase::openReadOnlyUri(PrivacyCheck::databaseURI(path));
    if (!db) return false;
    auto statement =
        db->prepare("SELECT service, client, client_type, last_modified FROM access WHERE auth_value = 2");
    if (!statement) return false;
    // A step that fails ends the reading with the rows read so far.
    for (auto row = statement->step(); row && *row; row = statement->step()) {
        auto service = statement->optionalText(0);
        auto client = statement->optionalText(1);
        if (!service || !client || !PrivacyCheck::services().contains(*service)) continue;
        Allowance allowance{*service, *client, static_cast<std::int32_t>(statement->integer(2)), std::nullopt};
        if (std::int64_t seconds = statement->integer(3); seconds > 0)
            allowance.modified = Date(std::chrono::seconds(seconds));
        rows.push_back(std::move(allowance));
    }
    return true;
}

std::string stem(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    if (std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

Finding findingFor(const Allowance& row, const SecurityEnvironment& env) {
    const auto& [label, anchor] = PrivacyCheck::services().at(row.service);
    std::optional<std::string> location = row.type == 0 ? env.apps(row.client) : std::optional(row.client);
    bool exists = location && maccore::somethingExists(*location);
    std::string name = location ? stem(*location) : row.client;

    Finding f;
    f.id = "privacy." + row.service + "." + row.client;
    f.area = Area::privacy;
    f.facts = {label, row.client};
    if (auto age = Shell::age(row.modified, env.clock())) f.facts.push_back("Allowed " + *age);
    f.actions = {FindingAction::openSettings(SettingsPane::privacy(anchor))};
    if (exists) {
        SignatureKind kind = env.signatures->inspect(*location);
        f.facts.push_back(kind.summary());
        bool review = PrivacyCheck::sensitive().contains(row.service) && !kind.isTrustedDistribution();
        f.severity = review ? Severity::review : Severity::info;
        f.title = name + ": " + label;
        f.detail = review ? "A powerful permission for an app Apple hasn't checked. Keep it only if you trust it."
                          : "Allowed in System Settings \u203a Privacy & Security.";
        f.path = location;
    } else {
        f.severity = Severity::review;
        f.title = name + " still has " + maccore::lowercased(label);
        f.detail = "The app is gone but the permission remains. Remove it in System Settings.";
    }
    return f;
}

}  // namespace

const std::map<std::string, std::pair<std::string, std::string>>& PrivacyCheck::services() {
    static const std::map<std::string, std::pair<std::string, std::string>> table = {
        {"kTCCServiceSystemPolicyAllFiles", {"Full Disk Access", "Privacy_AllFiles"}},
        {"kTCCServiceAccessibility", {"Accessibility (can control your Mac)", "Privacy_Accessibility"}},
        {"kTCCServiceScreenCapture", {"Screen recording", "Privacy_ScreenCapture"}},
        {"kTCCServiceListenEvent", {"Input monitoring (can see keystrokes)", "Privacy_ListenEvent"}},
        {"kTCCServiceCamera", {"Camera", "Privacy_Camera"}},
        {"kTCCServiceMicrophone", {"Microphone", "Privacy_Microphone"}},
        {"kTCCServicePostEvent", {"Can send keystrokes and clicks", "Privacy_Accessibility"}},
    };
    return table;
}

const std::set<std::string>& PrivacyCheck::sensitive() {
    static const std::set<std::string> services = {"kTCCServiceSystemPolicyAllFiles", "kTCCServiceAccessibility",
                                                   "kTCCServiceScreenCapture", "kTCCServiceListenEvent",
                                                   "kTCCServicePostEvent"};
    return services;
}

std::string PrivacyCheck::databaseURI(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) uri += static_cast<char>(c);
        else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

std::optional<std::vector<Finding>> PrivacyCheck::run(const SecurityEnvironment& env) {
    std::vector<Allowance> rows;
    bool read = false;
    for (const std::string& path : {env.home + std::string(kTccFile), env.system(kTccFile)})
        read = readDatabase(path, rows) || read;
    if (!read) return std::nullopt;
    std::vector<Finding> findings;
    for (const Allowance& row : rows) findings.push_back(findingFor(row, env));
    return findings;
}

}  // namespace kelvo::security

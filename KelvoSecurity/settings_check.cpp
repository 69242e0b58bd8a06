#include "KelvoSecurity/settings_check.h"

#include <functional>

#include "KelvoMacCore/file_system.h"
#include "KelvoMacCore/info_plist.h"
#include "KelvoSecurity/settings_pane.h"
#include "platform/security/autologin.h"
#include "platform/security/security_updates.h"

namespace kelvo::security {

namespace {

constexpr double kToolLimit = 15;

Finding setting(std::string key, Severity severity, std::string title, std::string detail,
                std::optional<std::string_view> pane = std::nullopt) {
    Finding f;
    f.id = "settings." + key;
    f.area = Area::settings;
    f.severity = severity;
    f.title = std::move(title);
    f.detail = std::move(detail);
    if (pane) f.actions.push_back(FindingAction::openSettings(std::string(*pane)));
    return f;
}

bool contains(const std::string& text, std::string_view phrase) { return text.find(phrase) != std::string::npos; }

// A protection judged by a tool's output: `on` when the output says so, `off`
// otherwise (a tool that fails says nothing, so it reads as off); nothing
// when the tool does not exist here.
void judgeByTool(const SecurityEnvironment& env, std::vector<Finding>& findings, const std::string& tool,
                 std::string argument, const std::function<bool(const std::string&)>& isOn, Finding on, Finding off) {
    auto out = env.tools(tool, {std::move(argument)}, kToolLimit);
    if (!out) return;
    findings.push_back(isOn(out->output) ? std::move(on) : std::move(off));
}

}  // namespace

std::vector<Finding> SettingsCheck::run(const SecurityEnvironment& env) {
    std::vector<Finding> findings;

    judgeByTool(env, findings, "/usr/bin/fdesetup", "status",
                [](const std::string& out) { return contains(out, "FileVault is On"); },
                setting("filevault", Severity::ok, "FileVault is on",
                        "Your disk is encrypted, so a lost or stolen Mac doesn't expose your files."),
                setting("filevault", Severity::attention, "FileVault is off",
                        "Your disk isn't encrypted. Anyone with your Mac can read your files without your password.",
                        SettingsPane::fileVault));
    judgeByTool(env, findings, "/usr/libexec/ApplicationFirewall/socketfilterfw", "--getglobalstate",
                [](const std::string& out) {
                    return contains(out, "enabled") || contains(out, "State = 1") || contains(out, "State = 2");
                },
                setting("firewall", Severity::ok, "Firewall is on", "macOS blocks unwanted incoming connections."),
                setting("firewall", Severity::review, "Firewall is off",
                        "macOS isn't blocking incoming connections. Worth turning on, especially on public Wi-Fi.",
                        SettingsPane::firewall));
    judgeByTool(env, findings, "/usr/bin/csrutil", "status",
                [](const std::string& out) { return contains(out, "enabled"); },
                setting("sip", Severity::ok, "System Integrity Protection is on",
                        "macOS protects its own files from being changed."),
                setting("sip", Severity::attention, "System Integrity Protection is off",
                        "macOS's own files aren't protected. Turn it back on from Recovery unless you turned it off on purpose."));
    judgeByTool(env, findings, "/usr/sbin/spctl", "--status",
                [](const std::string& out) { return contains(out, "assessments enabled"); },
                setting("gatekeeper", Severity::ok, "Gatekeeper is on",
                        "macOS checks apps from the internet before they open."),
                setting("gatekeeper", Severity::attention, "Gatekeeper is off",
                        "Apps from anywhere can open without macOS checking them first."));

    // An unreadable source says nothing about the updates; claiming they
    // install automatically would be a guess.
    if (auto automatic = platform::security_updates_automatic(env.root)) {
        if (*automatic)
            findings.push_back(setting("securityupdates", Severity::ok, "Security updates install automatically",
                                       "Security responses and XProtect definitions arrive on their own."));
        else
            findings.push_back(setting("securityupdates", Severity::review, "Security updates don't install automatically",
                                       "Turn on \u201cInstall Security Responses and system files\u201d so XProtect stays current.",
                                       SettingsPane::softwareUpdate));
    }

    const std::string xprotect = env.system("/Library/Apple/System/Library/CoreServices/XProtect.bundle");
    if (auto version = maccore::readBundleInfo(xprotect).version) {
        Finding f = setting("xprotect", Severity::info, "XProtect " + *version,
                            "Apple's built-in malware protection. It checks apps when they open and runs scheduled scans.");
        if (auto age = Shell::age(maccore::modificationDate(xprotect + "/Contents/Info.plist"), env.clock()))
            f.facts.push_back("Definitions updated " + *age);
        findings.push_back(std::move(f));
    }

    if (env.portOpen(22))
        findings.push_back(setting("remotelogin", Severity::review, "Remote Login is on",
                                   "Other computers can log in to this Mac over SSH. Turn it off if you don't use it.",
                                   SettingsPane::sharing));
    if (env.portOpen(5900))
        findings.push_back(setting("screensharing", Severity::review, "Screen Sharing is on",
                                   "Other computers can see and control this Mac's screen. Turn it off if you don't use it.",
                                   SettingsPane::sharing));

    if (auto user = platform::autologin_user(env.root))
        findings.push_back(setting("autologin", Severity::attention, "Automatic login is on",
                                   "This Mac logs in as " + *user +
                                       " without a password at startup, so anyone who turns it on gets in.",
                                   SettingsPane::users));
    return findings;
}

}  // namespace kelvo::security

#include "KelvoSecurity/settings_check.h"

#include "KelvoMacCore/file_system.h"
#include "KelvoMacCore/info_plist.h"
#include "KelvoSecurity/settings_pane.h"

namespace kelvo::security {

namespace {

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

// A protection the system could judge gives its `on` or `off` finding; one
// it cannot judge here gives none.
void judge(std::vector<Finding>& findings, Protection state, Finding on, Finding off) {
    if (state == Protection::on) findings.push_back(std::move(on));
    else if (state == Protection::off) findings.push_back(std::move(off));
}

}  // namespace

std::vector<Finding> SettingsCheck::run(const SecurityEnvironment& env) {
    std::vector<Finding> findings;

    judge(findings, env.facts.diskEncryption(),
          setting("filevault", Severity::ok, "FileVault is on",
                  "Your disk is encrypted, so a lost or stolen Mac doesn't expose your files."),
          setting("filevault", Severity::attention, "FileVault is off",
                  "Your disk isn't encrypted. Anyone with your Mac can read your files without your password.",
                  SettingsPane::fileVault));
    judge(findings, env.facts.firewall(),
          setting("firewall", Severity::ok, "Firewall is on", "macOS blocks unwanted incoming connections."),
          setting("firewall", Severity::review, "Firewall is off",
                  "macOS isn't blocking incoming connections. Worth turning on, especially on public Wi-Fi.",
                  SettingsPane::firewall));
    judge(findings, env.facts.systemIntegrity(),
          setting("sip", Severity::ok, "System Integrity Protection is on",
                  "macOS protects its own files from being changed."),
          setting("sip", Severity::attention, "System Integrity Protection is off",
                  "macOS's own files aren't protected. Turn it back on from Recovery unless you turned it off on purpose."));
    judge(findings, env.facts.appAssessment(),
          setting("gatekeeper", Severity::ok, "Gatekeeper is on",
                  "macOS checks apps from the internet before they open."),
          setting("gatekeeper", Severity::attention, "Gatekeeper is off",
                  "Apps from anywhere can open without macOS checking them first."));

    // An unreadable source says nothing about the updates; claiming they
    // install automatically would be a guess.
    judge(findings, env.facts.securityUpdates(),
          setting("securityupdates", Severity::ok, "Security updates install automatically",
                  "Security responses and XProtect definitions arrive on their own."),
          setting("securityupdates", Severity::review, "Security updates don't install automatically",
                  "Turn on \u201cInstall Security Responses and system files\u201d so XProtect stays current.",
                  SettingsPane::softwareUpdate));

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

    if (auto user = env.facts.autologinUser())
        findings.push_back(setting("autologin", Severity::attention, "Automatic login is on",
                                   "This Mac logs in as " + *user +
                                       " without a password at startup, so anyone who turns it on gets in.",
                                   SettingsPane::users));
    return findings;
}

}  // namespace kelvo::security

/*
 * Turns the environment's facts, two port probes and the automatic login user into findings for
 * the settings area. Protections that can be judged give either a good or a bad finding, while
 * remote access and automatic login give one only when they are on. Findings come out in the order
 * the checks are written, which the scanner keeps.
 */
#include "KelvoSecurity/settings_check.h"

#include "KelvoSecurity/settings_pane.h"

namespace kelvo::security {

namespace {

// Builds one finding of this area; the key "firewall" gives the id "settings.firewall". Without a
// pane the finding has no action, as for states that are fine or that no settings pane can change.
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
    // Both findings arrive already built and the unused one is dropped. Protection::unknown
    // matches neither branch.
    if (state == Protection::on) findings.push_back(std::move(on));
    else if (state == Protection::off) findings.push_back(std::move(off));
}

}  // namespace

// Calls the facts and portOpen without testing them first, so an environment must supply them all:
// calling an empty std::function throws std::bad_function_call.
std::vector<Finding> SettingsCheck::run(const SecurityEnvironment& env) {
    std::vector<Finding> findings;

    // The on and off findings share one id, here "settings.filevault", so the id names the
    // protection and the severity tells its state. The same holds for the pairs below.
    judge(findings, env.facts.diskEncryption(),
          setting("filevault", Severity::ok, "Disk encryption is on",
                  "Your disk is encrypted, so a lost or stolen computer doesn't expose your files."),
          setting("filevault", Severity::attention, "Disk encryption is off",
                  "Your disk isn't encrypted. Anyone with your computer can read your files without your password.",
                  SettingsPane::fileVault));
    // Off is only worth a look here, whereas missing disk encryption needs attention, so in the
    // report's ordering it comes after that finding.
    judge(findings, env.facts.firewall(),
          setting("firewall", Severity::ok, "Firewall is on", "Linux blocks unwanted incoming connections."),
          setting("firewall", Severity::review, "Firewall is off",
                  "Linux isn't blocking incoming connections. Worth turning on, especially on public Wi-Fi.",
                  SettingsPane::firewall));
    // The off finding carries no pane because Secure Boot is changed in the firmware, as its text
    // says, not in the desktop's settings.
    judge(findings, env.facts.systemIntegrity(),
          setting("sip", Severity::ok, "Secure Boot and kernel lockdown are on",
                  "Only signed boot loaders and kernels start, and the running kernel can't be changed, even by "
                  "an administrator."),
          setting("sip", Severity::attention, "Secure Boot or kernel lockdown is off",
                  "The system's own software isn't protected from being changed. Turn Secure Boot back on in the "
                  "firmware settings unless you turned it off on purpose."));
    judge(findings, env.facts.appAssessment(),
          setting("gatekeeper", Severity::ok, "Mandatory access control is on",
                  "AppArmor or SELinux limits what confined apps can reach."),
          setting("gatekeeper", Severity::attention, "Mandatory access control is off",
                  "Apps run without AppArmor or SELinux limiting what they can reach."));

    // An unreadable source says nothing about the updates; claiming they
    // install automatically would be a guess. The updates also bring new
    // malware knowledge here: the system has no separate definitions to date.
    judge(findings, env.facts.securityUpdates(),
          setting("securityupdates", Severity::ok, "Security updates install automatically",
                  "Security fixes arrive on their own."),
          setting("securityupdates", Severity::review, "Security updates don't install automatically",
                  "Turn on unattended-upgrades so security fixes install on their own.",
                  SettingsPane::softwareUpdate));

    // 22 is the standard SSH port. A closed port adds nothing, not even an ok finding, so a
    // missing entry means the probe found nothing open.
    if (env.portOpen(22))
        findings.push_back(setting("remotelogin", Severity::review, "Remote Login is on",
                                   "Other computers can log in to this computer over SSH. Turn it off if you don't use it.",
                                   SettingsPane::sharing));
    // 5900 is the standard VNC port, handled like the SSH probe above and sent to the same sharing
    // pane.
    if (env.portOpen(5900))
        findings.push_back(setting("screensharing", Severity::review, "Screen Sharing is on",
                                   "Other computers can see and control this computer's screen. Turn it off if you don't "
                                   "use it.",
                                   SettingsPane::sharing));

    // The fact gives the user's name, which goes into the detail; no name means no finding.
    if (auto user = env.facts.autologinUser())
        findings.push_back(setting("autologin", Severity::attention, "Automatic login is on",
                                   "This computer logs in as " + *user +
                                       " without a password at startup, so anyone who turns it on gets in.",
                                   SettingsPane::users));
    return findings;
}

}  // namespace kelvo::security

/*
 * Turns the grants of the permission store into findings. The run asks the environment for the
 * grants, then each one is joined with its service's fixed wording and the app's install folder.
 * When there is a folder, the code signature found there helps set the severity; when there is
 * none, the grant is reported as left over.
 */
#include "KelvoSecurity/privacy_check.h"

#include "KelvoMacCore/unicode_text.h"
#include "KelvoSecurity/settings_pane.h"

namespace kelvo::security {

namespace {

using platform::PortalPermission;

Finding findingFor(const platform::PortalGrant& grant, const SecurityEnvironment& env) {
    const PrivacyCheck::Service& service = PrivacyCheck::service(grant.permission);
    const std::string label(service.label);
    std::optional<std::string> folder = env.permissions.appFolder(grant.app);

    Finding f;
    // The key separates services that share a settings anchor: screenshot and screencast both open
    // Privacy_ScreenCapture, yet one app holding both gets two different ids.
    f.id = "privacy." + std::string(service.key) + "." + grant.app;
    f.area = Area::privacy;
    f.facts = {label, grant.app};
    f.actions = {FindingAction::openSettings(SettingsPane::privacy(service.anchor))};
    if (folder) {
        SignatureKind kind = env.signatures->inspect(*folder);
        f.facts.push_back(kind.summary());
        bool review = service.sensitive && !kind.isTrustedDistribution();
        // Both conditions must hold. A camera grant stays at info whatever the signature, while a
        // screencast grant turns to review unless the app's distribution is trusted.
        f.severity = review ? Severity::review : Severity::info;
        f.title = grant.app + ": " + label;
        f.detail = review ? "A powerful permission for an app Apple hasn't checked. Keep it only if you trust it."
                          : "Allowed in System Settings \u203a Privacy & Security.";
        f.path = folder;
    } else {
        // With no folder there is nothing to inspect, so the signature fact and the path are left
        // out, and even a service that is not sensitive gets review.
        f.severity = Severity::review;
        f.title = grant.app + " still has " + maccore::lowercased(label);
        f.detail = "The app is gone but the permission remains. Remove it in System Settings.";
    }
    return f;
}

}  // namespace

const PrivacyCheck::Service& PrivacyCheck::service(PortalPermission permission) {
    // The entries are static because callers receive a reference and keep using it after the call.
    static const Service camera{"camera", "Camera", "Privacy_Camera", false};
    static const Service microphone{"microphone", "Microphone", "Privacy_Microphone", false};
    static const Service location{"location", "Location", "Privacy_LocationServices", false};
    static const Service screenshot{"screenshot", "Screenshots", "Privacy_ScreenCapture", true};
    static const Service screenCast{"screencast", "Screen recording", "Privacy_ScreenCapture", true};
    static const Service remoteDesktop{"remotedesktop", "Remote control (can control your computer)",
                                       "Privacy_Accessibility", true};
    static const Service background{"background", "Running in the background", "Privacy_Background", false};
    switch (permission) {
    case PortalPermission::camera: return camera;
    case PortalPermission::microphone: return microphone;
    case PortalPermission::location: return location;
    case PortalPermission::screenshot: return screenshot;
    case PortalPermission::screenCast: return screenCast;
    case PortalPermission::remoteDesktop: return remoteDesktop;
    case PortalPermission::background: return background;
    }
    // Reached only by a value outside the listed cases; a reference has to be returned even then.
    return camera;
}

std::optional<std::vector<Finding>> PrivacyCheck::run(const SecurityEnvironment& env) {
    // An unset function means no store, and calling it would throw. A store that answers with no
    // grants gives an empty list instead of none.
    if (!env.permissions.grants) return std::nullopt;
    std::optional<std::vector<platform::PortalGrant>> grants = env.permissions.grants();
    if (!grants) return std::nullopt;
    std::vector<Finding> findings;
    for (const platform::PortalGrant& grant : *grants) findings.push_back(findingFor(grant, env));
    return findings;
}

}  // namespace kelvo::security

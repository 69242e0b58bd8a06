/*
 * Runs the area checks in a fixed order on the calling thread and gathers their findings into one
 * report. Each area is announced through `progress` before its check, and the order of calls here
 * is the order of the findings.
 */
#include "KelvoSecurity/security_scanner.h"

#include "KelvoSecurity/apps_check.h"
#include "KelvoSecurity/extensions_check.h"
#include "KelvoSecurity/login_items_check.h"
#include "KelvoSecurity/privacy_check.h"
#include "KelvoSecurity/profiles_check.h"
#include "KelvoSecurity/settings_check.h"

namespace kelvo::security {

SecurityReport SecurityScanner::run(const SecurityEnvironment& env, FullDiskAccess access,
                                    const std::function<void(Area)>& progress) {
    SecurityReport report;
    // The one way into the report, so every finding passes through withValidTexts.
    auto append = [&](std::vector<Finding> findings) {
        for (Finding& f : findings) report.findings.push_back(withValidTexts(std::move(f)));
    };
    progress(Area::settings);
    append(SettingsCheck::run(env));
    progress(Area::loginItems);
    append(LoginItemsCheck::run(env));
    progress(Area::apps);
    append(AppsCheck::run(env));
    progress(Area::extensions);
    append(ExtensionsCheck::run(env));
    progress(Area::privacy);
    // Stays empty when access is not granted or the check returns nothing, and `access` then picks
    // the reason. An empty list still counts as a check that ran.
    std::optional<std::vector<Finding>> privacy;
    if (access == FullDiskAccess::granted) privacy = PrivacyCheck::run(env);
    if (privacy) append(std::move(*privacy));
    else if (access == FullDiskAccess::granted) report.skipped[Area::privacy] = std::string(kNoPermissionStore);
    else report.skipped[Area::privacy] = std::string(kPrivacySkipped);
    progress(Area::profiles);
    append(ProfilesCheck::run(env));
    // Read after the last check, so it marks the end of the run.
    report.checkedAt = env.clock();
    return report;
}

}  // namespace kelvo::security

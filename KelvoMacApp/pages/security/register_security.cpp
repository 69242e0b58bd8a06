#include "KelvoMacApp/pages/security/register_security.h"

#include "KelvoMacApp/pages/security/finding_inspector.h"
#include "KelvoMacApp/pages/security/security_page.h"
#include "KelvoMacApp/shell/sidebar_badges.h"

namespace kelvo::app {

std::optional<std::string> securityBadge(AppModel& model) {
    const auto& report = model.security().securityReport();
    if (!report) return std::nullopt;
    return countBadge(report->count(security::Severity::attention) + report->count(security::Severity::review));
}

void registerSecurityViews(Registry& registry) {
    registry.registerPageView({Page::security},
                              [](AppContext& context, QWidget* parent) { return new SecurityPage(context, parent); });
    registry.registerInspector(InspectorSubject::finding, [](AppContext& context, QWidget* parent) {
        return new FindingInspector(context, parent);
    });
    registry.registerBadge(Page::security, securityBadge);
}

}  // namespace kelvo::app

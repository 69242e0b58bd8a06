/*
 * Registers the security page, the finding inspector, the sidebar badge and the "Run security
 * check" command with the shell. Page and inspector are given as factories that build the widget
 * under the parent they receive, while the badge and the command's palette detail read the
 * security report each time they are called.
 */
#include "KelvoMacApp/pages/security/register_security.h"

#include "KelvoMacApp/pages/security/finding_inspector.h"
#include "KelvoMacApp/pages/security/security_page.h"
#include "KelvoMacApp/shell/sidebar_badges.h"

namespace kelvo::app {

std::optional<std::string> securityBadge(AppModel& model) {
    const auto& report = model.security().securityReport();
    if (!report) return std::nullopt;
    // Findings of other severities are left out: 2 attention, 3 review and 4 others give a badge
    // for 5.
    return countBadge(report->count(security::Severity::attention) + report->count(security::Severity::review));
}

void registerSecurityViews(Registry& registry) {
    registry.registerPageView({Page::security},
                              [](AppContext& context, QWidget* parent) { return new SecurityPage(context, parent); });
    registry.registerInspector({Page::security}, [](AppContext& context, QWidget* parent) {
        return new FindingInspector(context, parent);
    });
    registry.registerBadge(Page::security, securityBadge);
    registry.registerCommand([](AppContext& c) {
        // The command's lambdas run after this function has returned and hold the model by
        // reference, so the model must outlive the command.
        AppModel& model = c.model;
        return Command{.id = "securityCheck",
                       .title = [] { return std::string("Run security check"); },
                       .run = [&model] {
                           model.setPage(Page::security);
                           model.security().runSecurityCheck();
                       },
                       .paletteId = "security",
                       .paletteTitle = [] { return std::string("Run security check"); },
                       .paletteDetail = [&model]() -> std::optional<std::string> {
                           const auto& report = model.security().securityReport();
                           if (!report) return std::nullopt;
                           // Adds up the same two severities as the badge, but a report with none
                           // still gives a text, "0 to review"; nullopt means there is no report
                           // yet.
                           return std::to_string(report->count(security::Severity::attention) +
                                                 report->count(security::Severity::review)) + " to review";
                       },
                       .paletteSymbol = "checkmark.shield",
                       .palettePlace = 40};
    });
}

}  // namespace kelvo::app

#pragma once
// The inspector for a security finding: its severity, title and area, what
// it means, its facts (paths with "~" for the home folder), the login-item
// note and its action buttons. It looks the finding up in the current report
// on each refresh: one the last check dropped shows the idle placeholder.

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/inspector_column.h"
#include "KelvoSecurity/finding.h"

namespace kelvo::app {

class FindingInspector : public InspectorColumn {
public:
    FindingInspector(AppContext& context, QWidget* parent = nullptr);

private:
    void refresh();
    void showFinding(const security::Finding& finding);
    void showMissing();

    AppContext& context_;
    Observer observer_;
};

// The first finding of the report with `id`, if any.
std::optional<security::Finding> findingWithId(const std::optional<security::SecurityReport>& report,
                                               const std::string& id);

}  // namespace kelvo::app

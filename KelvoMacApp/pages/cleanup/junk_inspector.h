#pragma once
// The inspector for a junk category or item: what it is, its size, what
// removing it means, and the plan actions. Rebuilt from the model whenever a
// field it read changes; a subject that no longer exists shows the
// idle placeholder (key hints and promise).

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/inspector_column.h"
#include "KelvoMacApp/shell/inspector_placeholder.h"

namespace kelvo::app {

// The placeholder's note and the junk pages' keys.
InspectorIdle junkInspectorIdle();

class JunkInspector : public InspectorColumn {
public:
    JunkInspector(AppContext& context, QWidget* parent = nullptr);

private:
    void refresh();
    void showCategory(const client::JunkCategory& category);
    void showItem(const client::JunkItem& item, const client::JunkCategory& category);
    void showMissing();
    // A titled section: an eyebrow and its content below.
    QVBoxLayout* section(const QString& title);

    AppContext& context_;
    Observer observer_;
};

}  // namespace kelvo::app

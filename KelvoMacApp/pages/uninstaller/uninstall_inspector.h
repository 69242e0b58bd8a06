#pragma once
// The inspector of one app of the uninstaller: what an uninstall would move
// (the bundle and each leftover with its size, the "≤" total), the check
// boxes that keep a leftover, the data warning, "Uninstall…" and "Reveal in
// Finder". Looks the app up again on every refresh and shows the placeholder
// once it is gone; loads the app's leftovers when the shown path changes.

#include <optional>
#include <string>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/model/app_entry.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/inspector_column.h"

namespace kelvo::app {

class UninstallInspector : public InspectorColumn {
public:
    UninstallInspector(AppContext& context, QWidget* parent = nullptr);

private:
    void refresh();
    void showEntry(const AppEntry& entry);
    void showMissing();

    AppContext& context_;
    Observer observer_;
    // The path whose leftovers were last asked for.
    std::optional<std::string> loadedFor_;
};

}  // namespace kelvo::app

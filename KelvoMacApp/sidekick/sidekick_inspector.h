#pragma once
// The inspector beside the assistant page while nothing is inspected: what
// the assistant does, that it cannot delete, where the questions of the
// provider in use go, and the two keys. Follows the current chat's provider,
// else the default one.

#include <QWidget>

#include <string>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/model/sidekick/sidekick_provider.h"
#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class ThemedLabel;

// The provider's privacy sentence, and, for providers that reach the person's
// machine only through Kelvo's tools, that they get no shell and no files of
// their own. Codex runs with its own read-only shell and Antigravity without
// a tool limit, so the promise is not made for them.
std::string sidekickPrivacyNote(SidekickProvider provider);

class SidekickInspector : public QWidget {
public:
    SidekickInspector(AppContext& context, QWidget* parent = nullptr);
    // Item 8, the privacy text shown now.
    ThemedLabel* privacy() const { return privacy_; }

private:
    void refresh();

    AppContext& context_;
    ThemedLabel* privacy_;
    Observer observer_;
};

}  // namespace kelvo::app

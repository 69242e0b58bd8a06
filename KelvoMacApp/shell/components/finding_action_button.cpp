/*
 * Turns a finding's action into a button: its kind decides the label, whether it is enabled and
 * what a click does. The three free functions hold those rules, and the button applies them to its
 * own action. Refreshing reads the model inside the observer's track call, and the observer is
 * given refresh as its callback.
 */
#include "KelvoMacApp/shell/components/finding_action_button.h"

#include <QUrl>

#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

using Kind = security::FindingAction::Kind;

QString findingActionLabel(const AppModel& model, const security::FindingAction& action) {
    switch (action.kind) {
    case Kind::openSettings: return shown("Open System Settings");
    case Kind::reveal: return shown("Reveal in Finder");
    case Kind::trash: return model.basket().contains(action.payload) ? shown("In the plan") : shown("Add to plan");
    }
    return {};
}

bool findingActionEnabled(const AppModel& model, const security::FindingAction& action) {
    // Uses the same basket test as the label, so a trash action is disabled exactly when it reads
    // "In the plan".
    return action.kind != Kind::trash || !model.basket().contains(action.payload);
}

void performFindingAction(AppContext& context, const security::FindingAction& action) {
    switch (action.kind) {
    case Kind::openSettings:
        // An address that does not parse does nothing; one this system cannot
        // open is refused by the workspace.
        if (QUrl address(QString::fromStdString(action.payload), QUrl::StrictMode);
            address.isValid() && !address.scheme().isEmpty())
            context.workspace.openAddress(action.payload);
        return;
    case Kind::reveal:
        context.workspace.reveal(action.payload);
        return;
    case Kind::trash:
        // The click adds the payload to the plan under the login item category; it does not trash
        // it here.
        context.model.security().addToPlan(action.payload, kLoginItemCategory);
        return;
    }
}

FindingActionButton::FindingActionButton(AppContext& context, security::FindingAction action,
                                         security::Finding finding, Style style, QWidget* parent)
    : StyledButton(context.theme, style, QString{}, parent),
      context_(context),
      action_(std::move(action)),
      finding_(std::move(finding)),
      observer_([this] { refresh(); }, this) {
    connect(this, &QAbstractButton::clicked, this, [this] { performFindingAction(context_, action_); });
    // The base was built with an empty label, so this first refresh supplies the text and enabled
    // state.
    refresh();
}

void FindingActionButton::refresh() {
    observer_.track([&] {
        setText(findingActionLabel(context_.model, action_));
        setEnabled(findingActionEnabled(context_.model, action_));
    });
    // The label may have changed length, so the layout is told to measure again.
    updateGeometry();
}

}  // namespace kelvo::app

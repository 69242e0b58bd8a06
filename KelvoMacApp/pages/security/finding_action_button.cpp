/*
 * Gives one security finding's action its label, enabled state, visibility and effect through free
 * functions, which the button here and the security page's context menu both call, so the two
 * agree. The button keeps its own copies of the action and the finding, and reads label and
 * enabled state under an observer, so a change in the plan updates it. Callers ask
 * findingActionShown before they make a button or a menu item.
 */
#include "KelvoMacApp/pages/security/finding_action_button.h"

#include <QFile>
#include <QUrl>

#include "KelvoMacApp/shell/components/settings_opening.h"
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
    // Asks the plan the same question as the trash label, so a button that reads "In the plan" is
    // also the disabled one. Other kinds stop at the first test.
    return action.kind != Kind::trash || !model.basket().contains(action.payload);
}

bool findingActionShown(const security::FindingAction& action, const security::Finding& finding) {
    return action.kind != Kind::openSettings || settingsOpening(action.payload, finding).has_value();
}

void performFindingAction(AppContext& context, const security::FindingAction& action,
                          const security::Finding& finding) {
    switch (action.kind) {
    case Kind::openSettings:
        // Looked up again: the program may have gone since the button was made.
        if (auto opening = settingsOpening(action.payload, finding)) {
            if (const auto* folder = std::get_if<FolderToOpen>(&*opening)) {
                QUrl address = QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder->path)));
                context.workspace.openAddress(address.toString(QUrl::FullyEncoded).toStdString());
            } else if (const auto* program = std::get_if<platform::ProgramLaunch>(&*opening))
                context.workspace.launch(program->program, program->args);
        }
        return;
    case Kind::reveal:
        context.workspace.reveal(action.payload);
        return;
    case Kind::trash:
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
    // Works on the stored copies, so a click still has its finding after a newer report has
    // replaced the old one.
    connect(this, &QAbstractButton::clicked, this, [this] { performFindingAction(context_, action_, finding_); });
    // The base was built with an empty text; this first run sets the label and starts the
    // tracking.
    refresh();
}

void FindingActionButton::refresh() {
    observer_.track([&] {
        setText(findingActionLabel(context_.model, action_));
        setEnabled(findingActionEnabled(context_.model, action_));
    });
    updateGeometry();
}

}  // namespace kelvo::app

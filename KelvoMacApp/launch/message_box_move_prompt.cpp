/*
 * Shows the offer and the failure as message boxes that live on the stack; exec() blocks until the
 * person closes them, so the caller gets its answer as a plain return value. Both boxes use the
 * plain text format, which keeps a path or system error inside the text from being read as markup.
 */
#include "KelvoMacApp/launch/message_box_move_prompt.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

MoveAnswer MessageBoxMovePrompt::offer() {
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(shown("Kelvo"));
    // The copy goes to ~/Applications; /opt counts too but isn't the person's to write.
    box.setText(shown("Move Kelvo to the Applications folder in your home folder?"));
    box.setInformativeText(shown("Kelvo keeps itself up to date, which only works from ~/Applications or /opt."));
    QPushButton* move = box.addButton(shown("Move to Applications"), QMessageBox::AcceptRole);
    // A question that moves defaults to its harmless answer.
    box.setDefaultButton(box.addButton(shown("Not Now"), QMessageBox::RejectRole));
    auto* dontAsk = new QCheckBox(shown("Don't ask again"), &box);
    box.setCheckBox(dontAsk);
    box.exec();
    // Only a click on the move button counts as consent; Escape gives the same result as "Not
    // Now". The tick is reported separately, whichever button closed the box.
    return {.move = box.clickedButton() == move, .dontAskAgain = dontAsk->isChecked()};
}

void MessageBoxMovePrompt::failed(const std::string& description) {
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(shown("Kelvo"));
    box.setText(shown("Kelvo couldn't move itself"));
    box.setInformativeText(shown("Move Kelvo into the Applications folder in your home folder with Files instead. (") +
                           verbatim(description) + ")");
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

}  // namespace kelvo::app

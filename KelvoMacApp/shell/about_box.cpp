/*
 * Builds a dialog of three text labels above an OK button. The wording comes from two free
 * functions that return plain strings, and the constructor turns these into labels owned by the
 * dialog.
 */
#include "KelvoMacApp/shell/about_box.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

std::string aboutVersionText(const std::string& version) {
    // An empty version reads "Version unknown", while "2.3" reads "Version 2.3".
    return "Version " + (version.empty() ? std::string("unknown") : version);
}

std::string signatureBaseCredit() {
    return "Malware rules include the signature-base collection by Florian Roth, used under the Detection Rule "
           "License 1.1.";
}

AboutBox::AboutBox(const ThemeStore& theme, const std::string& version, QWidget* parent) : QDialog(parent) {
    setWindowTitle(shown("About Kelvo"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(8);
    name_ = new ThemedLabel(theme, FontRole::title, Token::textPrimary, shown("Kelvo"), this);
    version_ = new ThemedLabel(theme, FontRole::body, Token::textSecondary, shown(aboutVersionText(version)), this);
    credit_ = new ThemedLabel(theme, FontRole::callout, Token::textSecondary, shown(signatureBaseCredit()), this);
    credit_->setWordWrap(true);
    // A wrapping label can be squeezed into a narrow, tall column, so the minimum width keeps the
    // credit's lines readable and sets a lower limit for the dialog's width.
    credit_->setMinimumWidth(320);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(shown("OK"));
    // The button box only emits a signal; this connection is what closes the dialog and ends a
    // running exec.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(name_);
    column->addWidget(version_);
    column->addSpacing(4);
    column->addWidget(credit_);
    column->addSpacing(8);
    column->addWidget(buttons);
}

}  // namespace kelvo::app

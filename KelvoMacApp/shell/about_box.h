#pragma once
// The "About Kelvo" window: the app's name, its version (the app folder's
// short version, read by the composition root) and the credit for the
// malware rules it ships, each at a size meant to be read.

#include <QDialog>

#include <string>

namespace kelvo::app {

class ThemeStore;
class ThemedLabel;

// "Version 0.1.0"; "Version unknown" when the app folder does not say.
std::string aboutVersionText(const std::string& version);
// The credit for the signature-base rule collection and its licence.
std::string signatureBaseCredit();

class AboutBox : public QDialog {
public:
    AboutBox(const ThemeStore& theme, const std::string& version, QWidget* parent = nullptr);

    ThemedLabel* name() const { return name_; }
    ThemedLabel* version() const { return version_; }
    ThemedLabel* credit() const { return credit_; }

private:
    ThemedLabel* name_;
    ThemedLabel* version_;
    ThemedLabel* credit_;
};

}  // namespace kelvo::app

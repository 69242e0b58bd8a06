/*
 * Turns a provider's problem and tested state into a short text, and shows it in a label that asks
 * again just before it paints.
 */
#include "KelvoMacApp/sidekick/program_status.h"

#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

std::string_view programStatusText(const Sidekick& sidekick, SidekickProvider provider) {
    // A command-line provider's only readiness problem is a missing program.
    if (sidekick.problem(provider)) return "Not installed";
    return provider.tested() ? "Ready" : "Found · experimental";
}

ProgramStatus::ProgramStatus(const ThemeStore& theme, const Sidekick& sidekick, SidekickProvider provider, QWidget* parent)
    : ThemedLabel(theme, FontRole::callout, Token::textSecondary, {}, parent), sidekick_(sidekick), provider_(provider) {
    look();
}

void ProgramStatus::look() {
    std::string_view status = programStatusText(sidekick_, provider_);
    const QString text = shown(status);
    // look() runs inside paintEvent, where setting the text can ask for another paint; the
    // unchanged text ends that cycle. The colour depends on the text alone, so it can be skipped
    // too.
    if (text == this->text()) return;
    setText(text);
    setColour(status == "Not installed" ? Token::textTertiary : Token::textSecondary);
}

void ProgramStatus::paintEvent(QPaintEvent* event) {
    look();
    ThemedLabel::paintEvent(event);
}

}  // namespace kelvo::app

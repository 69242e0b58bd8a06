/*
 * Builds a fixed column of headings, texts and key hints in which only the privacy text changes.
 * The constructor lays everything out once and ends with refresh(), which reads the provider in
 * use inside the observer's tracking and writes its note. When what was read changes, the observer
 * calls refresh() again, so the text follows the store without any signal connections here.
 */
#include "KelvoMacApp/sidekick/sidekick_inspector.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/components/key_hint.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

// Starts from the provider's own sentence and appends to it; the added text begins with a space so
// the two read as one paragraph. For codex the result is privacy() alone, for ollama it is
// privacy() plus the promise about tools.
std::string sidekickPrivacyNote(SidekickProvider provider) {
    std::string note(provider.privacy());
    if (provider != SidekickProvider::codex && provider != SidekickProvider::antigravity)
        note += " Sidekick only gets Kelvo's tools: no shell and no file access of its own.";
    return note;
}

namespace {
ThemedLabel* explanation(const ThemeStore& theme, const QString& text, QWidget* parent) {
    return wordWrappedLabel(theme, FontRole::callout, Token::textSecondary, text, parent);
}

// The returned layout has no parent yet: the caller must add it to another layout, which then owns
// it. The widgets in it belong to the parent passed in.
QLayout* keyRow(const ThemeStore& theme, std::string_view keys, std::string_view text, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(new KeyHint(theme, keys, parent), 0, Qt::AlignVCenter);
    // A narrow inspector wraps the hint's words instead of cutting them.
    row->addWidget(explanation(theme, shown(text), parent), 1, Qt::AlignVCenter);
    return row;
}
}  // namespace

SidekickInspector::SidekickInspector(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), observer_([this] { refresh(); }, this) {
    const ThemeStore& theme = context.theme;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(new Eyebrow(theme, shown("Sidekick"), Token::textTertiary, this));
    column->addWidget(explanation(theme,
                                  shown("Sidekick looks things up with Kelvo's own tools: disk status, junk, folders, "
                                        "large files, apps, the security check and network activity."),
                                  this));
    column->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, this));
    column->addWidget(new Eyebrow(theme, shown("It can't delete"), Token::textTertiary, this));
    column->addWidget(explanation(theme,
                                  shown("When something could be cleaned, Sidekick opens Kelvo's review. You decide, "
                                        "and everything goes to the Trash with undo."),
                                  this));
    column->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, this));
    column->addWidget(new Eyebrow(theme, shown("Privacy"), Token::textTertiary, this));
    // Created empty, since refresh() fills it. The pointer has no value before this line, so
    // refresh() must not run earlier.
    privacy_ = explanation(theme, {}, this);
    column->addWidget(privacy_);
    column->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, this));
    column->addLayout(keyRow(theme, "⌘J", "Open or close Sidekick on any page", this));
    column->addLayout(keyRow(theme, "esc", "Back to the side panel", this));
    // Takes the spare height, so the texts stay together at the top.
    column->addStretch(1);
    refresh();
}

void SidekickInspector::refresh() {
    observer_.track([this] {
        const Sidekick& sidekick = context_.model.sidekick();
        const SidekickThread* chat = sidekick.current();
        // With no current chat the pointer is null and the default provider decides the text.
        privacy_->setText(shown(sidekickPrivacyNote(chat ? chat->provider : sidekick.defaultProvider())));
    });
}

}  // namespace kelvo::app

/*
 * Builds the idle panel from top to bottom in one column: heading, note, keyboard list and
 * promise. The widgets are children of the panel, so deleting it frees them too.
 */
#include "KelvoMacApp/shell/inspector_placeholder.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/components/key_hint.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

namespace {
// Callers leave this key out of idle.keys, since it is added after them and would be listed twice.
constexpr KeyHintLine kPaletteKey{.keys = "⌘K", .label = "Command palette"};
}  // namespace

QWidget* makeInspectorPlaceholder(const ThemeStore& theme, InspectorIdle idle, QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(new Eyebrow(theme, shown("Inspector"), Token::textTertiary, panel));
    // An empty note adds no label at all, so no second 12-point gap opens above the rule.
    if (!idle.note.empty()) {
        auto* text = new ThemedLabel(theme, FontRole::callout, Token::textSecondary, shown(idle.note), panel);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    column->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, panel));
    column->addWidget(new Eyebrow(theme, shown("Keyboard"), Token::textTertiary, panel));
    // A layout of its own lets the key rows stand 6 apart while the column's sections keep 12.
    auto* hints = new QVBoxLayout;
    hints->setSpacing(6);
    auto addHint = [&](const KeyHintLine& line) {
        auto* row = new QHBoxLayout;
        row->addWidget(new KeyHint(theme, line.keys, panel));
        row->addWidget(new ThemedLabel(theme, FontRole::callout, Token::textSecondary, shown(line.label), panel));
        // Takes the spare width, so the label stays beside its keys.
        row->addStretch(1);
        hints->addLayout(row);
    };
    for (const KeyHintLine& line : idle.keys) addHint(line);
    addHint(kPaletteKey);
    column->addLayout(hints);
    column->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, panel));
    column->addWidget(new Eyebrow(theme, shown("Promise"), Token::textTertiary, panel));
    auto* promise = new ThemedLabel(
        theme, FontRole::callout, Token::textSecondary,
        shown("Kelvo only moves things to the Trash, after you review them. Everything can be put back from History until "
              "you empty the Trash."),
        panel);
    // Unwrapped, this text would force the panel to be as wide as its whole length.
    promise->setWordWrap(true);
    column->addWidget(promise);
    // Takes the spare height, so the sections stay together at the top.
    column->addStretch(1);
    return panel;
}

}  // namespace kelvo::app

/*
 * Makes the caption, value row and toggle used by the settings tabs, with a shared left inset of
 * 12 so their texts line up.
 */
#include "KelvoMacApp/settings/setting_rows.h"

#include <QHBoxLayout>

#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

ThemedLabel* settingsCaption(const ThemeStore& theme, const QString& text, QWidget* parent, Token colour) {
    auto* caption = new ThemedLabel(theme, FontRole::caption, colour, text, parent);
    caption->setWordWrap(true);
    caption->setContentsMargins(12, 0, 12, 8);
    return caption;
}

ThemedLabel* addValueRow(const ThemeStore& theme, QLayout* column, const QString& label, const QString& value) {
    // Created without a parent; adding it to the column below hands it to the widget that owns
    // that layout.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 12, 8);
    line->addWidget(new ThemedLabel(theme, FontRole::body, Token::textPrimary, label, row), 0, Qt::AlignTop);
    auto* shownValue = new ThemedLabel(theme, FontRole::body, Token::textSecondary, value, row);
    shownValue->setWordWrap(true);
    shownValue->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The stretch gives the value the width the label leaves, so a long value wraps there.
    line->addWidget(shownValue, 1);
    column->addWidget(row);
    return shownValue;
}

// The caller still has to add the toggle to a layout and connect it.
QCheckBox* settingsToggle(const QString& title, QWidget* parent) {
    auto* toggle = new QCheckBox(title, parent);
    toggle->setFont(themeFont(FontRole::body));
    toggle->setContentsMargins(12, 8, 12, 4);
    return toggle;
}

}  // namespace kelvo::app

#pragma once
// Small rows shared by the settings tabs: a caption under a control, a label
// with its value on the right, and a toggle.

#include <QCheckBox>
#include <QWidget>

#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

// A wrapping caption in the caption font and `colour`.
ThemedLabel* settingsCaption(const ThemeStore& theme, const QString& text, QWidget* parent,
                             Token colour = Token::textSecondary);

// "Label ... value": the value right-aligned and wrapping; the returned label
// is the value, for rows that change.
ThemedLabel* addValueRow(const ThemeStore& theme, QLayout* column, const QString& label, const QString& value);

// A toggle in the body font, padded like the other rows.
QCheckBox* settingsToggle(const QString& title, QWidget* parent);

}  // namespace kelvo::app

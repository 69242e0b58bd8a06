#pragma once
// Small pieces drawn on the photos stage, whose colours are fixed rather
// than theme tokens: a label and a text-only button in a given colour.

#include <QColor>
#include <QLabel>

#include "KelvoMacApp/shell/components/painted_button.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

// A plain-text label in `font` and `colour`.
QLabel* stageLabel(const QString& text, FontRole font, QColor colour, QWidget* parent = nullptr);

class StageButton : public PaintedButton {
public:
    StageButton(const ThemeStore& theme, const QString& title, QColor colour, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paint(QPainter& painter) override;

private:
    QColor colour_;
};

}  // namespace kelvo::app

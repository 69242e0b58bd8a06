/*
 * Builds the stage's labels and text-only buttons, which keep the colour they are given at
 * construction.
 */
#include "KelvoMacApp/pages/photos/stage_widgets.h"

#include <QPainter>

namespace kelvo::app {

QLabel* stageLabel(const QString& text, FontRole font, QColor colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Without this, QLabel guesses the format and could render text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(themeFont(font));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

StageButton::StageButton(const ThemeStore& theme, const QString& title, QColor colour, QWidget* parent)
    : PaintedButton(theme, parent), colour_(colour) {
    setText(title);
    setFont(themeFont(FontRole::callout));
    setCursor(Qt::PointingHandCursor);
}

QSize StageButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // A small margin around the text: 80 wide and 16 high gives 82 by 20.
    return {metrics.horizontalAdvance(text()) + 2, metrics.height() + 4};
}

void StageButton::paint(QPainter& painter) {
    // Dimming the text is the only sign of a press drawn here.
    painter.setOpacity(isDown() ? 0.6 : 1.0);
    painter.setFont(font());
    painter.setPen(colour_);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace kelvo::app

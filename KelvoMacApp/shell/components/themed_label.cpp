/*
 * Carries a theme colour to a QLabel through its palette. The constructor and setColour both end
 * in restyle, which reads the colour inside the observer's track; the observer has restyle as its
 * callback.
 */
#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

ThemedLabel::ThemedLabel(const ThemeStore& theme, FontRole font, Token colour, const QString& text, QWidget* parent)
    : QLabel(parent), theme_(theme), colour_(colour), observer_([this] { restyle(); }, this) {
    setTextFormat(Qt::PlainText);
    setFont(themeFont(font));
    setText(text);
    restyle();
}

void ThemedLabel::setColour(Token colour) {
    colour_ = colour;
    restyle();
}

void ThemedLabel::restyle() {
    observer_.track([this] {
        // Starts from the label's present palette, so the roles not set here keep their colours.
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, theme_.color(colour_));
        palette.setColor(QPalette::Text, theme_.color(colour_));
        setPalette(palette);
    });
}

ThemedLabel* wordWrappedLabel(const ThemeStore& theme, FontRole font, Token colour, const QString& text, QWidget* parent) {
    auto* label = new ThemedLabel(theme, font, colour, text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace kelvo::app

/*
 * Sizes and paints a button from its style, its state and the theme's colours. The constructor
 * sets the font and a fixed size policy, so sizeHint, which measures the label in that font,
 * decides the button's size in a layout. paint picks the colours for the style, then draws the
 * label centred in the same way for all three.
 */
#include "KelvoMacApp/shell/components/styled_button.h"

#include <QFontMetrics>
#include <QPainter>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

StyledButton::StyledButton(const ThemeStore& theme, Style style, const QString& title, QWidget* parent,
                           Token quietColour)
    : PaintedButton(theme, parent), style_(style), quietColour_(quietColour) {
    setText(title);
    setFont(themeFont(style == Style::quiet ? FontRole::callout : FontRole::bodyEmphasis));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize StyledButton::sizeHint() const {
    int label = QFontMetrics(font()).horizontalAdvance(text());
    // Just the text with a small edge; a filled style adds 12 at each side instead, so a label 60
    // wide gives 84 by 28.
    if (style_ == Style::quiet) return {label + 2, QFontMetrics(font()).height() + 4};
    return {label + 24, 28};
}

void StyledButton::paint(QPainter& painter) {
    const ThemeStore& colours = theme();
    QColor textColour;
    switch (style_) {
    case Style::primary: {
        // Disabled wins over pressed, and pressed over the plain accent.
        Token fill = !isEnabled() ? Token::textDisabled : isDown() ? Token::accentPressed : Token::accent;
        fillRounded(painter, QRectF(rect()), 8, colours.color(fill));
        textColour = colours.color(Token::onAccent);
        // Scales the alpha the token already has, so 0.5 becomes 0.3.
        if (!isEnabled()) textColour.setAlphaF(textColour.alphaF() * 0.6f);
        break;
    }
    case Style::secondary: {
        Token fill = isDown() ? Token::fillPressed : hovered() ? Token::fillHover : Token::neutralSoft;
        fillRounded(painter, QRectF(rect()), 8, colours.color(fill));
        textColour = colours.color(isEnabled() ? Token::textPrimary : Token::textDisabled);
        break;
    }
    case Style::quiet:
        textColour = colours.color(quietColour_);
        if (isDown()) textColour.setAlphaF(textColour.alphaF() * 0.6f);
        break;
    }
    painter.setFont(font());
    painter.setPen(textColour);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace kelvo::app

/*
 * Upper-cases its text once, on construction, then measures and paints that same stored caption.
 */
#include "KelvoMacApp/shell/components/eyebrow.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

Eyebrow::Eyebrow(const ThemeStore& theme, const QString& text, Token colour, QWidget* parent)
    : PaintedWidget(theme, parent), text_(caption(text)), colour_(colour) {
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The C locale keeps the result the same everywhere: "i" becomes "I" even under a Turkish locale.
QString Eyebrow::caption(const QString& text) { return QLocale::c().toUpper(text); }

QFont Eyebrow::font() const {
    QFont font = themeFont(FontRole::eyebrow);
    // Both sizeHint and paint use this font, so the extra letter spacing is counted in the width.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

QSize Eyebrow::sizeHint() const {
    QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_) + 2, metrics.height()};
}

void Eyebrow::paint(QPainter& painter) {
    painter.setFont(font());
    painter.setPen(theme().color(colour_));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

}  // namespace kelvo::app

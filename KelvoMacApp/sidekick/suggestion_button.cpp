/*
 * Sizes and paints a capsule button for one question, with sizeHint and paint sharing the same
 * padding so that the text fits whole whenever the layout grants the hinted width.
 */
#include "KelvoMacApp/sidekick/suggestion_button.h"

#include <QFontMetricsF>

#include <cmath>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

SuggestionButton::SuggestionButton(const ThemeStore& theme, const QString& question, QWidget* parent)
    : PaintedButton(theme, parent) {
    setText(question);
    setAccessibleName(question);
    setFont(themeFont(FontRole::callout));
    // A narrow panel may give less than the whole question: it ends with "…"
    // and the tooltip holds it all.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setToolTip(question);
}

// The 24 and 12 are paint's insets on both sides. Widths round up: 151.2 becomes 152 + 24 = 176,
// whereas rounding down would leave 151 for the text and cut it short with "…".
QSize SuggestionButton::sizeHint() const {
    QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 24, int(std::ceil(metrics.height())) + 12};
}

void SuggestionButton::paint(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    fillRounded(painter, QRectF(rect()), height() / 2.0, theme().color(Token::neutralSoft));
    painter.setFont(font());
    painter.setPen(theme().color(Token::textPrimary));
    QRectF room = QRectF(rect()).adjusted(12, 6, -12, -6);
    QString shownText = QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, room.width());
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, shownText);
}

}  // namespace kelvo::app

/*
 * Draws one choice as a capsule button and measures it so that layout and painting agree. The
 * constructor settles the label and the tag; labelBox() then works out the width left for the
 * label, and heightForWidth() and paint() both take their box from it. The methods repeat the font
 * roles, so a font changed in one must change in the others, or text is measured at one size and
 * drawn at another.
 */
#include "KelvoMacApp/intent_card/choice_button.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

namespace {
constexpr int kPadX = 12;
constexpr int kPadY = 6;
constexpr int kGap = 6;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
}  // namespace

ChoiceButton::ChoiceButton(const ThemeStore& theme, const intent::IntentChoice& choice, QWidget* parent)
    : PaintedButton(theme, parent),
      label_(verbatim(choice.label)),
      asksFirst_(intent::changesSomething(choice.intent.action)) {
    if (asksFirst_) tag_ = shown("asks first");
    setText(label_);
    setAccessibleName(label_);
    if (asksFirst_) setAccessibleDescription(tag_);
    // The capsule may shrink below its hint, which makes the label wrap, but does not grow beyond
    // it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

// Callers use the width and supply their own height, hence the 0. The width stays at least 1: in a
// 48-wide capsule with a 50-wide tag, 48 - 24 - 56 is -32, so 1 is returned.
QRect ChoiceButton::labelBox(int width) const {
    int tag = tag_.isEmpty() ? 0 : QFontMetrics(themeFont(FontRole::caption)).horizontalAdvance(tag_) + kGap;
    return QRect(kPadX, kPadY, std::max(1, width - 2 * kPadX - tag), 0);
}

QSize ChoiceButton::sizeHint() const {
    int label = QFontMetrics(themeFont(FontRole::callout)).horizontalAdvance(label_);
    int tag = tag_.isEmpty() ? 0 : QFontMetrics(themeFont(FontRole::caption)).horizontalAdvance(tag_) + kGap;
    int line = QFontMetrics(themeFont(FontRole::callout)).height();
    // The extra 1 gives the label a spare pixel: label 100 and tag 50 make 100 + 56 + 24 + 1 =
    // 181, from which labelBox() yields 101.
    return {label + tag + 2 * kPadX + 1, line + 2 * kPadY};
}

int ChoiceButton::heightForWidth(int width) const {
    QRect box = labelBox(width);
    QRect text = QFontMetrics(themeFont(FontRole::callout)).boundingRect(QRect(0, 0, box.width(), 10'000), kTextFlags, label_);
    return text.height() + 2 * kPadY;
}

void ChoiceButton::paint(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme().color(isDown() || hovered() ? Token::fillHover : Token::neutralSoft);
    fillRounded(painter, QRectF(rect()), std::min(height() / 2.0, 14.0), fill);
    QRect box = labelBox(width());
    box.setHeight(height() - 2 * kPadY);
    painter.setFont(themeFont(FontRole::callout));
    painter.setPen(theme().color(Token::textPrimary));
    QRect used;
    painter.drawText(box, kTextFlags, label_, &used);
    if (!tag_.isEmpty()) {
        painter.setFont(themeFont(FontRole::caption));
        painter.setPen(theme().color(Token::textTertiary));
        // Placed after what the label really filled, not after its box, so the tag follows the
        // widest wrapped line.
        QRect tag(used.right() + kGap, 0, width() - used.right() - kGap, height());
        painter.drawText(tag, Qt::AlignLeft | Qt::AlignVCenter, tag_);
    }
}

}  // namespace kelvo::app

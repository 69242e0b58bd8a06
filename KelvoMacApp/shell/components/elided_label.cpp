/*
 * Keeps the whole text in full_ and gives the base label only the cut version. Each show or resize
 * cuts again from full_, so letters lost in a narrow row return when it widens.
 */
#include "KelvoMacApp/shell/components/elided_label.h"

#include <cmath>
#include <utility>

#include <QFontMetricsF>

namespace kelvo::app {

namespace {
constexpr int kMinimumWidth = 40;
}

ElidedLabel::ElidedLabel(const ThemeStore& theme, FontRole role, Token colour, QString text, QWidget* parent,
                         Qt::TextElideMode mode)
    : ThemedLabel(theme, role, colour, text, parent), full_(std::move(text)), mode_(mode) {
    setAccessibleName(full_);
    setMinimumWidth(kMinimumWidth);
    // Ignored lets the layout squeeze the label below its size hint, down to the minimum width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(QString text) {
    if (text == full_) return;
    full_ = std::move(text);
    setAccessibleName(full_);
    // A hidden label has no width of its own yet: it is cut when it shows.
    if (isVisible())
        elide();
    else
        setText(full_);
    // The size hint follows full_, so the layout must ask for it again.
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
    int margins = contentsMargins().left() + contentsMargins().right();
    // Rounded up, since 100.2 pt cut down to 100 would elide a text given its full hint.
    int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(full_))) + margins;
    return {std::max(width, kMinimumWidth), ThemedLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const { return {kMinimumWidth, ThemedLabel::minimumSizeHint().height()}; }

void ElidedLabel::showEvent(QShowEvent* event) {
    elide();
    ThemedLabel::showEvent(event);
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    elide();
    ThemedLabel::resizeEvent(event);
}

// Changing the shown text leaves the hint's width alone, because that is measured from full_.
void ElidedLabel::elide() { setText(fontMetrics().elidedText(full_, mode_, contentsRect().width())); }

}  // namespace kelvo::app

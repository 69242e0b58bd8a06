/*
 * Keeps the full text apart from what the base label shows: a resize or a font change wraps the
 * full text again for the width inside the margins and sets the cut result, line breaks included.
 * The height for a width is measured from the same cut text, so layout and display agree.
 */
#include "KelvoMacApp/shell/components/line_capped_label.h"

#include <QEvent>

#include <climits>
#include <utility>

#include "KelvoMacApp/shell/components/text_lines.h"

namespace kelvo::app {

LineCappedLabel::LineCappedLabel(const ThemeStore& theme, FontRole font, Token colour, QString text, int maxLines,
                                 QWidget* parent)
    : ThemedLabel(theme, font, colour, text, parent), full_(std::move(text)), maxLines_(maxLines) {
    setAccessibleName(full_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString LineCappedLabel::shownAt(int width) const {
    QStringList lines = wrappedLines(full_, font(), width, maxLines_);
    // A line broken at a space keeps the space; shown, it would only push.
    for (QString& line : lines)
        while (line.endsWith(' ')) line.chop(1);
    return lines.join('\n');
}

int LineCappedLabel::heightForWidth(int width) const {
    if (measured_ && measured_->first == width) return measured_->second;
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    // The cut text carries its own line breaks, so it is measured without word wrap and cannot
    // break a second time.
    measured_.emplace(width, fontMetrics().boundingRect(QRect(0, 0, inner, INT_MAX), Qt::AlignLeft, shownAt(inner)).height() +
                                 margins.top() + margins.bottom());
    return measured_->second;
}

QSize LineCappedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    // The whole text on one line plus a spare pixel for rounding: an advance of 200 with no
    // margins asks for 201.
    const int line = fontMetrics().horizontalAdvance(full_) + 1 + margins.left() + margins.right();
    return {line, heightForWidth(line)};
}

// Narrow enough never to widen the row: the text wraps, then is cut.
QSize LineCappedLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {fontMetrics().averageCharWidth() * 4 + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

void LineCappedLabel::recut() {
    const QMargins margins = contentsMargins();
    setText(shownAt(width() - margins.left() - margins.right()));
}

void LineCappedLabel::resizeEvent(QResizeEvent* event) {
    recut();
    ThemedLabel::resizeEvent(event);
}

// Another font breaks the text elsewhere.
void LineCappedLabel::changeEvent(QEvent* event) {
    ThemedLabel::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    // The cached height belongs to the old font; it goes before recut, whose setText can make the
    // layout ask again.
    measured_.reset();
    recut();
}

}  // namespace kelvo::app

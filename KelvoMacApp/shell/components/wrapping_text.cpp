#include "KelvoMacApp/shell/components/wrapping_text.h"

#include <QEvent>
#include <QTextDocument>

#include <cmath>

#include "KelvoMacApp/shell/components/text_lines.h"

namespace kelvo::app {

namespace {
QTextOption wrapping() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}
}  // namespace

WrappingText::WrappingText(const ThemeStore& theme, FontRole font, Token colour, const QString& text, QWidget* parent,
                           int maxLines)
    : QTextEdit(parent), theme_(theme), colour_(colour), text_(text), maxLines_(maxLines),
      observer_([this] { restyle(); }, this) {
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setFont(themeFont(font));
    document()->setDocumentMargin(0);
    setPlainText(text);
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    restyle();
}

QString WrappingText::shownAt(int width) const {
    if (maxLines_ <= 0) return text_;
    return wrappedLines(text_, font(), width, maxLines_).join(QString());
}

int WrappingText::heightForWidth(int width) const {
    if (measured_ && measured_->first == width) return measured_->second;
    // The same layout as the widget's own document, at that width.
    QTextDocument measure;
    measure.setDefaultFont(font());
    measure.setDocumentMargin(0);
    measure.setDefaultTextOption(wrapping());
    measure.setPlainText(shownAt(width));
    measure.setTextWidth(width);
    measured_.emplace(width, int(std::ceil(measure.size().height())));
    return measured_->second;
}

QSize WrappingText::sizeHint() const {
    int line = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_))) + 1;
    return {line, heightForWidth(line)};
}

// Narrow enough never to widen the panel: the text wraps instead. As low as
// its unwrapped lines: a layout gives it its height for the width it gets,
// while a scroll area that took the narrow width's height as its content's
// least would scroll a short inspector.
QSize WrappingText::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 4, sizeHint().height()};
}

void WrappingText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    if (maxLines_ <= 0) return;
    QString shown = shownAt(viewport()->width());
    if (shown != toPlainText()) setPlainText(shown);
}

void WrappingText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) measured_.reset();
    QTextEdit::changeEvent(event);
}

void WrappingText::restyle() {
    observer_.track([this] {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Text, theme_.color(colour_));
        palette.setColor(QPalette::Base, Qt::transparent);
        setPalette(palette);
    });
}

}  // namespace kelvo::app

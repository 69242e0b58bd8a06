#include "KelvoMacApp/shell/components/painted_wrapping_text.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "KelvoMacApp/shell/components/forward_mouse.h"
#include "KelvoMacApp/shell/components/wrapping_text.h"

namespace kelvo::app {

PaintedWrappingText::PaintedWrappingText(const ThemeStore& theme, FontRole font, Token colour, const QString& text,
                                         QWidget* parent)
    : PaintedWidget(theme, parent), font_(font), colour_(colour), text_(text) {
    setFont(themeFont(font));
    // A tab stop as the text view it stands for, so the keyboard reaches the selection.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    setAccessibleName(text);
}

void PaintedWrappingText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    laidOutAt_.reset();
    setAccessibleName(text);
    if (selectable_) {
        setFocusProxy(nullptr);
        delete selectable_;
        selectable_ = nullptr;
    }
    updateGeometry();
    update();
}

const QTextLayout& PaintedWrappingText::laidOut(int width) const {
    if (laidOutAt_ && laidOutAt_->first == width) return layout_;
    layout_.clearLayout();
    layout_.setFont(font());
    layout_.setText(text_);
    layout_.beginLayout();
    double height = 0;
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout_.endLayout();
    // An empty text is one line tall, as a text view's empty document.
    if (text_.isEmpty()) height = QFontMetricsF(font()).height();
    laidOutAt_.emplace(width, int(std::ceil(height)));
    return layout_;
}

int PaintedWrappingText::heightForWidth(int width) const {
    laidOut(width);
    return laidOutAt_->second;
}

QSize PaintedWrappingText::sizeHint() const {
    int line = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_))) + 1;
    return {line, heightForWidth(line)};
}

// Narrow enough never to widen the panel: the text wraps instead. As low as
// its unwrapped lines: a layout gives it its height for the width it gets,
// while a scroll area that took the narrow width's height as its content's
// least would scroll a short inspector.
QSize PaintedWrappingText::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 4, sizeHint().height()};
}

void PaintedWrappingText::paint(QPainter& painter) {
    if (selectable_) return;  // it draws the text now
    painter.setPen(theme().color(colour_));
    laidOut(width()).draw(&painter, QPointF(0, 0));
}

void PaintedWrappingText::resizeEvent(QResizeEvent* event) {
    PaintedWidget::resizeEvent(event);
    if (selectable_) selectable_->setGeometry(rect());
}

WrappingText* PaintedWrappingText::makeSelectable() {
    if (selectable_) return selectable_;
    auto* text = new WrappingText(theme(), font_, colour_, text_, this);
    text->setGeometry(rect());
    text->show();
    selectable_ = text;
    // The text view holds the name from now on, so it is read once.
    setAccessibleName(QString());
    // Tab reaches the text itself from now on, never this painted stand-in.
    setFocusProxy(text);
    return text;
}

void PaintedWrappingText::forward(QMouseEvent* event) { forwardMouse(this, selectable_->viewport(), event); }

void PaintedWrappingText::mousePressEvent(QMouseEvent* event) {
    makeSelectable();
    forward(event);
}

void PaintedWrappingText::mouseMoveEvent(QMouseEvent* event) {
    if (selectable_) forward(event);
}

void PaintedWrappingText::mouseReleaseEvent(QMouseEvent* event) {
    if (selectable_) forward(event);
}

void PaintedWrappingText::mouseDoubleClickEvent(QMouseEvent* event) {
    makeSelectable();
    forward(event);
}

void PaintedWrappingText::focusInEvent(QFocusEvent* event) {
    PaintedWidget::focusInEvent(event);
    makeSelectable()->setFocus(event->reason());
}

}  // namespace kelvo::app

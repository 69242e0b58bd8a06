/*
 * A timer-driven arc beside a label. The spinner turns by itself from construction on, and callers
 * change only the text, which is also set as the label's accessible name.
 */
#include "KelvoMacApp/shell/components/scan_progress_line.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

#include "KelvoMacApp/shell/components/painted_widget.h"
#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

namespace {
class Spinner : public PaintedWidget {
public:
    Spinner(const ThemeStore& theme, QWidget* parent) : PaintedWidget(theme, parent) {
        setFixedSize(16, 16);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            // 30 degrees every 80 ms makes twelve steps, or 960 ms, a turn.
            angle_ = (angle_ + 30) % 360;
            update();
        });
        timer->start(80);
    }
    QAccessible::Role accessibleRole() const override { return QAccessible::Animation; }

protected:
    void paint(QPainter& painter) override {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(theme().color(Token::textSecondary), 2, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        // Qt counts arcs in sixteenths of a degree, anticlockwise when positive, so the negative
        // start turns the gap clockwise: at 30 degrees it starts at -480 and spans 4320. The inset
        // of 2 leaves room for the pen, which reaches 1 beyond the arc.
        painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -angle_ * 16, 270 * 16);
    }

private:
    int angle_ = 0;
};
}  // namespace

ScanProgressLine::ScanProgressLine(const ThemeStore& theme, const QString& text, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new Spinner(theme, this));
    text_ = new ThemedLabel(theme, FontRole::callout, Token::textSecondary, {}, this);
    row->addWidget(text_);
    // Needs text_ to exist, and goes through setText so that the first text gets its accessible
    // name too.
    setText(text);
}

void ScanProgressLine::setText(const QString& text) {
    text_->setText(text);
    text_->setAccessibleName(text);
}

}  // namespace kelvo::app

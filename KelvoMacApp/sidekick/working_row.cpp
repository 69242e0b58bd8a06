/*
 * Lays out a spinner and a label in one row, where the spinner animates itself from its own timer.
 * Showing and hiding the row is all a caller has to do, since the spinner's show and hide events
 * start and stop that timer.
 */
#include "KelvoMacApp/sidekick/working_row.h"

#include <QHBoxLayout>
#include <QPainter>

#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

// Turns only while shown.
class WorkingRow::Spinner : public QWidget {
public:
    Spinner(const ThemeStore& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setFixedSize(14, 14);
        timer_.setInterval(80);
        connect(&timer_, &QTimer::timeout, this, [this] {
            // Twelve steps of 30 degrees at 80 ms each make a turn in 960 ms. The remainder keeps
            // the angle between 0 and 330.
            angle_ = (angle_ + 30) % 360;
            update();
        });
    }

protected:
    void showEvent(QShowEvent*) override { timer_.start(); }
    // The angle is kept, so a spinner shown again goes on from where it stopped.
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme_.color(Token::textSecondary), 1.6, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree and negative ones run clockwise. The inset of 2
        // leaves room for half the 1.6 wide stroke inside the widget.
        painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -angle_ * 16, 270 * 16);
    }

private:
    const ThemeStore& theme_;
    QTimer timer_;
    int angle_ = 0;
};

WorkingRow::WorkingRow(const ThemeStore& theme, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new Spinner(theme, this));
    row->addWidget(new ThemedLabel(theme, FontRole::callout, Token::textSecondary, shown("Thinking…"), this));
    // Takes the spare width, so the label stays beside the spinner.
    row->addStretch(1);
}

}  // namespace kelvo::app

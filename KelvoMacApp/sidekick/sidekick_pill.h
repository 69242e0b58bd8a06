#pragma once
// The assistant's closed look: a 40-point capsule with the sparkles, the name
// and the key hint of the shortcut that shows it; clicking opens the assistant
// in its last open mode. The fill eases between surface and surfaceHover as
// the pointer enters and leaves.

#include <QVariantAnimation>

#include "KelvoMacApp/shell/components/painted_button.h"

namespace kelvo::app {

class SidekickPill : public PaintedButton {
public:
    SidekickPill(const ThemeStore& theme, QWidget* parent = nullptr);
    QSize sizeHint() const override { return natural(); }
    // Its size, which the fonts alone decide.
    static QSize natural();
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The fill as last painted: 0 is surface, 1 surfaceHover.
    double hoverFill() const { return hoverFill_; }
    QColor fill() const;

protected:
    void paint(QPainter& painter) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    QRectF focusShape() const override { return QRectF(rect()); }
    double focusRadius() const override { return 20; }

private:
    void easeTo(double target);

    QVariantAnimation fade_;
    double hoverFill_ = 0;
};

}  // namespace kelvo::app

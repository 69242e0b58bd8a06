#pragma once
// One choice of a question or a refusal: its label on a capsule, followed by
// "asks first" when the choice's intent changes something. The label wraps
// when the card is narrow; the whole capsule is the button.

#include "KelvoIntent/intent_choice.h"
#include "KelvoMacApp/shell/components/painted_button.h"

namespace kelvo::app {

class ChoiceButton : public PaintedButton {
public:
    ChoiceButton(const ThemeStore& theme, const intent::IntentChoice& choice, QWidget* parent = nullptr);

    bool asksFirst() const { return asksFirst_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {48, sizeHint().height()}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paint(QPainter& painter) override;
    double focusRadius() const override { return height() / 2.0; }

private:
    // The label's box inside a capsule `width` wide.
    QRect labelBox(int width) const;

    QString label_;
    QString tag_;
    bool asksFirst_;
};

}  // namespace kelvo::app

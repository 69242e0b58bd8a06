#pragma once
// A button in one of the three styles: primary (accent fill), secondary
// (neutral fill with hover), quiet (text only in a chosen colour). A primary
// button may show a small spinner while its work runs.

#include "KelvoMacApp/shell/components/painted_button.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

class StyledButton : public PaintedButton {
public:
    enum class Style { primary, secondary, quiet };

    StyledButton(const ThemeStore& theme, Style style, const QString& title, QWidget* parent = nullptr,
                 Token quietColour = Token::accentText);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;
    double focusRadius() const override { return style_ == Style::quiet ? 4 : 8; }

private:
    Style style_;
    Token quietColour_;
};

}  // namespace kelvo::app

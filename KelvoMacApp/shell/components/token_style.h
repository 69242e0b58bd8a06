#pragma once
// The app's style: Fusion, with the stock check boxes (settings, the network
// page's filters) drawn as the painted ones are, from the theme's tokens.
// Fusion outlines its boxes in a shade of the window colour, which all but
// vanishes on a dark page.

#include <QProxyStyle>

#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class TokenStyle : public QProxyStyle {
public:
    // `theme` outlives the style.
    explicit TokenStyle(const ThemeStore& theme);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    const ThemeStore& theme_;
};

}  // namespace kelvo::app

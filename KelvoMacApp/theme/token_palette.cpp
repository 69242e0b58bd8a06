/*
 * Turns theme tokens into an opaque Qt palette. Every token is read through the store, already
 * resolved for the current appearance, and flattened onto the colour it sits on before it is
 * assigned to a role. Because the reads go through the store, building the palette inside an
 * observer's track subscribes it to "theme".
 */
#include "KelvoMacApp/theme/token_palette.h"

namespace kelvo::app {

namespace {
// Translucent tokens composited on the canvas: the stock style paints
// palette colours as they are.
QColor over(QColor colour, QColor base) {
    // Weights each channel by the colour's alpha: white at 0.25 over black gives 0.25 grey. The
    // result is fully opaque, and the alpha of `base` is ignored.
    double a = colour.alphaF();
    return QColor::fromRgbF(float(base.redF() * (1 - a) + colour.redF() * a),
                            float(base.greenF() * (1 - a) + colour.greenF() * a),
                            float(base.blueF() * (1 - a) + colour.blueF() * a));
}
}  // namespace

QPalette tokenPalette(const ThemeStore& store) {
    QColor canvas = store.color(Token::canvas);
    QColor surface = over(store.color(Token::surface), canvas);
    QColor text = over(store.color(Token::textPrimary), canvas);
    QColor secondary = over(store.color(Token::textSecondary), canvas);
    QColor disabled = over(store.color(Token::textDisabled), canvas);
    QColor button = over(store.color(Token::neutralSoft), canvas);
    QColor accent = over(store.color(Token::accent), canvas);
    QColor border = over(store.color(Token::borderStrong), canvas);

    QPalette palette;
    palette.setColor(QPalette::Window, canvas);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, surface);
    palette.setColor(QPalette::AlternateBase, over(store.color(Token::inset), canvas));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, accent);
    // Selected text lies on the highlight, so it is blended with the accent instead of the canvas.
    palette.setColor(QPalette::HighlightedText, over(store.color(Token::onAccent), accent));
    palette.setColor(QPalette::PlaceholderText, secondary);
    palette.setColor(QPalette::ToolTipBase, over(store.color(Token::overlay), canvas));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Link, over(store.color(Token::accentText), canvas));
    palette.setColor(QPalette::Mid, border);
    palette.setColor(QPalette::Dark, border);
    palette.setColor(QPalette::Light, surface);
    // The calls above set a role for all colour groups, so the disabled overrides must come after
    // them or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

}  // namespace kelvo::app

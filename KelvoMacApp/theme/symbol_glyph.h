#pragma once
// The symbol names the views use (the names of the original symbol set), drawn
// as a character of the system font: Linux has no such symbol set, and every
// glyph here exists in DejaVu Sans.

#include <QPainter>
#include <QString>

#include <string_view>

namespace kelvo::app {

// The glyph for a symbol name; a folder-like square for names not listed.
QString symbolGlyph(std::string_view symbol);

// Draws the symbol centred in `box`, at `pixels` size and `weight`.
void paintSymbol(QPainter& painter, const QRectF& box, std::string_view symbol, int pixels, QColor colour,
                 QFont::Weight weight = QFont::Normal);

}  // namespace kelvo::app

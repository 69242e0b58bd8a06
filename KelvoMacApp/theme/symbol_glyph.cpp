/*
 * Turns a symbol name into one text character and paints it like any other text. paintSymbol asks
 * symbolGlyph for the character, which searches a fixed table and falls back to a default, so an
 * unknown name still draws something. No state is kept between calls.
 */
#include "KelvoMacApp/theme/symbol_glyph.h"

#include <array>
#include <utility>

#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

namespace {
// The size must equal the number of rows. More rows than that do not compile; fewer leave trailing
// pairs with an empty name and a null character, which an empty symbol would then match. A glyph
// must fit one UTF-16 unit, since it is held in a single char16_t.
constexpr std::array<std::pair<std::string_view, char16_t>, 64> kGlyphs{{
    {"gauge.with.dots.needle.33percent", u'\u25D4'},
    {"sparkles", u'\u2726'},
    {"ladybug", u'\u2731'},
    {"internaldrive", u'\u26C1'},
    {"hammer", u'\u2692'},
    {"photo.on.rectangle", u'\u25A3'},
    {"xmark.app", u'\u22A0'},
    {"square.grid.3x3.square", u'\u25A6'},
    {"doc.badge.ellipsis", u'\u25A4'},
    {"checkmark.shield", u'\u2714'},
    {"network", u'\u21C5'},
    {"clock.arrow.circlepath", u'\u21BA'},
    {"archivebox", u'\u25A5'},
    {"doc.text", u'\u2261'},
    {"trash", u'\u2327'},
    {"iphone", u'\u25AF'},
    {"arrow.down.app", u'\u21E9'},
    {"paperclip", u'\u2710'},
    {"shippingbox", u'\u2B1A'},
    {"cube.box", u'\u25EB'},
    {"curlybraces", u'\u2774'},
    {"smartphone", u'\u25AF'},
    {"server.rack", u'\u2630'},
    {"cpu", u'\u25A9'},
    {"folder.badge.gearshape", u'\u2699'},
    {"folder", u'\u25B1'},
    {"exclamationmark.triangle", u'\u26A0'},
    {"exclamationmark.triangle.fill", u'\u26A0'},
    {"exclamationmark.circle.fill", u'\u2762'},
    {"magnifyingglass", u'\u2315'},
    {"lock", u'\u26B7'},
    {"chevron.right", u'\u203A'},
    {"minus", u'\u2212'},
    {"checkmark", u'\u2713'},
    {"doc", u'\u25AD'},
    {"package", u'\u2B1A'},
    {"icloud", u'\u2601'},
    {"externaldrive", u'\u26C1'},
    {"xmark", u'\u2715'},
    {"photo", u'\u25A3'},
    {"video", u'\u25B6'},
    {"trash.fill", u'\u2327'},
    {"checkmark.seal.fill", u'\u2714'},
    {"checkmark.circle.fill", u'\u2714'},
    {"heart.fill", u'\u2665'},
    {"gearshape", u'\u2699'},
    {"info.circle", u'\u2139'},
    {"power", u'\u25C9'},
    {"app.badge.checkmark", u'\u2611'},
    {"puzzlepiece.extension", u'\u2756'},
    {"hand.raised", u'\u261D'},
    {"doc.badge.gearshape", u'\u2699'},
    {"square.and.pencil", u'\u270E'},
    {"arrow.up.left.and.arrow.down.right", u'\u21F1'},
    {"arrow.down.right.and.arrow.up.left", u'\u21F2'},
    {"questionmark.bubble", u'?'},
    {"xmark.circle", u'\u2297'},
    {"arrow.turn.down.right", u'\u21B3'},
    {"arrow.clockwise", u'\u21BB'},
    {"checklist", u'\u2630'},
    {"lock.open", u'\u26B7'},
    {"sidebar.trailing", u'\u25E8'},
    {"lock.shield", u'\u26B7'},
    {"cloud", u'\u2601'},
}};
}  // namespace

QString symbolGlyph(std::string_view symbol) {
    // Names are compared whole, from the top, and the first match wins. "trash.fill" therefore
    // needs its own row and does not fall back to "trash".
    for (auto [name, glyph] : kGlyphs)
        if (name == symbol) return QString(QChar(glyph));
    // The same character as the "folder" row, so a misspelt name shows up as a folder.
    return QString(QChar(u'\u25B1'));
}

void paintSymbol(QPainter& painter, const QRectF& box, std::string_view symbol, int pixels, QColor colour,
                 QFont::Weight weight) {
    // Only the family of the body font survives, as its 13 pixels and normal weight are replaced
    // below. Qt ignores a pixel size of zero or less, which would leave the 13.
    QFont font = themeFont(FontRole::body);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    // The font and pen set here would otherwise carry over into whatever the caller paints next.
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    // Without Qt::TextDontClip, text larger than the box is clipped to it.
    painter.drawText(box, Qt::AlignCenter, symbolGlyph(symbol));
    painter.restore();
}

}  // namespace kelvo::app

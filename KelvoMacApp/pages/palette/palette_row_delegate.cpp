/*
 * Draws one row of the palette's list and fixes its height. Each paint reads the row's texts
 * through the model's roles and asks the theme for its colours, so nothing about a row is kept
 * between paints. The symbol and the detail take their room first, and the title is cut to what
 * lies between them.
 */
#include "KelvoMacApp/pages/palette/palette_row_delegate.h"

#include <QFontMetrics>
#include <QPainter>

#include "KelvoMacApp/pages/palette/palette_row_model.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

namespace {
// A row's measures, in pixels: the selection's margin, the content's inset
// within it, the gap between parts and the symbol's box.
struct Measures {
    int outer, inner, gap, symbolBox;
};
constexpr Measures kRow{.outer = 6, .inner = 12, .gap = 12, .symbolBox = 18};

// The system font's digits are of equal width already (Qt 6.4 sets no
// OpenType features).
QFont detailFont() { return themeFont(FontRole::caption); }
}  // namespace

// The theme is held by reference and must outlive the delegate.
PaletteRowDelegate::PaletteRowDelegate(const ThemeStore& theme, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme) {}

QSize PaletteRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

// In a row from 0 to 300 the selection spans 6 to 294 and the content 18 to 282, so the title
// starts at 18 + 18 + 12 = 48. Beside a detail 50 wide it gets 282 - 62 - 48 = 172.
void PaletteRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view paints its other rows with the same painter, so the pen, font and hint set here
    // must not carry over.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRectF row = QRectF(option.rect).adjusted(kRow.outer, 0, -kRow.outer, 0);
    if (option.state & QStyle::State_Selected) fillRounded(*painter, row, 8, theme_.color(Token::accentSubtle));

    QRectF content = row.adjusted(kRow.inner, 0, -kRow.inner, 0);
    std::string symbol = index.data(PaletteRowModel::symbolRole).toString().toStdString();
    paintSymbol(*painter, QRectF(content.left(), content.top(), kRow.symbolBox, content.height()), symbol, 13,
                theme_.color(Token::textSecondary));
    double x = content.left() + kRow.symbolBox + kRow.gap;

    QString detail = index.data(PaletteRowModel::detailRole).toString();
    double detailWidth = 0;
    if (!detail.isEmpty()) {
        QFont font = detailFont();
        detailWidth = QFontMetrics(font).horizontalAdvance(detail);
        painter->setFont(font);
        painter->setPen(theme_.color(Token::textTertiary));
        painter->drawText(QRectF(content.right() - detailWidth, content.top(), detailWidth, content.height()),
                          Qt::AlignRight | Qt::AlignVCenter, detail);
        // The gap counts only beside a detail; without one the title may reach the content's right
        // edge.
        detailWidth += kRow.gap;
    }
    QFont titleFont = themeFont(FontRole::body);
    painter->setFont(titleFont);
    painter->setPen(theme_.color(Token::textPrimary));
    // The detail is not shortened, so a very long one would make this negative.
    double titleWidth = std::max(0.0, content.right() - detailWidth - x);
    QString title = QFontMetrics(titleFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, int(titleWidth));
    painter->drawText(QRectF(x, content.top(), titleWidth, content.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter->restore();
}

}  // namespace kelvo::app

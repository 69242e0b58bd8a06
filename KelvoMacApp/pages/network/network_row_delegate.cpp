#include "KelvoMacApp/pages/network/network_row_delegate.h"

#include <QAbstractItemView>
#include <QFileIconProvider>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/row_text.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

namespace {
// A row's hint: the list lays its rows out at its own width, never wider.
constexpr int kHintWidth = 240;

using Kind = NetworkRow::Kind;

constexpr double kInset = 24;
constexpr double kIcon = 22;
constexpr double kByteColumn = 90;
constexpr qsizetype kKeptIcons = 512;
// The height of a section's sentence wrapped at the list's width.
int sectionDetailHeight(const QStyleOptionViewItem& option, const QString& detail) {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const double width = view ? view->viewport()->width() : option.rect.width();
    const QRectF bounds = QFontMetricsF(themeFont(FontRole::caption))
                              .boundingRect(QRectF(0, 0, std::max(100.0, width - 2 * kInset), 10000),
                                            Qt::TextWordWrap, detail);
    return int(std::max(rowLineHeight(FontRole::caption), std::ceil(bounds.height())));
}
}  // namespace

NetworkRowDelegate::NetworkRowDelegate(const ThemeStore& theme, const NetworkRows& rows, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), rows_(rows) {}

const QIcon& NetworkRowDelegate::fileIcon(const std::string& path) const {
    QString shownPath = verbatim(path);
    auto found = icons_.constFind(shownPath);
    if (found == icons_.cend()) {
        static const QFileIconProvider provider;
        if (icons_.size() >= kKeptIcons) icons_.clear();
        found = icons_.insert(shownPath, provider.icon(QFileInfo(shownPath)));
    }
    return *found;
}

QSize NetworkRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const NetworkRow& row = rows_.row(index.row());
    switch (row.kind) {
    case Kind::section:
        return {kHintWidth, int(22 + rowLineHeight(FontRole::headline)) + sectionDetailHeight(option, row.detail)};
    case Kind::app: return {kHintWidth, int(std::max(kIcon, rowLineHeight(FontRole::body) + 1 + rowLineHeight(FontRole::caption)) + 12)};
    case Kind::footnote: return {kHintWidth, footnoteRowHeight(option, row.text, kInset)};
    }
    return {kHintWidth, 36};
}

void NetworkRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const NetworkRow& row = rows_.row(index.row());
    const QRect& rect = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (row.kind) {
    case Kind::section: {
        double top = rect.top() + 16;
        double width = rect.width() - 2 * kInset;
        texts_.draw(*painter, QRectF(rect.left() + kInset, top, width, rowLineHeight(FontRole::headline)), row.text,
             FontRole::headline, theme_.color(Token::textPrimary), Qt::AlignLeft);
        // The section's sentence wraps on a narrow list rather than lose its end.
        painter->setFont(themeFont(FontRole::caption));
        painter->setPen(theme_.color(Token::textTertiary));
        painter->drawText(QRectF(rect.left() + kInset, top + rowLineHeight(FontRole::headline), width,
                                 rect.bottom() + 1 - top - rowLineHeight(FontRole::headline)),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row.detail);
        break;
    }
    case Kind::app:
        paintRowBackground(*painter, QRectF(rect), row.selected, option.state & QStyle::State_MouseOver, theme_);
        paintApp(*painter, row, rect);
        break;
    case Kind::footnote: paintFootnoteRow(*painter, rect, row.text, kInset, theme_.color(Token::textTertiary)); break;
    }
    painter->restore();
}

void NetworkRowDelegate::paintApp(QPainter& painter, const NetworkRow& row, const QRect& rect) const {
    QRectF line(rect.left() + kInset, rect.top() + 6, rect.width() - 2 * kInset, rect.height() - 12);
    QRectF icon(line.left(), line.center().y() - kIcon / 2, kIcon, kIcon);
    if (row.iconPath) fileIcon(*row.iconPath).paint(&painter, icon.toRect());
    else paintSymbol(painter, icon, "gearshape", 15, theme_.color(Token::textSecondary));

    double right = line.right();
    for (const QString& bytes : {row.bytesOut, row.bytesIn}) {
        texts_.draw(painter, QRectF(right - kByteColumn, line.top(), kByteColumn, line.height()), bytes, FontRole::numberSmall,
             theme_.color(Token::textSecondary), Qt::AlignRight);
        right -= kByteColumn;
    }
    double left = icon.right() + 12;
    right -= 12;
    double titleHeight = rowLineHeight(FontRole::body);
    double tag = row.flagged ? severityTagWidth(security::Severity::review) : 0;
    double nameWidth = std::clamp(rowTextWidth(row.text, FontRole::body) + 2, 0.0, std::max(0.0, right - left - (tag ? tag + 6 : 0)));
    texts_.draw(painter, QRectF(left, line.top(), nameWidth, titleHeight), row.text, FontRole::body,
         theme_.color(Token::textPrimary), Qt::AlignLeft);
    if (row.flagged)
        paintSeverityTag(painter, QRectF(left + nameWidth + 6, line.top(), tag, titleHeight), security::Severity::review, theme_);
    texts_.draw(painter, QRectF(left, line.top() + titleHeight + 1, std::max(0.0, right - left), line.height() - titleHeight - 1),
         row.detail, FontRole::caption, theme_.color(Token::textTertiary), Qt::AlignLeft);
}

}  // namespace kelvo::app

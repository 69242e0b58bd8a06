#pragma once
// Paints the network list's rows: section headings of two lines, app rows
// (22-point icon, name with the review tag when flagged, second line, "↓ "
// and "↑ " columns of 90) and the footnote. Each text is cut to its width
// once, not on every paint, and each program's icon is looked up once.

#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>

#include <string>

#include "KelvoMacApp/pages/network/network_rows.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class NetworkRowDelegate : public QStyledItemDelegate {
public:
    NetworkRowDelegate(const ThemeStore& theme, const NetworkRows& rows, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintApp(QPainter& painter, const NetworkRow& row, const QRect& rect) const;
    void text(QPainter& painter, const QRectF& box, const QString& content, FontRole role, QColor colour,
              Qt::Alignment align) const;
    const QIcon& fileIcon(const std::string& path) const;

    const ThemeStore& theme_;
    const NetworkRows& rows_;
    // Texts as cut, by text, font and width; icons by path. Each is emptied
    // when it has grown large, so texts and programs gone from the list go too.
    struct Cut {
        QString text;
        FontRole role;
        double width;
        bool operator==(const Cut&) const = default;
        friend size_t qHash(const Cut& cut, size_t seed) { return qHashMulti(seed, cut.text, int(cut.role), cut.width); }
    };
    mutable QHash<Cut, QString> elided_;
    mutable QHash<QString, QIcon> icons_;
};

}  // namespace kelvo::app

#include "KelvoMacApp/pages/network/connection_list.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

namespace {
constexpr int kGap = 6;        // between entries
constexpr int kLineGap = 1;    // between an entry's two lines
constexpr int kSecondRole = Qt::UserRole + 1;

int lineHeight(FontRole role) { return QFontMetrics(themeFont(role)).height(); }

class EntryDelegate : public QStyledItemDelegate {
public:
    EntryDelegate(const ThemeStore& theme, QObject* parent) : QStyledItemDelegate(parent), theme_(theme) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {100, ConnectionList::entryHeight()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect& rect = option.rect;
        painter->save();
        line(*painter, QRect(rect.left(), rect.top(), rect.width(), lineHeight(FontRole::callout)),
             index.data(Qt::DisplayRole).toString(), FontRole::callout, Token::textPrimary);
        line(*painter,
             QRect(rect.left(), rect.top() + lineHeight(FontRole::callout) + kLineGap, rect.width(),
                   lineHeight(FontRole::caption)),
             index.data(kSecondRole).toString(), FontRole::caption, Token::textTertiary);
        painter->restore();
    }

private:
    void line(QPainter& painter, const QRect& box, const QString& text, FontRole role, Token colour) const {
        QFont font = themeFont(role);
        painter.setFont(font);
        painter.setPen(theme_.color(colour));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(text, Qt::ElideMiddle, box.width()));
    }

    const ThemeStore& theme_;
};
}  // namespace

int ConnectionList::entryHeight() { return lineHeight(FontRole::callout) + kLineGap + lineHeight(FontRole::caption) + kGap; }

ConnectionList::ConnectionList(const ThemeStore& theme, const std::vector<std::pair<QString, QString>>& lines,
                               QWidget* parent)
    : QListView(parent), entries_(new QStandardItemModel(this)), observer_([this] { viewport()->update(); }, this) {
    for (const auto& [first, second] : lines) {
        auto* entry = new QStandardItem(first);
        entry->setData(second, kSecondRole);
        entry->setData(second, Qt::AccessibleDescriptionRole);
        entry->setEditable(false);
        entries_->appendRow(entry);
    }
    setModel(entries_);
    setItemDelegate(new EntryDelegate(theme, this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFixedHeight(sizeHint().height());
}

QSize ConnectionList::sizeHint() const { return {100, entries_->rowCount() * entryHeight()}; }

QSize ConnectionList::minimumSizeHint() const { return sizeHint(); }

void ConnectionList::paintEvent(QPaintEvent* event) {
    // Theme colours read while painting repaint the list when they change.
    observer_.track([&] { QListView::paintEvent(event); });
}

}  // namespace kelvo::app

#include "KelvoMacApp/pages/network/connection_list.h"

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

namespace {
constexpr int kGap = 6;      // between entries
constexpr int kLineGap = 1;  // between an entry's two lines

int lineHeight(FontRole role) { return QFontMetrics(themeFont(role)).height(); }
}  // namespace

// The entries' lines, and each one as cut for the width it was last painted at.
class ConnectionEntries : public QAbstractListModel {
public:
    struct Shown {
        int width = -1;
        QString first, second;
    };

    explicit ConnectionEntries(QObject* parent) : QAbstractListModel(parent) {}

    void setLines(const ConnectionList::Lines& lines) {
        int common = int(std::min(lines.size(), lines_.size()));
        int firstChanged = -1, lastChanged = -1;
        for (int row = 0; row < common; ++row)
            if (lines[row] != lines_[row]) {
                if (firstChanged < 0) firstChanged = row;
                lastChanged = row;
                lines_[row] = lines[row];
                shown_[row] = {};
            }
        if (int(lines_.size()) > common) {
            beginRemoveRows({}, common, int(lines_.size()) - 1);
            lines_.resize(common);
            shown_.resize(common);
            endRemoveRows();
        } else if (int(lines.size()) > common) {
            beginInsertRows({}, common, int(lines.size()) - 1);
            lines_.insert(lines_.end(), lines.begin() + common, lines.end());
            shown_.resize(lines.size());
            endInsertRows();
        }
        if (firstChanged >= 0) emit dataChanged(index(firstChanged), index(lastChanged));
    }

    // Entry `row`'s two lines cut in the middle to `width`.
    const Shown& shownAt(int row, int width) const {
        Shown& shown = shown_[row];
        if (shown.width != width) {
            const auto& [first, second] = lines_[row];
            shown = {width, QFontMetrics(themeFont(FontRole::callout)).elidedText(first, Qt::ElideMiddle, width),
                     QFontMetrics(themeFont(FontRole::caption)).elidedText(second, Qt::ElideMiddle, width)};
        }
        return shown;
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(lines_.size()); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        switch (role) {
        case Qt::DisplayRole: return lines_[index.row()].first;
        case Qt::AccessibleDescriptionRole: return lines_[index.row()].second;
        default: return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    ConnectionList::Lines lines_;
    mutable std::vector<Shown> shown_;
};

namespace {
class EntryDelegate : public QStyledItemDelegate {
public:
    EntryDelegate(const ThemeStore& theme, const ConnectionEntries& entries, QObject* parent)
        : QStyledItemDelegate(parent), theme_(theme), entries_(entries) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {100, ConnectionList::entryHeight()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect& rect = option.rect;
        const ConnectionEntries::Shown& shown = entries_.shownAt(index.row(), rect.width());
        painter->save();
        line(*painter, QRect(rect.left(), rect.top(), rect.width(), lineHeight(FontRole::callout)), shown.first,
             FontRole::callout, Token::textPrimary);
        line(*painter,
             QRect(rect.left(), rect.top() + lineHeight(FontRole::callout) + kLineGap, rect.width(),
                   lineHeight(FontRole::caption)),
             shown.second, FontRole::caption, Token::textTertiary);
        painter->restore();
    }

private:
    void line(QPainter& painter, const QRect& box, const QString& text, FontRole role, Token colour) const {
        painter.setFont(themeFont(role));
        painter.setPen(theme_.color(colour));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    }

    const ThemeStore& theme_;
    const ConnectionEntries& entries_;
};
}  // namespace

int ConnectionList::entryHeight() { return lineHeight(FontRole::callout) + kLineGap + lineHeight(FontRole::caption) + kGap; }

ConnectionList::ConnectionList(const ThemeStore& theme, const Lines& lines, QWidget* parent)
    : QListView(parent), entries_(new ConnectionEntries(this)), observer_([this] { viewport()->update(); }, this) {
    entries_->setLines(lines);
    setModel(entries_);
    setItemDelegate(new EntryDelegate(theme, *entries_, this));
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

void ConnectionList::setLines(const Lines& lines) {
    entries_->setLines(lines);
    setFixedHeight(sizeHint().height());
}

QSize ConnectionList::sizeHint() const { return {100, entries_->rowCount() * entryHeight()}; }

QSize ConnectionList::minimumSizeHint() const { return sizeHint(); }

void ConnectionList::paintEvent(QPaintEvent* event) {
    // Theme colours read while painting repaint the list when they change.
    observer_.track([&] { QListView::paintEvent(event); });
}

}  // namespace kelvo::app

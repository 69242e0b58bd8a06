/*
 * Paints two-line entries in a list view whose height follows its entry count. setLines() turns
 * the text pairs into model rows and then fixes the new height; painting goes through the
 * delegate, which asks the model for texts cut to the current width. The cut texts are cached in
 * the rows themselves, while data() keeps giving out the full ones. Heights come from
 * entryHeight() alone, so the rows and the widget can't disagree.
 */
#include "KelvoMacApp/pages/network/connection_list.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

#include "KelvoMacApp/shell/components/keyed_list_model.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

namespace {
constexpr int kGap = 6;      // between entries
constexpr int kLineGap = 1;  // between an entry's two lines

int lineHeight(FontRole role) { return QFontMetrics(themeFont(role)).height(); }
}  // namespace

// An entry's lines, and the lines as cut for the width it was last painted at.
struct ConnectionEntry {
    struct Shown {
        // No real width is -1, so the first paint of an entry cuts its texts.
        int width = -1;
        QString first, second;
    };
    QString first, second;
    // Mutable because painting fills it through a const row; it is a cache and no part of what the
    // entry says.
    mutable Shown shown{};

    // `shown` is left out on purpose: a new entry starts at width -1 and would otherwise differ
    // from a painted one with the same texts.
    bool operator==(const ConnectionEntry& other) const { return first == other.first && second == other.second; }
};

// The entries, followed by their first line (a host or an address; repeats
// are the first, second... entry with it).
class ConnectionEntries : public KeyedListModel<ConnectionEntry> {
public:
    using Shown = ConnectionEntry::Shown;
    using KeyedListModel::KeyedListModel;

    void setLines(const ConnectionList::Lines& lines) {
        std::vector<ConnectionEntry> next;
        next.reserve(lines.size());
        for (const auto& [first, second] : lines) next.push_back({.first = first, .second = second});
        follow(std::move(next), [](const ConnectionEntry& entry) { return entry.first.toStdString(); });
    }

    // Entry `at`'s two lines cut in the middle to `width`.
    const Shown& shownAt(int at, int width) const {
        const ConnectionEntry& entry = row(at);
        Shown& shown = entry.shown;
        // Both lines are cut together, each with the font it is painted in, since one width stands
        // for the pair.
        if (shown.width != width)
            shown = {width, QFontMetrics(themeFont(FontRole::callout)).elidedText(entry.first, Qt::ElideMiddle, width),
                     QFontMetrics(themeFont(FontRole::caption)).elidedText(entry.second, Qt::ElideMiddle, width)};
        return shown;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        switch (role) {
        // The uncut text, so a screen reader gets the whole line even where the painted one is
        // shortened.
        case Qt::DisplayRole: return row(index.row()).first;
        case Qt::AccessibleDescriptionRole: return row(index.row()).second;
        default: return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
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
        // line() changes the painter's font and pen, and the view goes on using the same painter
        // for other entries.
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

// With line heights of 16 and 13, an entry takes 16 + 1 + 13 + 6 = 36 pixels, and its second line
// starts 17 below its top. The gap also follows the last entry.
int ConnectionList::entryHeight() { return lineHeight(FontRole::callout) + kLineGap + lineHeight(FontRole::caption) + kGap; }

ConnectionList::ConnectionList(const ThemeStore& theme, const Lines& lines, QWidget* parent)
    : QListView(parent), entries_(new ConnectionEntries(this)), observer_([this] { viewport()->update(); }, this) {
    entries_->setLines(lines);
    setModel(entries_);
    setItemDelegate(new EntryDelegate(theme, *entries_, this));
    // Holds because sizeHint() in the delegate gives the same size for any index; an entry of
    // varying height would break it.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The widget is made as tall as its entries, so it has nothing of its own to scroll.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFixedHeight(sizeHint().height());
}

void ConnectionList::setLines(const Lines& lines) {
    entries_->setLines(lines);
    // The height is fixed, not negotiated by the layout, so it must be set again after the rows
    // change or new entries would be cut off.
    setFixedHeight(sizeHint().height());
}

// Three entries of 36 pixels give 108, and no entries give 0. The width is nominal, as the
// horizontal policy is Ignored.
QSize ConnectionList::sizeHint() const { return {100, entries_->rowCount() * entryHeight()}; }

QSize ConnectionList::minimumSizeHint() const { return sizeHint(); }

void ConnectionList::paintEvent(QPaintEvent* event) {
    // Theme colours read while painting repaint the list when they change.
    observer_.track([&] { QListView::paintEvent(event); });
}

}  // namespace kelvo::app

/*
 * Builds the column once, in the constructor, and afterwards only updates the rows it made. A
 * click writes the page to the model; the change comes back through observer_ to refresh(), which
 * marks the current row, sets the badges and moves the Tab stop. eventFilter() moves focus and Tab
 * stop together without changing the page. paintObserver_ is kept apart so that what paintEvent()
 * reads leads to a repaint and not to a refresh. rows_ holds borrowed pointers: the widgets belong
 * to their Qt parents.
 */
#include "KelvoMacApp/shell/sidebar.h"

#include <algorithm>

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/shell/sidebar_badges.h"
#include "KelvoMacApp/shell/sidebar_footer.h"
#include "KelvoMacApp/shell/sidebar_row.h"

namespace kelvo::app {

namespace {
// What stands before a section's first row: its header, a gap ("") or
// nothing.
const char* sectionHeader(SidebarSection section) {
    switch (section) {
    case SidebarSection::top: return nullptr;
    case SidebarSection::clean: return "Clean";
    case SidebarSection::explore: return "Explore";
    case SidebarSection::protect: return "Protect";
    case SidebarSection::bottom: return "";
    }
    return nullptr;
}
}  // namespace

Sidebar::Sidebar(AppContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      observer_([this] { refresh(); }, this),
      paintObserver_([this] { update(); }, this) {
    setAccessibleName("Sidebar");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);
    auto* list = new QWidget(this);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 8);
    rows->setSpacing(1);
    std::optional<SidebarSection> previous;
    for (const PageEntry& entry : context.registry.sidebar()) {
        // previous starts empty, so the first entry counts as a new section. Entries of one
        // section must stand together in the registry's list: clean, explore, clean would print
        // the "Clean" header twice.
        const char* section = entry.section != previous ? sectionHeader(entry.section) : nullptr;
        previous = entry.section;
        if (section) {
            if (*section) {
                auto* header = new ThemedLabel(context.theme, FontRole::captionEmphasis, Token::textTertiary,
                                               shown(section), list);
                header->setContentsMargins(16, 12, 16, 4);
                rows->addWidget(header);
            } else {
                rows->addSpacing(12);
            }
        }
        Page page = entry.page;
        auto* row = new SidebarRow(context.theme, entry, list);
        connect(row, &QAbstractButton::clicked, this, [this, page] { context_.model.setPage(page); });
        row->installEventFilter(this);
        rows->addWidget(row);
        rows_.push_back(row);
    }
    rows->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // an unnamed filler; its rows take the focus
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() turns the list's background filling on, so this has to come after it;
    // paintEvent()'s colours then show through.
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    column->addWidget(new SidebarFooter(context, this));
    // Needs rows_ filled. Run earlier, it would record the page in stopPage_ with no row to make
    // the stop, and later refreshes on that page would skip that step.
    refresh();
}

SidebarRow* Sidebar::row(Page page) const {
    for (SidebarRow* row : rows_)
        if (row->page() == page) return row;
    return nullptr;
}

void Sidebar::refresh() {
    observer_.track([this] {
        Page current = context_.model.page();
        for (SidebarRow* row : rows_) {
            row->setCurrent(row->page() == current);
            auto badge = sidebarBadge(context_.model, context_.registry, row->page());
            row->setBadge(badge ? std::optional<QString>(verbatim(*badge)) : std::nullopt);
        }
        // A new page's row is the stop, and takes the focus from another row;
        // a row the arrows moved to keeps it until then.
        if (current != stopPage_) {
            stopPage_ = current;
            // When the focus lies outside the rows, a page change leaves it there.
            bool focused = std::ranges::any_of(rows_, [](SidebarRow* each) { return each->hasFocus(); });
            setTabStop(row(current));
            if (focused && row(current)) row(current)->setFocus(Qt::OtherFocusReason);
        }
    });
}

void Sidebar::setTabStop(SidebarRow* stop) {
    // With no row for the page the first one stands in, so that Tab can still reach the list.
    if (!stop && !rows_.empty()) stop = rows_.front();
    for (SidebarRow* row : rows_) row->setFocusPolicy(row == stop ? Qt::TabFocus : Qt::NoFocus);
}

bool Sidebar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto at = std::find(rows_.begin(), rows_.end(), watched);
    if (at == rows_.end()) return false;
    auto next = at;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    // At either end next stays on the same row, yet the key is still consumed and goes no further.
    case Qt::Key_Up: next = at == rows_.begin() ? at : at - 1; break;
    case Qt::Key_Down: next = at + 1 == rows_.end() ? at : at + 1; break;
    case Qt::Key_Home: next = rows_.begin(); break;
    case Qt::Key_End: next = rows_.end() - 1; break;
    default: return false;
    }
    // stopPage_ is left alone, so a refresh on the same page doesn't pull the stop back.
    setTabStop(*next);
    window()->setAttribute(Qt::WA_KeyboardFocusChange);  // keys moved it: the ring shows
    (*next)->setFocus(Qt::TabFocusReason);
    return true;
}

void Sidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintObserver_.track([&] {
        QColor fill = context_.theme.color(Token::sidebar);
        // An opaque sidebar colour ends at alpha 0.72, so 28% of the canvas shows through; that is
        // why the canvas is painted before this fill.
        fill.setAlphaF(fill.alphaF() * 0.72f);
        painter.fillRect(rect(), context_.theme.color(Token::canvas));
        painter.fillRect(rect(), fill);
    });
}

}  // namespace kelvo::app

#include "KelvoMacApp/shell/sidebar.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/shell/sidebar_badges.h"
#include "KelvoMacApp/shell/sidebar_footer.h"
#include "KelvoMacApp/shell/sidebar_order.h"
#include "KelvoMacApp/shell/sidebar_row.h"

namespace kelvo::app {

namespace {
// The section header standing before a page's row, if any.
const char* sectionBefore(Page page) {
    switch (page) {
    case Page::system: return "Clean";
    case Page::storage: return "Explore";
    case Page::security: return "Protect";
    case Page::history: return "";
    default: return nullptr;
    }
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
    for (Page page : sidebarOrder) {
        if (const char* section = sectionBefore(page)) {
            if (*section) {
                auto* header = new ThemedLabel(context.theme, FontRole::captionEmphasis, Token::textTertiary,
                                               shown(section), list);
                header->setContentsMargins(16, 12, 16, 4);
                rows->addWidget(header);
            } else {
                rows->addSpacing(12);
            }
        }
        auto* row = new SidebarRow(context.theme, page, list);
        connect(row, &QAbstractButton::clicked, this, [this, page] { context_.model.setPage(page); });
        rows->addWidget(row);
        rows_.push_back(row);
    }
    rows->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    column->addWidget(new SidebarFooter(context, this));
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
    });
}

void Sidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintObserver_.track([&] {
        QColor fill = context_.theme.color(Token::sidebar);
        fill.setAlphaF(fill.alphaF() * 0.72f);
        painter.fillRect(rect(), context_.theme.color(Token::canvas));
        painter.fillRect(rect(), fill);
    });
}

}  // namespace kelvo::app

#pragma once
// The left column: the eleven pages in five groups with their badges, the
// current page marked, and the footer strip. Choosing a row sets the page.
// The rows are one Tab stop (the current page's row): ↑ and ↓, Home and End
// move the focus between them, Return and Space choose the focused one.

#include <QWidget>

#include <optional>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class SidebarRow;

class Sidebar : public QWidget {
public:
    Sidebar(AppContext& context, QWidget* parent = nullptr);
    SidebarRow* row(Page page) const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // Makes `stop` the rows' one Tab stop.
    void setTabStop(SidebarRow* stop);

    AppContext& context_;
    std::vector<SidebarRow*> rows_;
    std::optional<Page> stopPage_;  // the page whose row the stop was last given to
    Observer observer_;
    Observer paintObserver_;
};

}  // namespace kelvo::app

#pragma once
// One page of the sidebar: its symbol, title and badge; drawn selected while
// it is the current page. Screen readers get the title as name and the badge
// as value.

#include <optional>

#include "KelvoMacApp/shell/page_entry.h"
#include "KelvoMacApp/shell/components/painted_button.h"

namespace kelvo::app {

class SidebarRow : public PaintedButton {
public:
    SidebarRow(const ThemeStore& theme, const PageEntry& entry, QWidget* parent = nullptr);

    Page page() const { return entry_.page; }
    void setCurrent(bool current);
    void setBadge(const std::optional<QString>& badge);
    std::optional<QString> badge() const { return badge_; }

    QSize sizeHint() const override { return {200, 28}; }
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    QString accessibleValue() const override { return badge_.value_or(QString{}); }

protected:
    void paint(QPainter& painter) override;
    QRectF focusShape() const override { return QRectF(rect()).adjusted(8, 1, -8, -1); }

private:
    PageEntry entry_;
    bool current_ = false;
    std::optional<QString> badge_;
};

}  // namespace kelvo::app

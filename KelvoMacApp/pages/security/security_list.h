#pragma once
// The security page's list view over `SecurityRows`, as tall as its rows
// (the page scrolls it with the malware section). Screen readers see the
// rows in sight as list items named from the model's roles, area headers as
// headings; a finding row's press inspects it, as a click does.

#include <functional>

#include <QWheelEvent>

#include "KelvoMacApp/shell/components/accessible_list_view.h"

namespace kelvo::app {

class SecurityList : public AccessibleListView {
public:
    explicit SecurityList(QWidget* parent = nullptr);

    // What pressing a row does (set by the page).
    void setPress(std::function<void(int row)> press) { press_ = std::move(press); }
    void press(int row) const {
        if (press_) press_(row);
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    QAccessible::Role rowRole(const QModelIndex& index) const override;
    bool pressesRows() const override { return true; }
    void pressRow(int row) override { press(row); }

protected:
    void updateGeometries() override;
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }  // the page scrolls

private:
    std::function<void(int)> press_;
    int contentHeight_ = 0;
};

}  // namespace kelvo::app

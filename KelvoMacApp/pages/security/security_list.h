#pragma once
// The security page's list view over `SecurityRows`. Screen readers see the
// rows in view as list items named from the model's roles; a finding row's
// press inspects it, as a click does.

#include <QAccessible>
#include <QListView>

#include <functional>
#include <map>
#include <vector>

namespace kelvo::app {

class SecurityList : public QListView {
public:
    explicit SecurityList(QWidget* parent = nullptr);
    ~SecurityList() override;

    void setModel(QAbstractItemModel* model) override;
    // What pressing a row does (set by the page).
    void setPress(std::function<void(int row)> press) { press_ = std::move(press); }
    void press(int row) const {
        if (press_) press_(row);
    }
    // The rows in view now, top to bottom.
    std::vector<int> rowsInView() const;
    // The screen reader's face of a row, made once and dropped when the rows change.
    QAccessibleInterface* rowAccessible(int row);

private:
    void forgetAccessibles();

    std::function<void(int)> press_;
    std::map<int, QAccessible::Id> accessibles_;
    std::vector<QMetaObject::Connection> modelConnections_;
};

}  // namespace kelvo::app

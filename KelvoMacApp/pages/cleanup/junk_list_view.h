#pragma once
// The junk list's view. Screen readers see the rows in view as list items
// read from the model's roles: the row's text as its name, its tick as
// checked or mixed (checkable unless advice only), "Advice only" as its
// description. Qt's own list items give no mixed state.

#include <QAccessible>
#include <QListView>

#include <map>
#include <vector>

namespace kelvo::app {

class JunkListView : public QListView {
public:
    explicit JunkListView(QWidget* parent = nullptr);
    ~JunkListView() override;

    void setModel(QAbstractItemModel* model) override;
    // The rows in view now, top to bottom.
    std::vector<int> rowsInView() const;
    // The screen reader's face of a row, made once and dropped when the rows change.
    QAccessibleInterface* rowAccessible(int row);

private:
    void forgetAccessibles();

    std::map<int, QAccessible::Id> accessibles_;
    std::vector<QMetaObject::Connection> modelConnections_;
};

}  // namespace kelvo::app

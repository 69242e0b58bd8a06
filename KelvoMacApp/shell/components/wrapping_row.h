#pragma once
// A row of buttons that keeps its spacing and, when the next one does not fit
// the width, starts a new line under the first instead of running past the
// edge. Items keep their natural size and are centred on their line.

#include <QLayout>

#include <vector>

namespace kelvo::app {

class WrappingRow : public QLayout {
public:
    explicit WrappingRow(int spacing, QWidget* parent = nullptr);
    ~WrappingRow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `area` (only measures when `place` is false) and
    // answers the height used.
    int arrange(const QRect& area, bool place) const;

    std::vector<QLayoutItem*> items_;
    int spacing_;
};

}  // namespace kelvo::app

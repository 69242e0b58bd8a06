#pragma once
// The Photos page's category tabs and the row that places them. A tab shows
// its title and count on the accent's soft fill when its category is shown;
// screen readers read it as a page tab named by its title, its count as the
// description.
//
// When the row is narrower than every tab at full width, the counts give way
// before any title: a count first drops its size (keeping the number), then
// goes; when the titles alone do not fit on one line, the tabs go on as
// many lines as their whole titles need (each line's counts giving way as
// before); only a title wider than the whole row is shortened.

#include <QWidget>

#include <vector>

#include "KelvoKit/KelvoAnalysis/smart_category.h"
#include "KelvoMacApp/shell/components/painted_button.h"

namespace kelvo::app {

class CategoryTab : public PaintedButton {
public:
    // How much of the count a tab shows.
    enum class Count { full, number, none };

    CategoryTab(const ThemeStore& theme, kit::SmartCategory category, QWidget* parent);
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    kit::SmartCategory category() const { return category_; }
    void show(const QString& count, bool selected);

    // The width that shows the whole title and `count` of the count.
    int widthWith(Count count) const;
    QSize sizeHint() const override { return {widthWith(Count::full), 28}; }
    QSize minimumSizeHint() const override { return {24, 28}; }

protected:
    void paint(QPainter& painter) override;

private:
    // The count's text as far as `count` goes: "1,201 · 8 GB", "1,201" or none.
    QString countText(Count count) const;

    kit::SmartCategory category_;
    QString count_;
    bool selected_ = false;
};

class CategoryTabRow : public QWidget {
public:
    static constexpr int kGap = 4;
    static constexpr int kSide = 16;   // left and right padding
    static constexpr int kBelow = 6;

    explicit CategoryTabRow(QWidget* parent);
    void add(CategoryTab* tab);
    // Places the tabs again: after a count changed.
    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Each tab's place at `width`, in the tabs' order.
    std::vector<QRect> arrange(int width) const;

    std::vector<CategoryTab*> tabs_;
};

// A tab's width with its whole count, with the number only, and title only.
struct TabWidths {
    int full = 0;
    int number = 0;
    int none = 0;
};

// The tabs' widths in `room` points: each at full width when all fit; else the
// counts give way, widest count first (full, then number, then none); else
// the titles share `room`, the longest shortened first.
std::vector<int> fitTabs(const std::vector<TabWidths>& tabs, int room);

}  // namespace kelvo::app

/*
 * Lays category tabs out in lines and shortens their counts where room is scarce.
 * CategoryTabRow::arrange() asks each tab for its width at three levels of count, breaks the tabs
 * into lines by their titles, and lets fitTabs() choose the widths within each line. A tab is not
 * told its level: CategoryTab::paint() finds it again from the width it was given, so both sides
 * must measure with widthWith(). relayout() and heightForWidth() share arrange(), which keeps the
 * tabs' places and the row's height in step.
 */
#include "KelvoMacApp/pages/photos/category_tabs.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

namespace {
constexpr int kPadding = 12;   // left and right of the label
constexpr int kTitleGap = 6;   // between the title and the count

int sum(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }
}  // namespace

// Returns one width per tab, in order. For tabs of 100/80/60 and 90/75/50 (full, number, none) in
// a room of 160, the first shrinks to 80, as a tie goes to the earlier tab, then the second to 75,
// and 155 fits.
std::vector<int> fitTabs(const std::vector<TabWidths>& tabs, int room) {
    std::vector<int> widths;
    std::vector<int> level(tabs.size(), 0);  // 0 full, 1 number, 2 none
    for (const auto& tab : tabs) widths.push_back(tab.full);
    const auto at = [&](std::size_t i, int l) { return l == 0 ? tabs[i].full : l == 1 ? tabs[i].number : tabs[i].none; };
    while (sum(widths) > room) {
        // The tab whose count now takes the most gives way one step.
        std::size_t widest = tabs.size();
        for (std::size_t i = 0; i < tabs.size(); ++i)
            if (level[i] < 2 && (widest == tabs.size() || widths[i] - tabs[i].none > widths[widest] - tabs[widest].none))
                widest = i;
        // Each pass raises one tab's level and none goes beyond 2, so the loop ends here at the
        // latest, with every count gone.
        if (widest == tabs.size()) break;
        widths[widest] = at(widest, ++level[widest]);
    }
    if (sum(widths) <= room || widths.empty()) return widths;
    // Titles only and still too wide: the longest are cut to one width, as
    // wide as lets every tab fit.
    std::vector<int> sorted = widths;
    // Shortest first, so that a tab narrower than an equal share leaves the rest of it to the
    // others. Titles of 20, 60 and 100 in a room of 150 meet shares of 50, 65 and 70, so only the
    // last is cut, to 70.
    std::sort(sorted.begin(), sorted.end());
    int cap = std::max(0, room) / static_cast<int>(sorted.size());
    int below = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const int left = static_cast<int>(sorted.size() - i);
        const int share = (std::max(0, room) - below) / left;
        if (sorted[i] > share) {
            cap = share;
            break;
        }
        below += sorted[i];
    }
    for (int& width : widths) width = std::min(width, cap);
    return widths;
}

CategoryTab::CategoryTab(const ThemeStore& theme, kit::SmartCategory category, QWidget* parent)
    : PaintedButton(theme, parent), category_(category) {
    setText(QString::fromStdString(kit::smart_category::title(category)));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void CategoryTab::show(const QString& count, bool selected) {
    // Unchanged values stop here and cost no layout pass or repaint.
    if (count == count_ && selected == selected_) return;
    count_ = count;
    selected_ = selected;
    setAccessibleDescription(count);
    updateGeometry();
    update();
}

QString CategoryTab::countText(Count count) const {
    switch (count) {
        case Count::full: return count_;
        // "12 · 3 GB" becomes "12"; a count without the separator comes back whole, so this level
        // then saves no width.
        case Count::number: return count_.section(QStringLiteral(" · "), 0, 0);
        case Count::none: return {};
    }
    return {};
}

int CategoryTab::widthWith(Count count) const {
    const QString shown = countText(count);
    // Whole points up: a title given its rounded-down width would be cut.
    const auto advance = [](FontRole role, const QString& value) {
        return static_cast<int>(std::ceil(QFontMetricsF(themeFont(role)).horizontalAdvance(value)));
    };
    // A title of 60.2 and a count of 30.5 need 24 + 61 + 6 + 31 = 122.
    return 2 * kPadding + advance(FontRole::bodyEmphasis, text()) +
           (shown.isEmpty() ? 0 : kTitleGap + advance(FontRole::caption, shown));
}

void CategoryTab::paint(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme().color(Token::accentSubtle));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    const QFont title = themeFont(FontRole::bodyEmphasis);
    const QFont caption = themeFont(FontRole::caption);
    const QRect inner = rect().adjusted(kPadding, 0, -kPadding, 0);
    // As much of the count as the width leaves beside the whole title.
    QString count;
    // Goes from the longest count to none. The last is taken at any width, so a title that has to
    // be cut stands without a count.
    for (Count c : {Count::full, Count::number, Count::none})
        if (widthWith(c) <= width() || c == Count::none) {
            count = countText(c);
            break;
        }
    const int countWidth = count.isEmpty() ? 0 : kTitleGap + QFontMetrics(caption).horizontalAdvance(count);
    const QString shownTitle =
        QFontMetrics(title).elidedText(text(), Qt::ElideRight, std::max(0, inner.width() - countWidth));
    painter.setFont(title);
    painter.setPen(theme().color(selected_ ? Token::textPrimary : Token::textSecondary));
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, shownTitle);
    if (count.isEmpty()) return;
    const int titleWidth = QFontMetrics(title).horizontalAdvance(shownTitle);
    painter.setFont(caption);
    painter.setPen(theme().color(Token::textTertiary));
    painter.drawText(inner.adjusted(titleWidth + kTitleGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, count);
}

CategoryTabRow::CategoryTabRow(QWidget* parent) : QWidget(parent) {
    // As tall as its lines: a fixed height would hold it to one.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Tabs are placed in the order they are added, and the row becomes their parent and so their
// owner.
void CategoryTabRow::add(CategoryTab* tab) {
    tab->setParent(this);
    tabs_.push_back(tab);
    relayout();
}

QSize CategoryTabRow::sizeHint() const {
    int width = 2 * kSide + kGap * std::max(0, static_cast<int>(tabs_.size()) - 1);
    for (const auto* tab : tabs_) width += tab->sizeHint().width();
    return {width, 28 + kBelow};
}

QSize CategoryTabRow::minimumSizeHint() const { return {2 * kSide, 28 + kBelow}; }

// bottom() is the last line inside the box, 27 for a box of 28 at the top, hence the + 1. back()
// relies on arrange() returning at least one box.
int CategoryTabRow::heightForWidth(int width) const { return arrange(width).back().bottom() + 1 + kBelow; }

void CategoryTabRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Works from `width` and not from the row's present size, so heightForWidth() can ask about a
// width the row does not have yet.
std::vector<QRect> CategoryTabRow::arrange(int width) const {
    std::vector<TabWidths> wanted;
    for (const auto* tab : tabs_)
        wanted.push_back({tab->widthWith(CategoryTab::Count::full), tab->widthWith(CategoryTab::Count::number),
                          tab->widthWith(CategoryTab::Count::none)});
    const int room = width - 2 * kSide;
    // The lines: every tab on one while the titles fit; else as many titles
    // as fit on each line, so that no title is cut.
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // first tab, tab count
    // Were the gap 8 and the room 200, three titles of 90 would break after the second: 90 + 8 +
    // 90 = 188 fits, 286 does not. The first tab of a line is taken untested, so a title wider
    // than the room gets a line to itself, the one case where fitTabs() cuts a title here.
    for (std::size_t i = 0; i < wanted.size();) {
        std::size_t count = 1;
        int used = wanted[i].none;
        while (i + count < wanted.size() && used + kGap + wanted[i + count].none <= room)
            used += kGap + wanted[i + count++].none;
        lines.emplace_back(i, count);
        i += count;
    }
    std::vector<QRect> boxes;
    int top = 0;
    for (auto [first, count] : lines) {
        const std::vector<TabWidths> line(wanted.begin() + long(first), wanted.begin() + long(first + count));
        // fitTabs() adds up widths only, so the gaps come off the room first.
        const std::vector<int> widths = fitTabs(line, room - kGap * (static_cast<int>(count) - 1));
        int x = kSide;
        for (int tabWidth : widths) {
            boxes.emplace_back(x, top, tabWidth, 28);
            x += tabWidth + kGap;
        }
        top += 28 + kGap;
    }
    // A row without tabs still has one box, so its height is that of one line.
    if (boxes.empty()) boxes.emplace_back(kSide, 0, 0, 28);
    return boxes;
}

void CategoryTabRow::relayout() {
    const std::vector<QRect> boxes = arrange(width());
    for (std::size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->setGeometry(boxes[i]);
    // A new height is asked for only when the wrapping has changed it, not on every resize.
    if (height() != heightForWidth(width())) updateGeometry();
}

}  // namespace kelvo::app

#pragma once
// The assistant in the window's bottom-right corner: the pill while the
// assistant is closed, the floating card holding a floating chat view while
// its mode is floating (or docked in a window too narrow for the panel,
// where the shell shows the corner instead). The window shell gives it the
// page area's bottom-right (its size hint, at most the page area); around
// the card it keeps 20 points at the top and leading side, 24 at the
// trailing side and 20 at the bottom, so the card takes the height left, at
// most 600 points.

#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/sidekick/corner_shadow.h"

namespace kelvo::app {

class SidekickPill;

class SidekickCorner : public QWidget {
public:
    static constexpr int kCardWidth = 380;
    static constexpr int kCardMaxHeight = 600;
    static constexpr QMargins kMargins{20, 20, 24, 20};
    // Around the pill, which stands in a strip of its own under the page:
    // room for its shadow and no more.
    static constexpr QMargins kPillMargins{12, 6, 24, 14};

    SidekickCorner(AppContext& context, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The pill, or none while the card shows.
    SidekickPill* pill() const;
    // The card, or none while the pill shows.
    QWidget* card() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The shadow under the pill or card, here rather than as their effect.
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void place();

    AppContext& context_;
    Observer observer_;
    QWidget* content_ = nullptr;
    bool open_ = false;
    CornerShadow shadow_;
};

}  // namespace kelvo::app

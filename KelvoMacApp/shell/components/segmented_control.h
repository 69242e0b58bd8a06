#pragma once
// Adjoining exclusive choices ("To review" / "Everything", "Apps" /
// "Leftovers", "Match System" / "Light" / "Dark"): one SegmentButton per
// title in one exclusive group, each button's id its title's index.

#include <QButtonGroup>
#include <QStringList>
#include <QWidget>

#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class SegmentedControl : public QWidget {
public:
    SegmentedControl(const ThemeStore& theme, const QStringList& titles, QWidget* parent = nullptr);

    QButtonGroup* group() const { return group_; }
    QAbstractButton* segment(int index) const { return group_->button(index); }

private:
    QButtonGroup* group_;
};

}  // namespace kelvo::app

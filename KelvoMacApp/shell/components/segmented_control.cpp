/*
 * The constructor builds it all: a button per title, in a row without spacing so that their frames
 * meet, under a group that unchecks the old choice when another is made. No segment is checked at
 * first; that is left to the caller.
 */
#include "KelvoMacApp/shell/components/segmented_control.h"

#include <QHBoxLayout>

#include "KelvoMacApp/shell/components/segment_button.h"

namespace kelvo::app {

SegmentedControl::SegmentedControl(const ThemeStore& theme, const QStringList& titles, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group_->setExclusive(true);
    for (int index = 0; index < titles.size(); ++index) {
        using Place = SegmentButton::Place;
        // A single title is tested first, as its index 0 would otherwise make it `first` and leave
        // its right side open. Three titles give first, middle, last.
        const Place place = titles.size() == 1           ? Place::only
                            : index == 0                 ? Place::first
                            : index + 1 == titles.size() ? Place::last
                                                         : Place::middle;
        auto* segment = new SegmentButton(theme, titles[index], place, this);
        group_->addButton(segment, index);
        row->addWidget(segment);
    }
}

}  // namespace kelvo::app

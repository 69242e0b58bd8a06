#pragma once
// One moved item of an open history batch: its original path (selectable,
// shortened in the middle), "Put back" once it is back in place, its size.

#include <QWidget>

#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class ThemedLabel;

class EntryRow : public QWidget {
public:
    // At least 24 pt, or the path's line with a little air.
    static int rowHeight();

    EntryRow(AppContext& context, const client::MovedEntry& entry, bool putBack, QWidget* parent = nullptr);

    ThemedLabel* path() const { return path_; }
    // The "Put back" tag, or null when the item is not back.
    ThemedLabel* tag() const { return tag_; }

private:
    ThemedLabel* path_;
    ThemedLabel* tag_ = nullptr;
};

}  // namespace kelvo::app

#pragma once
// What a page shows until its subsystem registers its view: its header and a
// centred note. A page without a registered row shows the note alone.

#include <QWidget>

#include "KelvoMacApp/shell/page_entry.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class PlaceholderPage : public QWidget {
public:
    PlaceholderPage(const ThemeStore& theme, const PageEntry* entry, QWidget* parent = nullptr);
};

}  // namespace kelvo::app

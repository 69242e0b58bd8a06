#pragma once
// What a page shows until its subsystem registers it: its header and a
// centred note.

#include <QWidget>

#include "KelvoMacApp/model/page.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class PlaceholderPage : public QWidget {
public:
    PlaceholderPage(const ThemeStore& theme, Page page, QWidget* parent = nullptr);
};

}  // namespace kelvo::app

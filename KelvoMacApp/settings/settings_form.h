#pragma once
// A scrolling column of grouped sections, the body of each settings tab.
// With the default theme it keeps the form's own background; with any other
// it is transparent, so the window's canvas shows through. Follows theme
// changes.

#include <QScrollArea>
#include <QVBoxLayout>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class SettingsForm : public QScrollArea {
public:
    SettingsForm(const ThemeStore& theme, QWidget* parent = nullptr);
    // Sections and rows go here, top to bottom.
    QVBoxLayout* column() { return column_; }
    // Whether the form paints its own background (the default theme).
    bool paintsBackground() const { return widget()->autoFillBackground(); }

private:
    void restyle();

    const ThemeStore& theme_;
    QVBoxLayout* column_;
    Observer observer_;
};

}  // namespace kelvo::app

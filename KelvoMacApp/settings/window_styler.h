#pragma once
// Paints the background of the app's own windows for the current theme: the
// stock window colour for the default theme, the theme's canvas for any
// other. A window is the app's own when marked with `markThemedWindow`;
// dialogs, menus and message boxes are left as they are.

#include <QObject>
#include <QWidget>

#include "KelvoMacApp/theme/theme_store.h"
#include "KelvoMacApp/theme/window_styling.h"

namespace kelvo::app {

void markThemedWindow(QWidget* window);
bool isThemedWindow(const QWidget* window);

class WindowStyler : public QObject, public WindowStyling {
public:
    explicit WindowStyler(const ThemeStore& theme, QObject* parent = nullptr);

    void styleAll() override;
    // An application event filter: each window becoming active is styled.
    void watch() override;
    // Sets the window's background when it differs from the wanted colour.
    void style(QWidget* window);

    // How many times a window's background was set, and filters installed.
    int backgroundsSet() const { return backgroundsSet_; }
    int watches() const { return watches_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ThemeStore& theme_;
    int backgroundsSet_ = 0;
    int watches_ = 0;
};

}  // namespace kelvo::app
